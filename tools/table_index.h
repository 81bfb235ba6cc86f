// The production index of a table a command opens: opened into the table's
// work area, so that the records the command changes keep every tag in step
// and the table can be walked or searched in a tag's order.
#pragma once

#include <string>

#include "engine/table.h"

namespace tools {

// Opens the table's production index file when the table is flagged for one
// and the file is there (a table without one is left in record order).
// Answers 0, or the exit code after printing the engine's error. `opened`
// tells whether an index is now open.
int OpenProductionIndex(engine::Table& table, bool& opened);

// Makes the tag whose name is `tag` (UTF-8, any case) the table's order.
// Answers 0, or the exit code after saying on stderr, under `command`, that
// the table has no index or no such tag.
int OrderByTag(engine::Table& table, const std::string& command, const std::string& table_argument,
               const std::string& tag);

}  // namespace tools
