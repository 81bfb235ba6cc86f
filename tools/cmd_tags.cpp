// tomekeep-db tags TABLE: the tag definitions of the table's production index
// file, as index list lines (two per tag).
#include <cstdio>
#include <string>

#include "engine/table.h"
#include "index/index_file_name.h"
#include "index/tag_definitions_read.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"

namespace tools {

namespace {

int RunTags(const Arguments& arguments) {
  SplitArguments split;
  if (!SplitFlags(arguments, {}, split)) return UsageError(kTagsCommand);
  const Arguments& args = split.words;
  if (args.size() != 1 || args[0].find_first_not_of(' ') == std::string::npos) return UsageError(kTagsCommand);
  // Read only, and without keeping others from the files.
  engine::Table table;
  if (const int failed = OpenTableArgument(table, args[0], CommandTableOptions(false, true))) return failed;
  const std::string index = mdx::ProductionIndexOf(table.Area());
  if (!table.Close()) return PrintEngineError();
  if (!platform::FileExists(index)) return PrintCommandError("tags", args[0] + " has no index file");
  mdx::IndexTagDefs definitions;
  support::AutoReportOff quiet;
  if (!mdx::ReadTagDefinitions(index, definitions)) return PrintEngineError();
  for (const std::string& line : mdx::IndexListLines(definitions)) std::printf("%s\n", AnsiToUtf8(line).c_str());
  return kExitOk;
}

}  // namespace

constinit const Command kTagsCommand = {"tags", "TABLE", &RunTags};

}  // namespace tools
