/*
 * Tests and copies stored bytes through a 256-entry table, so that a scan can judge a field's
 * translated text without building it. The scanning functions index the table with the stored byte
 * and compare the code found there, not the byte itself. A map starts as the identity or another
 * map, may be copied with its results lowered, and is then passed by reference. AppendMapped alone
 * writes text, onto the end of the caller's string.
 */
#include "support/mapped_text.h"

#include <cstdint>
#include <cstring>
#include <numeric>

namespace support {

namespace {

constexpr unsigned char kBlank = ' ';
constexpr uint64_t kEightBlanks = 0x2020202020202020ull;

// The cast keeps the index in 0..255; a plain char above 127 may be negative.
unsigned char Byte(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

// Fields are mostly blank padding: whole words of blanks are passed over
// eight bytes at a time before the bytes are looked up one by one.
size_t EndBeforeBlankWords(std::string_view bytes) {
  size_t end = bytes.size();
  uint64_t word = 0;
  // Of 2 letters and 18 blanks, end goes 20, 12, 4; the caller's byte loop removes the last 2
  // blanks.
  while (end >= sizeof word) {
    std::memcpy(&word, bytes.data() + end - sizeof word, sizeof word);
    if (word != kEightBlanks) break;
    end -= sizeof word;
  }
  return end;
}

}  // namespace

const ByteMap& IdentityByteMap() {
  static const ByteMap identity = [] {
    ByteMap map{};
    std::iota(map.begin(), map.end(), static_cast<unsigned char>(0));
    return map;
  }();
  return identity;
}

ByteMap WithLatinLettersLowered(const ByteMap& map) {
  ByteMap lowered = map;
  // Lowers the results, not the indexes, so any byte that maps to 'A' now gives 'a'.
  for (unsigned char& code : lowered) {
    if (code >= 'A' && code <= 'Z') code = static_cast<unsigned char>(code - 'A' + 'a');
  }
  return lowered;
}

size_t MappedTrimmedLength(std::string_view bytes, const ByteMap& map) {
  // The word shortcut holds only where a stored blank reads as a blank-like code.
  size_t end = map[kBlank] <= kBlank ? EndBeforeBlankWords(bytes) : bytes.size();
  while (end > 0 && map[Byte(bytes, end - 1)] <= kBlank) --end;
  return end;
}

size_t MappedFind(std::string_view bytes, const ByteMap& map, unsigned char code) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (map[Byte(bytes, i)] == code) return i;
  }
  return std::string_view::npos;
}

bool MappedContains(std::string_view bytes, const ByteMap& map, std::string_view key) {
  if (key.size() > bytes.size()) return false;
  if (key.empty()) return true;
  const unsigned char first = static_cast<unsigned char>(key[0]);
  // The size test above keeps this from wrapping. A 3-byte key in 10 bytes starts at 7 at the
  // latest, so i + j stays below 10.
  const size_t last_start = bytes.size() - key.size();
  for (size_t i = 0; i <= last_start; ++i) {
    if (map[Byte(bytes, i)] != first) continue;
    size_t j = 1;
    while (j < key.size() && map[Byte(bytes, i + j)] == static_cast<unsigned char>(key[j])) ++j;
    if (j == key.size()) return true;
  }
  return false;
}

void AppendMapped(std::string& out, std::string_view bytes, const ByteMap& map) {
  const size_t start = out.size();
  // `bytes` must not view `out` itself: growing may move the storage.
  out.resize(start + bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) out[start + i] = static_cast<char>(map[Byte(bytes, i)]);
}

}  // namespace support
