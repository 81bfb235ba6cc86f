// The index file's name for a table: a given name gets the extension MDX and,
// when it names no folder, the table's folder; no name means the table's own
// name with the extension MDX. The extension takes the case of the one it
// replaces, or of the table's when the given name has none.
#pragma once

#include <cstdint>
#include <string>

namespace mdx {

std::string IndexFileName(const std::string& table_path, const std::string& given);

// The production index file of the table open in work area `area`; empty when
// none is open there.
std::string ProductionIndexOf(uint8_t area);

}  // namespace mdx
