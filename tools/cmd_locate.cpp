// tomekeep-db locate TABLE FIELD VALUE [--nocase] [--exact] [--ansi]: prints
// the number of the first record whose field holds the value; exit code 1
// when there is none.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/locate.h"
#include "engine/navigation.h"
#include "engine/fields.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "support/errors.h"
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
  PinValueConventions(split.Has("--ansi"));
  // Read only, and without keeping others from the file.
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  support::AutoReportOff quiet;
  if (const int failed = UseTableArgument(split.words[0])) return failed;
  const engine::WorkArea& area = *engine::CurrentWorkArea();
  engine::SearchValue value = *value_text;
  if (const int f = engine::FieldNo(*field_name); f > 0) {
    std::string problem;
    const engine::FieldEntry& field = area.fields[f - 1];
    // Locate compares the text as the file stores it: in an OEM table, the
    // value's text in the OEM code page.
    const bool stored_text = field.type == 'C' && area.oem;
    const std::optional<engine::SearchValue> typed =
        SearchValueFor(field, stored_text ? support::AnsiToOemStr(*value_text) : *value_text, problem);
    if (!typed) return PrintCommandError("locate", problem);
    value = *typed;
  }
  const bool found = engine::Locate(*field_name, {value}, split.Has("--nocase"), split.Has("--exact"), true);
  if (support::ErrorCode() != 0) return PrintEngineError();
  const int32_t r = engine::RecNo();
  engine::CloseDbf();
  if (!found) return kExitFailure;
  std::printf("%d\n", r);
  return kExitOk;
}

}  // namespace

constinit const Command kLocateCommand = {"locate", "[--nocase] [--exact] [--ansi] TABLE FIELD VALUE", &RunLocate};

}  // namespace tools
