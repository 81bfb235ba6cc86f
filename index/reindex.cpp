/*
 * Reads the tag definitions out of a table's existing index file into memory, then has MakeIndex
 * build the index at that same path from them.
 */
#include "index/reindex.h"

#include "engine/internal/hooks.h"
#include "engine/internal/work_areas.h"
#include "index/area_index.h"
#include "index/index_file_name.h"
#include "index/make_index.h"
#include "index/tag_definitions_read.h"
#include "platform/files.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

std::string IndexFileToRebuild(const engine::WorkArea& area) {
  const std::string production = IndexFileName(area.path, "");
  return platform::FileExists(production) ? production : std::string();
}

bool Reindex(engine::WorkArea& area) {
  support::ClearErrorCode();
  const std::string path = IndexFileToRebuild(area);
  if (path.empty()) {
    support::SetError(support::kIndexNotOpen, "Index not open. (DBF=" + TableName(area) + ") [Reindex]");
    return false;
  }
  IndexTagDefs definitions;
  // The definitions come from the very file MakeIndex is about to build, so they must be read
  // first; a failed read ends here, before MakeIndex is called.
  if (!ReadTagDefinitions(path, definitions)) return false;
  return MakeIndex(area, definitions, path);
}

bool Reindex() {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable("Reindex");
  if (area == nullptr) return false;
  return Reindex(*area);
}

void InstallReindexHook() {
  // Reindex is overloaded, so the pointer's type picks the form that takes a work area.
  bool (*rebuild)(engine::WorkArea&) = &Reindex;
  engine::Hooks().index.Reindex = rebuild;
}

}  // namespace mdx
