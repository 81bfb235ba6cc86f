// tomekeep-db import [--map FIELD=COLUMN]... [--fix] [--keep-duplicates]
// CATALOG FILE: adds the rows of a CSV file to a catalog as new entries, all
// of them or none.
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/import_csv.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"
#include "tools/import_steps.h"

namespace tools {

namespace {

constexpr const char* kCommand = "import";

// The command line before the CSV file is read. The maps stay raw FIELD=COLUMN texts in the order
// given, since they can be applied only once the file's columns are known.
struct ImportArguments {
  ImportFlags flags;
  std::vector<std::string> maps;
  std::vector<std::string> words;
};

// False for an unknown "--" word or a --map without its value.
bool ReadArguments(const Arguments& args, ImportArguments& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kEndOfOptions) {
      // Whatever follows the end marker is a plain word, so a file name may begin with "--" there.
      out.words.insert(out.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (arg == "--fix") {
      out.flags.fix = true;
    } else if (arg == "--keep-duplicates") {
      out.flags.keep_duplicates = true;
    } else if (arg == "--map") {
      if (++i == args.size()) return false;
      out.maps.push_back(args[i]);
    } else if (arg.rfind("--map=", 0) == 0) {
      // Drops the six characters of "--map=": "--map=title=Name" leaves "title=Name".
      out.maps.push_back(arg.substr(6));
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      out.words.push_back(arg);
    }
  }
  // Exactly CATALOG and FILE must remain, so RunImport can index both words unchecked.
  return out.words.size() == 2;
}

int RunImport(const Arguments& args) {
  ImportArguments command;
  if (!ReadArguments(args, command)) return UsageError(kImportCommand);
  catalog::CsvImport file;
  std::string problem;
  if (!file.ReadFile(command.words[1], problem)) return PrintCommandError(kCommand, problem);
  // The choices change a copy of the file's own mapping, one after the other; the file takes it
  // over at SetMapping, which has to come before Plan.
  catalog::ColumnMapping mapping = file.Mapping();
  for (const std::string& choice : command.maps) {
    if (!catalog::ApplyColumnChoice(choice, file.Columns(), mapping, problem)) {
      std::fprintf(stderr, "tomekeep-db import: --map %s: %s\n", choice.c_str(), problem.c_str());
      return UsageError(kImportCommand);
    }
  }
  // Checked after the choices, because a --map may be what supplies the title.
  if (!mapping.Maps(catalog::kTitleField)) {
    return PrintCommandError(kCommand, "no column of the file fills the title; name one with --map title=COLUMN");
  }
  file.SetMapping(mapping);

  CancelImportOnInterrupt();
  ImportTarget target(kCommand);
  // The catalog comes into play only after the file and mapping have passed. A nonzero result from
  // either step is the exit code, and the plan needs the entries that ReadExisting fills in.
  if (const int failed = target.Prepare(command.words[0])) return failed;
  catalog::ExistingEntries existing;
  if (const int failed = target.ReadExisting(existing)) return failed;
  return target.Run(file.Plan(existing), command.flags);
}

}  // namespace

constinit const Command kImportCommand = {
    "import", "[--map FIELD=COLUMN]... [--fix] [--keep-duplicates] CATALOG FILE", &RunImport};

}  // namespace tools
