// What the commands of tomekeep-db share at the console edge: engine text
// (Windows-1252) shown as UTF-8, and engine errors printed to stderr.
#pragma once

#include <optional>
#include <string>

namespace tools {

// Windows-1252 bytes as UTF-8 (the five unassigned bytes become U+FFFD).
std::string AnsiToUtf8(const std::string& text);

// UTF-8 text (from the command line) as Windows-1252 bytes; nothing when it is
// not valid UTF-8 or holds a character the code page lacks.
std::optional<std::string> Utf8ToAnsi(const std::string& text);

// Prints the composed message of the last recorded engine error (two lines)
// on stderr and returns kExitFailure.
int PrintEngineError();

}  // namespace tools
