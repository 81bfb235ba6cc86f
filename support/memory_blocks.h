// The engine's checked memory blocks.
#pragma once

#include <cstdint>

namespace support {

// Allocates `size` bytes (a zero size still gives a block that can be freed)
// and stores the pointer. Throws std::bad_alloc when the memory is not there.
void GetMemBlock(void*& pointer, uint16_t size);

// Releases a block from GetMemBlock. A null pointer records error 9
// "Attempt to free NIL pointer [FreeMem()]". The pointer is null afterwards in
// both cases; the size is not needed and not used.
void FreeMem(void*& pointer, uint16_t size);

// What the engine may assume it can allocate: always 2147483647, so its
// "enough memory?" checks before large allocations always pass and a real
// shortage shows as the allocation's own failure.
uint32_t MemAvailable();

template <typename T>
void GetMemBlock(T*& pointer, uint16_t size) {
  void* block = nullptr;
  GetMemBlock(block, size);
  pointer = static_cast<T*>(block);
}

template <typename T>
void FreeMem(T*& pointer, uint16_t size) {
  void* block = pointer;
  FreeMem(block, size);
  pointer = nullptr;
}

}  // namespace support
