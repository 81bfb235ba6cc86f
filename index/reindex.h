// Rebuilding a table's index file from its own tag definitions: after a pack,
// and on request.
#pragma once

#include <string>

#include "engine/internal/work_area.h"

namespace mdx {

// The index file Reindex rebuilds for the table of `area`: its production
// index file when there is one; empty when there is none.
std::string IndexFileToRebuild(const engine::WorkArea& area);

// Rebuilds the index file of the table of `area` (IndexFileToRebuild) with
// the tags it holds: the same names, key and FOR expressions, order and
// uniqueness. Error 221 "Index not open. (DBF=<table>) [Reindex]" when there
// is no index file; the failures of reading it and of MakeIndex otherwise.
// True when every tag was rebuilt.
bool Reindex(engine::WorkArea& area);

// The same on the current table, after the in-use check (215 with "Reindex").
bool Reindex();

// Puts Reindex in the table engine's index hook table, through which Pack
// rebuilds the indexes of the table it has packed.
void InstallReindexHook();

}  // namespace mdx
