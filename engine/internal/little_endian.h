// Little-endian numbers in file headers, whatever the machine's byte order.
#pragma once

#include <cstdint>

namespace engine {

// Builds and splits numbers byte by byte, lowest byte first, so neither host byte order nor
// alignment matters.
inline uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

inline uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void PutU16(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

// PutU16 drops the bits above 16, so 0x12345678 is stored as 78 56 34 12.
inline void PutU32(uint8_t* bytes, uint32_t value) {
  PutU16(bytes, value);
  PutU16(bytes + 2, value >> 16);
}

}  // namespace engine
