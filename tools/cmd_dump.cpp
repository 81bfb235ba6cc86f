// tomekeep-db dump [--ansi] TABLE: every record of a table as CSV (RFC 4180)
// in UTF-8, values as the table stores them.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/record_scan.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/csv_records.h"

namespace tools {

namespace {

// Writes every record the table holds, read a block at a time; false when
// the scan ended on an engine error.
bool WriteRecords(CsvRecordWriter& out) {
  return engine::ScanRecords([&](const engine::RecordBlock& block) {
    out.WriteBlock(block);
    return true;
  });
}

int RunDump(const Arguments& args) {
  bool ansi = false;
  Arguments tables;
  for (const std::string& arg : args) {
    if (arg == "--ansi") {
      ansi = true;
    } else {
      tables.push_back(arg);
    }
  }
  if (tables.size() != 1 || tables[0].find_first_not_of(' ') == std::string::npos) return UsageError(kDumpCommand);

  support::Settings().AnsiTables = ansi;
  // Read only, without keeping others from the file, and every record the
  // file holds, whatever its header says.
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  engine::Settings().RecountOnOpen = true;
  support::AutoReportOff quiet;
  if (const int failed = UseTableArgument(tables[0])) return failed;
  {
    CsvRecordWriter out(engine::CurrentWorkArea()->fields, stdout);
    out.WriteHeader();
    const bool complete = WriteRecords(out);
    out.Flush();
    if (!complete) return PrintEngineError();
  }
  engine::CloseDbf();
  if (support::ErrorCode() != 0) return PrintEngineError();
  return kExitOk;
}

}  // namespace

constinit const Command kDumpCommand = {"dump", "[--ansi] TABLE", &RunDump};

}  // namespace tools
