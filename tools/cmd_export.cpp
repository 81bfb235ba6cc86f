// tomekeep-db export [--bom] CATALOG [FILE]: the catalog's entries as UTF-8
// CSV, into FILE or to standard output.
#include <cstdio>
#include <optional>
#include <string>

#include "catalog/export_csv.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"

namespace tools {

namespace {

constexpr const char* kCommand = "export";

// Only the catalog name is turned into engine text; the FILE word is passed on as it was typed.
// Any outcome but kDone ends the command with the export's own message.
int RunExport(const Arguments& args) {
  SplitArguments command;
  if (!SplitFlags(args, {"--bom"}, command) || command.words.empty() || command.words.size() > 2) {
    return UsageError(kExportCommand);
  }
  const std::optional<std::string> name = ArgumentToAnsi(command.words[0]);
  if (!name) return PrintArgumentError(command.words[0]);
  catalog::ExportChoices choices;
  choices.byte_order_mark = command.Has("--bom");
  // Leaving FILE out and giving "-" both mean standard output: "export books -" has two words, yet
  // to_file stays false.
  const bool to_file = command.words.size() == 2 && command.words[1] != "-";
  const catalog::ExportResult result = to_file
                                           ? catalog::ExportCatalogToFile(*name, command.words[1], choices, {})
                                           : catalog::ExportCatalog(*name, stdout, choices, {});
  if (result.outcome != catalog::ExportOutcome::kDone) return PrintCommandError(kCommand, result.message);
  // Printed only when the CSV went to a file; on standard output this line would end up among the
  // exported rows.
  if (to_file) std::printf("%zu entries exported\n", result.exported);
  return kExitOk;
}

}  // namespace

constinit const Command kExportCommand = {"export", "[--bom] CATALOG [FILE]", &RunExport};

}  // namespace tools
