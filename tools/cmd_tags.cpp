// tomekeep-db tags TABLE: the tag definitions of the table's production index
// file, as index list lines (two per tag).
#include <cstdio>
#include <string>

#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "index/index_file_name.h"
#include "index/tag_definitions_read.h"
#include "support/errors.h"
#include "tools/commands.h"
#include "tools/console.h"

namespace tools {

namespace {

int RunTags(const Arguments& args) {
  if (args.size() != 1 || args[0].find_first_not_of(' ') == std::string::npos) return UsageError(kTagsCommand);
  // Read only, and without keeping others from the files.
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  support::AutoReportOff quiet;
  if (const int failed = UseTableArgument(args[0])) return failed;
  const std::string index = mdx::IndexFileName(engine::CurrentWorkArea()->path, "");
  engine::CloseDbf();
  if (!platform::FileExists(index)) return PrintCommandError("tags", args[0] + " has no index file");
  mdx::IndexTagDefs definitions;
  if (!mdx::ReadTagDefinitions(index, definitions)) return PrintEngineError();
  for (const std::string& line : mdx::IndexListLines(definitions)) std::printf("%s\n", AnsiToUtf8(line).c_str());
  return kExitOk;
}

}  // namespace

constinit const Command kTagsCommand = {"tags", "TABLE", &RunTags};

}  // namespace tools
