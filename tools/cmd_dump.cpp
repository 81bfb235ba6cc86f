// tomekeep-db dump [--ansi] TABLE: every record of a table as CSV (RFC 4180)
// in UTF-8, values as the table stores them.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/csv_records.h"

namespace tools {

namespace {

// Writes every record the table holds, read a block at a time; false when
// the scan ended on an engine error.
bool WriteRecords(engine::Table& table, CsvRecordWriter& out) {
  return table.ScanRecords([&](const engine::RecordBlock& block) {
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

  // Read only, without keeping others from the file, and every record the
  // file holds, whatever its header says.
  engine::TableOptions options = CommandTableOptions(ansi, true);
  options.count_from_file_size = true;
  engine::Table table;
  if (const int failed = OpenTableArgument(table, tables[0], options)) return failed;
  {
    CsvRecordWriter out(table.Fields(), stdout);
    out.WriteHeader();
    const bool complete = WriteRecords(table, out);
    out.Flush();
    if (!complete) return PrintEngineError();
  }
  return table.Close() ? kExitOk : PrintEngineError();
}

}  // namespace

constinit const Command kDumpCommand = {"dump", "[--ansi] TABLE", &RunDump};

}  // namespace tools
