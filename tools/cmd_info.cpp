// tomekeep-db info TABLE: what a table file's header says.
#include <cstdio>
#include <string>

#include "engine/table.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"
#include "tools/memo_cells.h"

namespace tools {

namespace {

const char* FormName(engine::HeaderForm form) {
  switch (form) {
    case engine::HeaderForm::kDbase2:
      return "dBASE II";
    case engine::HeaderForm::kLevel7:
      return "level 7";
    // Any form without a case of its own is shown as standard, so a newly added form needs a case
    // here to be told apart.
    default:
      return "standard";
  }
}

void PrintField(const engine::FieldEntry& field) {
  std::string name = AnsiToUtf8(field.name);
  // The padding is counted on the engine text, one byte per character, because a printf width
  // counts UTF-8 bytes and would misalign accented names. A six-letter name with one umlaut is 7
  // bytes in UTF-8 but still gets 10 - 6 = 4 blanks. The size test keeps the unsigned subtraction
  // from wrapping for names longer than 10.
  name.append(field.name.size() < 10 ? 10 - field.name.size() : 0, ' ');
  std::printf("  %s %c %3u %3u\n", name.c_str(), field.type, field.length, field.decimals);
}

void PrintTable(engine::Table& table) {
  std::printf("Version byte:     0x%02X\n", table.VersionByte());
  std::printf("Header form:      %s\n", FormName(table.Form()));
  std::printf("Record count:     %d\n", table.RecordCount());
  std::printf("Header length:    %d\n", table.HeaderLength());
  std::printf("Record length:    %u\n", table.RecordLength());
  std::printf("Production index: %s\n", table.HasProductionIndex() ? "yes" : "no");
  std::printf("Fields:           %zu\n", table.Fields().size());
  for (const engine::FieldEntry& field : table.Fields()) PrintField(field);
}

int RunInfo(const Arguments& arguments) {
  SplitArguments split;
  if (!SplitFlags(arguments, {}, split)) return UsageError(kInfoCommand);
  const Arguments& args = split.words;
  // An empty or all-blank name also finds no non-blank character, so it gets the usage text
  // instead of an attempt to open it.
  if (args.size() != 1 || args[0].find_first_not_of(' ') == std::string::npos) return UsageError(kInfoCommand);
  // Read only, and without keeping others from the file.
  engine::Table table;
  LeaveMemoFilesClosed();  // the header is all it reads
  if (const int failed = OpenTableArgument(table, args[0], CommandTableOptions(false, true))) return failed;
  PrintTable(table);
  // The header is already on stdout by now, but a failing close still makes the command exit with
  // a failure.
  return table.Close() ? kExitOk : PrintEngineError();
}

}  // namespace

constinit const Command kInfoCommand = {"info", "TABLE", &RunInfo};

}  // namespace tools
