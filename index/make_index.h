// Writing a complete new index file for a table from a list of tag
// definitions. The key sources come from a factory, so that the expression
// language supplies them for MakeIndex and tests can give keys directly.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/internal/work_area.h"
#include "index/key_source.h"
#include "index/tag_definition.h"

namespace mdx {

// The key source of one definition for the table of `area`, or nullptr after
// recording why there is none (an expression that does not compile, a FOR
// expression that is not logical).
using KeySourceFactory =
    std::function<std::unique_ptr<KeySource>(const IndexTagDef& definition, engine::WorkArea& area)>;

// Erases the index file of the table of `area` (re-opening a shared table
// exclusively when another program holds the file), writes a new header and
// adds every tag in order; true when every tag was built (later tags are still
// tried after a failure). `index_name` is handled by IndexFileName.
// When the file is the table's production index (its own name with the
// extension MDX), the table's production-index flag is set when the file holds
// a tag and cleared when it holds none.
bool MakeIndexWith(engine::WorkArea& area, const IndexTagDefs& definitions, const std::string& index_name,
                   const KeySourceFactory& factory);

// MakeIndexWith with the keys of the definitions' key and FOR expressions.
bool MakeIndex(engine::WorkArea& area, const IndexTagDefs& definitions, const std::string& index_name);

// The same on the current table, after the in-use check (215 with
// "MakeIndex").
bool MakeIndexWith(const IndexTagDefs& definitions, const std::string& index_name, const KeySourceFactory& factory);
bool MakeIndex(const IndexTagDefs& definitions, const std::string& index_name);

}  // namespace mdx
