// tomekeep-db pack TABLE: removes the records marked deleted and rebuilds the
// table's production index file, whose record numbers no longer hold: the
// index is open while the table is packed, and the engine rebuilds it then.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"
#include "tools/table_index.h"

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
  bool indexed = false;
  if (const int failed = OpenProductionIndex(table, indexed)) return failed;
  const bool packed = table.Pack();
  if (engine::Table::ErrorCode() != 0) return PrintEngineError();
  const int32_t kept = table.RecordCount();
  if (!packed) {
    std::fprintf(stderr, "tomekeep-db pack: %s is open in another program; nothing was changed\n",
                 split.words[0].c_str());
    return table.Close() ? kExitFailure : PrintEngineError();
  }
  std::printf("%d records kept\n", kept);
  if (indexed) std::printf("index rebuilt\n");
  return table.Close() ? kExitOk : PrintEngineError();
}

}  // namespace

constinit const Command kPackCommand = {"pack", "[--ansi] TABLE", &RunPack};

}  // namespace tools
