// tomekeep-db reindex [--ansi] TABLE: rebuilds every tag of the table's
// production index file from the records, with the tags' own definitions.
#include <cstdio>
#include <string>

#include "engine/table.h"
#include "engine/work_areas.h"
#include "index/index_file_name.h"
#include "index/reindex.h"
#include "index/tag_definitions_read.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"

namespace tools {

namespace {

int RunReindex(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi"}, split) || split.words.size() != 1 ||
      split.words[0].find_first_not_of(' ') == std::string::npos) {
    return UsageError(kReindexCommand);
  }
  PinValueConventions();
  engine::Table table;
  if (const int failed = OpenTableArgument(table, split.words[0], CommandTableOptions(split.Has("--ansi"), false))) {
    return failed;
  }
  const std::string index = mdx::ProductionIndexOf(table.Area());
  if (!platform::FileExists(index)) return PrintCommandError("reindex", split.words[0] + " has no index file");
  support::AutoReportOff quiet;
  engine::Select(table.Area());
  if (!mdx::Reindex()) return PrintEngineError();
  const size_t tags = mdx::ReadIndexList(index).size() / 2;
  if (!table.Close()) return PrintEngineError();
  std::printf("%zu tags rebuilt\n", tags);
  return kExitOk;
}

}  // namespace

constinit const Command kReindexCommand = {"reindex", "[--ansi] TABLE", &RunReindex};

}  // namespace tools
