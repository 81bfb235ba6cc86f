#include "tools/table_index.h"

#include <optional>

#include "engine/work_areas.h"
#include "index/area_index.h"
#include "index/index_file_name.h"
#include "index/index_order.h"
#include "index/reindex.h"
#include "platform/files.h"
#include "platform/ansi_case.h"
#include "support/errors.h"
#include "tools/commands.h"
#include "tools/console.h"

namespace tools {

int OpenProductionIndex(engine::Table& table, bool& opened) {
  opened = false;
  const std::string path = mdx::ProductionIndexOf(table.Area());
  if (!table.HasProductionIndex() || !platform::FileExists(path)) return kExitOk;
  support::AutoReportOff quiet;
  engine::Select(table.Area());
  // A pack that was cut off before it rebuilt the index has been finished by
  // the open; the index still describes the records before the pack.
  if (table.IndexRebuildPending() && !table.ReadsOnly()) {
    if (!mdx::Reindex()) return PrintEngineError();
    table.NoteIndexRebuilt();
  }
  if (!mdx::SetIndexTo(path)) return PrintEngineError();
  opened = true;
  return kExitOk;
}

int OrderByTag(engine::Table& table, const std::string& command, const std::string& table_argument,
               const std::string& tag) {
  bool opened = false;
  if (const int failed = OpenProductionIndex(table, opened)) return failed;
  if (!opened) return PrintCommandError(command, table_argument + " has no index file");
  const std::optional<std::string> name = ArgumentToAnsi(tag);
  if (!name) return PrintArgumentError(tag);
  // A whole tag name is wanted here, not the first tag that begins with it.
  support::AutoReportOff quiet;
  mdx::SetOrderToTag(*name);
  const mdx::AreaIndex* index = mdx::CurrentIndex();
  const bool named = support::ErrorCode() == 0 && index != nullptr && index->InIndexOrder() &&
                     index->index.tags[index->controlling].name == platform::AnsiUpper(*name);
  if (!named) {
    return PrintCommandError(command, table_argument + " has no tag \"" + tag + "\"");
  }
  return kExitOk;
}

}  // namespace tools
