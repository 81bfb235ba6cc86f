// tomekeep-db locate TABLE FIELD VALUE [--nocase] [--exact] [--ansi]: prints
// the number of the first record whose field holds the value; exit code 1
// when there is none.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "support/oem.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"

namespace tools {

namespace {

int RunLocate(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi", "--nocase", "--exact"}, split) || split.words.size() != 3) {
    return UsageError(kLocateCommand);
  }
  const std::optional<std::string> value_text = ArgumentToAnsi(split.words[2]);
  if (!value_text) return PrintArgumentError(split.words[2]);
  const std::optional<std::string> field_name = ArgumentToAnsi(split.words[1]);
  if (!field_name) return PrintArgumentError(split.words[1]);
  PinValueConventions();
  // Read only, and without keeping others from the file.
  const engine::TableOptions options = CommandTableOptions(split.Has("--ansi"), true);
  engine::Table table;
  if (const int failed = OpenTableArgument(table, split.words[0], options)) return failed;
  engine::SearchValue value = *value_text;
  if (const int f = table.FieldNo(*field_name); f > 0) {
    std::string problem;
    const engine::FieldEntry& field = table.FieldAt(f);
    // Locate compares the text as the file stores it: in an OEM table, the
    // value's text in the OEM code page.
    const bool stored_text = field.type == 'C' && table.StoresOemText();
    const std::optional<engine::SearchValue> typed =
        SearchValueFor(field, stored_text ? support::AnsiToOemStr(*value_text) : *value_text, problem);
    if (!typed) return PrintCommandError("locate", problem);
    value = *typed;
  }
  const bool found = table.Locate(*field_name, value, split.Has("--nocase"), split.Has("--exact"));
  if (engine::Table::ErrorCode() != 0) return PrintEngineError();
  const int32_t r = table.RecNo();
  table.Close();
  if (!found) return kExitFailure;
  std::printf("%d\n", r);
  return kExitOk;
}

}  // namespace

constinit const Command kLocateCommand = {"locate", "[--nocase] [--exact] [--ansi] TABLE FIELD VALUE", &RunLocate};

}  // namespace tools
