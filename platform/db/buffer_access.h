// Range-checked access to raw record buffers. Every read or write of a part of a
// record buffer goes through these helpers, so a wrong offset or size raises
// ERangeError instead of touching memory outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "platform/db/errors.h"

namespace db {

// A record buffer as the dataset hands it to its descendants. An empty span
// stands for "no buffer".
using TRecordBuffer = std::span<uint8_t>;
using TConstBuffer = std::span<const uint8_t>;

inline void CheckRange(size_t size, size_t offset, size_t count) {
  if (offset > size || count > size - offset) throw ERangeError();
}

inline TRecordBuffer SubBuffer(TRecordBuffer buffer, size_t offset, size_t count) {
  CheckRange(buffer.size(), offset, count);
  return buffer.subspan(offset, count);
}

inline TConstBuffer SubBuffer(TConstBuffer buffer, size_t offset, size_t count) {
  CheckRange(buffer.size(), offset, count);
  return buffer.subspan(offset, count);
}

// Copies all of source to the start of dest; dest must be at least as large.
inline void CopyBytes(TRecordBuffer dest, TConstBuffer source) {
  CheckRange(dest.size(), 0, source.size());
  if (!source.empty()) std::memmove(dest.data(), source.data(), source.size());
}

inline void ZeroBytes(TRecordBuffer dest) {
  if (!dest.empty()) std::memset(dest.data(), 0, dest.size());
}

template <class T>
T ReadValue(TConstBuffer buffer, size_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  CheckRange(buffer.size(), offset, sizeof(T));
  T value;
  std::memcpy(&value, buffer.data() + offset, sizeof(T));
  return value;
}

template <class T>
void WriteValue(TRecordBuffer buffer, size_t offset, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  CheckRange(buffer.size(), offset, sizeof(T));
  std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

// The bytes of one value, for handing a native value to SetData.
template <class T>
TConstBuffer BytesOf(const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  return {reinterpret_cast<const uint8_t*>(&value), sizeof(T)};
}

}  // namespace db
