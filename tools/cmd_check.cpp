// tomekeep-db check [--ansi] TABLE: walks every tag of the table's production
// index file and tells, per tag, whether its keys are in order and whether it
// holds exactly the keys the records give.
#include <cstdio>
#include <string>

#include "engine/internal/record_count.h"
#include "engine/internal/work_areas.h"
#include "engine/table.h"
#include "engine/work_areas.h"
#include "index/expression_key_source.h"
#include "index/index_file_name.h"
#include "index/tag_check.h"
#include "index/tag_open.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"

namespace tools {

namespace {

// Prints the tag's verdict; its faults one per line, each after the tag's
// name. True when the tag is sound.
bool ReportTag(const std::string& name, const mdx::TagCheck& check) {
  const std::string tag = AnsiToUtf8(name);
  if (check.Sound()) {
    std::printf("%s: %u keys, in order, as the records give them\n", tag.c_str(), check.keys);
    return true;
  }
  const uint32_t faults = check.out_of_order + check.missing + check.surplus;
  std::printf("%s: %u keys, %u expected, %u faults\n", tag.c_str(), check.keys, check.expected, faults);
  for (const std::string& fault : check.faults) std::printf("%s: %s\n", tag.c_str(), fault.c_str());
  if (faults > check.faults.size()) {
    std::printf("%s: %zu more faults not listed\n", tag.c_str(), faults - check.faults.size());
  }
  return false;
}

int RunCheck(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi"}, split) || split.words.size() != 1 ||
      split.words[0].find_first_not_of(' ') == std::string::npos) {
    return UsageError(kCheckCommand);
  }
  PinValueConventions();
  // Read only, and without keeping others from the files.
  engine::Table table;
  if (const int failed = OpenTableArgument(table, split.words[0], CommandTableOptions(split.Has("--ansi"), true))) {
    return failed;
  }
  const std::string path = mdx::ProductionIndexOf(table.Area());
  if (!platform::FileExists(path)) return PrintCommandError("check", split.words[0] + " has no index file");
  support::AutoReportOff quiet;
  engine::Select(table.Area());
  engine::WorkArea& area = *engine::CurrentWorkArea();
  // Every record the file holds, as dump counts them, also those of an append
  // that was cut short before the header counted them.
  engine::CountRecordsFromFileSize(area, area.record_count);
  mdx::OpenIndex index;
  if (!mdx::OpenIndexFile(path, platform::kModeReadOnlyShared, area, mdx::ExpressionKeySources(), index)) {
    return PrintEngineError();
  }
  bool sound = true;
  for (size_t tag = 0; tag < index.tags.size(); ++tag) {
    mdx::TagCheck check;
    if (!mdx::CheckTag(index, tag, table.Area(), area, &check)) return PrintEngineError();
    sound = ReportTag(index.tags[tag].name, check) && sound;
  }
  index.file.Close();
  if (!table.Close()) return PrintEngineError();
  return sound ? kExitOk : kExitFailure;
}

}  // namespace

constinit const Command kCheckCommand = {"check", "[--ansi] TABLE", &RunCheck};

}  // namespace tools
