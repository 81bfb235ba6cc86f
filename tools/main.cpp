// tomekeep-db: the table engine from the command line, for users and scripts.
#include <cstdio>
#include <cstring>
#include <vector>

#include "dataset/system_startup.h"
#include "tools/commands.h"
#include "tools/help.h"

namespace tools {

// One line per command, with what --help says it does; each command lives in
// its own cmd_<name>.cpp and has its own section in the manual page
// tools/tomekeep-db.1.scd.
const std::vector<ListedCommand> kCommands = {
    {kInfoCommand, "version byte, header form, counts, lengths, fields"},
    {kCreateCommand, "a new, empty table with these fields"},
    {kDumpCommand, "every record as CSV"},
    {kAppendCommand, "adds the rows of a CSV text (standard input) as new records"},
    {kDeleteCommand, "marks records deleted"},
    {kRecallCommand, "clears records' deletion marks"},
    {kPackCommand, "removes the records marked deleted"},
    {kLocateCommand, "prints the number of the first record whose field holds VALUE"},
    {kEvalCommand, "evaluates a dBASE expression on one record"},
    {kMemoCommand, "prints or replaces the text of one memo field"},
    {kTagsCommand, "prints the index list lines of the production index"},
    {kIndexCommand, "builds a tag of the production index from a key expression"},
    {kReindexCommand, "rebuilds every tag of the production index"},
    {kCheckCommand, "checks every tag of the production index against the records"},
    {kFindCommand, "prints the number of the first record whose key in a tag begins with KEY"},
    {kImportCommand, "adds the rows of a CSV file to a catalog, all or none"},
    {kImportMusicCommand, "adds an entry per audio file under the folders, from its tags, all or none"},
    {kExportCommand, "a catalog's entries as UTF-8 CSV"},
};

int UsageError(const Command& command) {
  std::fprintf(stderr, "usage: tomekeep-db %s %s\n", command.name, command.usage);
  return kExitUsage;
}

namespace {

int GeneralUsage() {
  std::fprintf(stderr, "usage: tomekeep-db COMMAND ARGUMENTS...\ncommands:\n");
  for (const ListedCommand& listed : kCommands) {
    std::fprintf(stderr, "  %s %s\n", listed.command.name, listed.command.usage);
  }
  return kExitUsage;
}

// --help and --version, alone as the first argument, print to stdout.
bool PrintAbout(const char* argument) {
  if (std::strcmp(argument, "--help") == 0) {
    std::fputs(HelpText(kCommands).c_str(), stdout);
  } else if (std::strcmp(argument, "--version") == 0) {
    std::fputs(VersionText().c_str(), stdout);
  } else {
    return false;
  }
  return true;
}

}  // namespace

}  // namespace tools

int main(int argc, char** argv) {
  if (argc < 2) return tools::GeneralUsage();
  if (tools::PrintAbout(argv[1])) return tools::kExitOk;
  for (const tools::ListedCommand& listed : tools::kCommands) {
    const tools::Command& command = listed.command;
    if (std::strcmp(command.name, argv[1]) != 0) continue;
    // The tool keeps the support library's number and date conventions.
    dataset::StartUpSystem(dataset::KeepingSupportConventions());
    int code = command.run(tools::Arguments(argv + 2, argv + argc));
    dataset::ShutDownSystem();
    return code;
  }
  return tools::GeneralUsage();
}
