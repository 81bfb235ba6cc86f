// Reading an index file's tag definitions back: for rebuilding it, and as the
// index list lines the dataset layer compares with what it wants.
#pragma once

#include <string>
#include <vector>

#include "engine/internal/work_area.h"
#include "index/tag_definition.h"

namespace mdx {

// The definitions of every tag of the file at `path`, in descriptor order:
// name from the descriptor, key and FOR expressions from the tag header,
// descending and unique from its key format. The file is opened read-only,
// sharing allowed. False after recording why the file cannot be read (a
// missing file: 2; a damaged one: 222).
bool ReadTagDefinitions(const std::string& path, IndexTagDefs& definitions);

// Two lines per definition: "NAME,T,F,KEY" (descending, unique) and the FOR
// expression (empty when none).
std::vector<std::string> IndexListLines(const IndexTagDefs& definitions);

// The index list lines of the index file of the table of `area`
// (IndexFileName of `index_name`); empty when the file does not exist or
// cannot be read.
std::vector<std::string> ReadIndexList(const engine::WorkArea& area, const std::string& index_name);
// The same for the current table; empty when no table is in use.
std::vector<std::string> ReadIndexList(const std::string& index_name);

}  // namespace mdx
