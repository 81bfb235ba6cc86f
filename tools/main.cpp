// tomekeep-db: the table engine from the command line, for users and scripts.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/startup.h"
#include "support/support_startup.h"
#include "tools/commands.h"

namespace tools {

// One line per command; each command lives in its own cmd_<name>.cpp.
const std::vector<Command> kCommands = {
    kInfoCommand,
    kCreateCommand,
    kDumpCommand,
    kAppendCommand,
    kDeleteCommand,
    kRecallCommand,
    kPackCommand,
    kLocateCommand,
    kTagsCommand,
};

int UsageError(const Command& command) {
  std::fprintf(stderr, "usage: tomekeep-db %s %s\n", command.name, command.usage);
  return kExitUsage;
}

namespace {

int GeneralUsage() {
  std::fprintf(stderr, "usage: tomekeep-db COMMAND ARGUMENTS...\ncommands:\n");
  for (const Command& command : kCommands) std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
  return kExitUsage;
}

}  // namespace

}  // namespace tools

int main(int argc, char** argv) {
  if (argc < 2) return tools::GeneralUsage();
  for (const tools::Command& command : tools::kCommands) {
    if (std::strcmp(command.name, argv[1]) != 0) continue;
    support::SupportStartup();
    engine::EngineStartup();
    int code = command.run(tools::Arguments(argv + 2, argv + argc));
    engine::EngineShutdown();
    return code;
  }
  return tools::GeneralUsage();
}
