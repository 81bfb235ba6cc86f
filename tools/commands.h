// The commands of tomekeep-db. Each command gets its own arguments (after the
// command word) and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace tools {

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;  // argument synopsis shown in the usage text
  int (*run)(const Arguments& args);
};

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The commands, one per cmd_<name>.cpp.
extern const Command kInfoCommand;
extern const Command kCreateCommand;
extern const Command kDumpCommand;
extern const Command kAppendCommand;
extern const Command kDeleteCommand;
extern const Command kRecallCommand;
extern const Command kPackCommand;
extern const Command kLocateCommand;
extern const Command kEvalCommand;
extern const Command kMemoCommand;
extern const Command kTagsCommand;
extern const Command kIndexCommand;
extern const Command kReindexCommand;
extern const Command kCheckCommand;
extern const Command kFindCommand;
extern const Command kImportCommand;
extern const Command kImportMusicCommand;
extern const Command kExportCommand;

// Prints "usage: tomekeep-db <name> <usage>" to stderr and returns kExitUsage.
int UsageError(const Command& command);

}  // namespace tools
