// tomekeep-db reindex [--ansi] TABLE: rebuilds every tag of the table's
// production index file from the records, with the tags' own definitions.
#include <cstdio>
#include <string>

#include "engine/internal/dbf_header.h"
#include "engine/internal/work_areas.h"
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

// The rebuild indexed every record the file holds. A header that counts
// fewer (an append cut short after its record was written, before it was
// counted) is brought in line as the table closes, with the end-of-file
// marker after the last record, so that every program sees those records.
void CountHeldRecordsInHeader() {
  engine::WorkArea& area = *engine::CurrentWorkArea();
  const engine::HeaderReadResult stored = engine::ReadDbfHeader(area.file, area.path);
  if (stored.error_code != 0 || stored.header.record_count >= area.record_count) return;
  if (area.header_state == engine::kHeaderClean) area.header_state = engine::kRecordsAppended;
}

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
  // An interrupted pack's marker waited for this rebuild.
  if (table.IndexRebuildPending()) table.NoteIndexRebuilt();
  CountHeldRecordsInHeader();
  const size_t tags = mdx::ReadIndexList(index).size() / 2;
  if (!table.Close()) return PrintEngineError();
  std::printf("%zu tags rebuilt\n", tags);
  return kExitOk;
}

}  // namespace

constinit const Command kReindexCommand = {"reindex", "[--ansi] TABLE", &RunReindex};

}  // namespace tools
