// What the commands of tomekeep-db share at the console edge: engine text
// (Windows-1252) shown as UTF-8, and engine errors printed to stderr.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/table.h"

namespace tools {

// Windows-1252 bytes as UTF-8.
std::string AnsiToUtf8(const std::string& text);

// A command-line argument (UTF-8) as engine text; nothing when it holds a
// character Windows-1252 lacks, so no table can be named or filled by it.
std::optional<std::string> ArgumentToAnsi(const std::string& argument);

// The code page a table stores its text in, as messages name it: "code page
// 850" for a table opened as an OEM table, "Windows-1252" for one opened with
// --ansi.
std::string CodePageName(bool oem_table);

// A UTF-8 value as engine text for a field of a table that stores its text in
// that code page; nothing, with `problem` saying why, when it is no valid
// UTF-8 (and where), holds a control character other than tab, CR and LF
// (which no field of ours takes: NUL ends a text for the expression engine),
// or holds a character that code page lacks (naming the first).
std::optional<std::string> ValueForTable(std::string_view utf8, bool oem_table, std::string& problem);

// An engine-text value in double quotes for a message, cut after 60
// characters ("Aaaa…" (10,485,760 characters)).
std::string QuotedValue(std::string_view ansi);

// A code point as U+XXXX.
std::string CodePointName(char32_t code_point);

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
