// tomekeep-db info TABLE: what a table file's header says.
#include <cstdio>
#include <string>

#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "support/errors.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/memo_cells.h"

namespace tools {

namespace {

const char* FormName(engine::HeaderForm form) {
  switch (form) {
    case engine::HeaderForm::kDbase2:
      return "dBASE II";
    case engine::HeaderForm::kLevel7:
      return "level 7";
    default:
      return "standard";
  }
}

void PrintField(const engine::FieldEntry& field) {
  std::string name = AnsiToUtf8(field.name);
  name.append(field.name.size() < 10 ? 10 - field.name.size() : 0, ' ');
  std::printf("  %s %c %3u %3u\n", name.c_str(), field.type, field.length, field.decimals);
}

void PrintTable(const engine::WorkArea& area, bool production_index) {
  std::printf("Version byte:     0x%02X\n", area.version_byte());
  std::printf("Header form:      %s\n", FormName(area.form));
  std::printf("Record count:     %d\n", area.record_count);
  std::printf("Header length:    %d\n", area.header_length);
  std::printf("Record length:    %u\n", area.record_length);
  std::printf("Production index: %s\n", production_index ? "yes" : "no");
  std::printf("Fields:           %u\n", area.field_count());
  for (const engine::FieldEntry& field : area.fields) PrintField(field);
}

int RunInfo(const Arguments& args) {
  if (args.size() != 1 || args[0].find_first_not_of(' ') == std::string::npos) return UsageError(kInfoCommand);
  // Read only, and without keeping others from the file.
  LeaveMemoFilesClosed();  // the header is all it reads
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  support::AutoReportOff quiet;
  if (const int failed = UseTableArgument(args[0])) return failed;
  PrintTable(*engine::CurrentWorkArea(), engine::HasProductionIndex());
  engine::CloseDbf();
  if (support::ErrorCode() != 0) return PrintEngineError();
  return kExitOk;
}

}  // namespace

constinit const Command kInfoCommand = {"info", "TABLE", &RunInfo};

}  // namespace tools
