// tomekeep-db pack TABLE: removes the records marked deleted and rebuilds the
// table's production index file, whose record numbers no longer hold.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "engine/work_areas.h"
#include "index/index_file_name.h"
#include "index/reindex.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"

namespace tools {

namespace {

int RunPack(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi"}, split) || split.words.size() != 1) return UsageError(kPackCommand);
  PinValueConventions();
  engine::Table table;
  if (const int failed = OpenTableArgument(table, split.words[0], CommandTableOptions(split.Has("--ansi"), false))) {
    return failed;
  }
  const bool packed = table.Pack();
  if (engine::Table::ErrorCode() != 0) return PrintEngineError();
  const int32_t kept = table.RecordCount();
  if (!packed) {
    std::fprintf(stderr, "tomekeep-db pack: %s is open in another program; nothing was changed\n",
                 split.words[0].c_str());
    return table.Close() ? kExitFailure : PrintEngineError();
  }
  std::printf("%d records kept\n", kept);
  // The records have new numbers: the index file is built again.
  if (platform::FileExists(mdx::ProductionIndexOf(table.Area()))) {
    support::AutoReportOff quiet;
    engine::Select(table.Area());
    if (!mdx::Reindex()) return PrintEngineError();
    std::printf("index rebuilt\n");
  }
  return table.Close() ? kExitOk : PrintEngineError();
}

}  // namespace

constinit const Command kPackCommand = {"pack", "[--ansi] TABLE", &RunPack};

}  // namespace tools
