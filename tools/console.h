// What the commands of tomekeep-db share at the console edge: engine text
// (Windows-1252) shown as UTF-8, and engine errors printed to stderr.
#pragma once

#include <optional>
#include <string>

#include "engine/table.h"

namespace tools {

// Windows-1252 bytes as UTF-8.
std::string AnsiToUtf8(const std::string& text);

// A command-line argument (UTF-8) as engine text; nothing when it holds a
// character Windows-1252 lacks, so no table can be named or filled by it.
std::optional<std::string> ArgumentToAnsi(const std::string& argument);

// Prints the composed message of the last recorded engine error (two lines)
// on stderr and returns kExitFailure.
int PrintEngineError();

// Opens the table a command-line argument names with these options. Answers
// 0, or the exit code after saying on stderr why the table could not be opened.
int OpenTableArgument(engine::Table& table, const std::string& argument, const engine::TableOptions& options);

// Prints "tomekeep-db COMMAND: MESSAGE" on stderr and returns kExitFailure.
int PrintCommandError(const std::string& command, const std::string& message);

// Says on stderr that an argument cannot be engine text and returns kExitFailure.
int PrintArgumentError(const std::string& argument);

}  // namespace tools
