// Text read through a byte map: the stored bytes of a record field tested or
// copied as if each byte had first been replaced by map[byte] (for example an
// OEM table's text as ANSI, or with A-Z lowered on top), without building the
// replaced text. Used by the scans that look at every record of a table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace support {

using ByteMap = std::array<unsigned char, 256>;

// Every byte to itself.
const ByteMap& IdentityByteMap();

// `map` followed by lowering the letters A-Z (only those) to a-z.
ByteMap WithLatinLettersLowered(const ByteMap& map);

// Length of `bytes` without the trailing ones whose mapped code is 0 to 32
// (what TrimTrailing removes from the mapped text).
size_t MappedTrimmedLength(std::string_view bytes, const ByteMap& map);

// Position of the first byte whose mapped code is `code`; npos when none is.
size_t MappedFind(std::string_view bytes, const ByteMap& map, unsigned char code);

// Whether the mapped text contains `key` (taken as it is); an empty key is
// contained in every text.
bool MappedContains(std::string_view bytes, const ByteMap& map, std::string_view key);

// Appends the mapped text to `out`.
void AppendMapped(std::string& out, std::string_view bytes, const ByteMap& map);

}  // namespace support
