/*
 * Converts text between the UTF-8 of the console and the engine's Windows-1252, and turns failures
 * into messages on stderr. Conversions report failure through an empty optional, while the
 * printing functions return kExitFailure so that a command can print and return in one statement.
 * Values bound for a table pass through a stricter, character by character check than names and
 * expressions, since the table's own code page may hold fewer characters than Windows-1252.
 */
#include "tools/console.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/native_path.h"
#include "platform/utf8.h"
#include "tools/commands.h"

namespace tools {

std::string AnsiToUtf8(const std::string& text) { return platform::NativePath(text); }

std::optional<std::string> ArgumentToAnsi(const std::string& argument) {
  return platform::AnsiFromNative(argument);
}

namespace {

// Covers the controls below U+0020 except tab, CR and LF, then U+007F to U+009F. These are code
// points, not Windows-1252 bytes: the euro sign is byte 0x80 but U+20AC, so it passes.
bool IsControl(char32_t c) { return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || (c >= 0x7F && c <= 0x9F); }

// Whether a table of that code page gives back the Windows-1252 byte it was given.
bool TableKeeps(unsigned char ansi, bool oem_table) {
  // The trip to the OEM page and back exposes a substituted character: if the OEM page has no
  // match, the byte that returns differs from the one sent.
  return !oem_table || platform::OemToAnsiChar(platform::AnsiToOemChar(ansi)) == ansi;
}

}  // namespace

std::string CodePageName(bool oem_table) { return oem_table ? "code page 850" : "Windows-1252"; }

std::string CodePointName(char32_t code_point) {
  char name[16];
  // Four digits are the minimum, not the limit: 7 gives U+0007 and 0x1F600 gives U+1F600. Even
  // eight hex digits with the prefix and the NUL take 11 of the 16 bytes.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

std::optional<std::string> ValueForTable(std::string_view utf8, bool oem_table, std::string& problem) {
  std::string ansi;
  ansi.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    // The decoder moves the position past the character, which is also what advances the loop. The
    // start is kept for the byte offset and for cutting the offending character out of the input.
    const size_t start = at;
    const std::optional<char32_t> code_point = platform::NextUtf8CodePoint(utf8, at);
    if (!code_point) {
      // The problem texts lack a subject here and in the next case; the caller puts one in front,
      // such as "the text ".
      problem = "is not valid UTF-8 (byte offset " + platform::GroupedCount(start) + ")";
      return std::nullopt;
    }
    if (IsControl(*code_point)) {
      problem = "holds the control character " + CodePointName(*code_point) + "; only tab, CR and LF are taken";
      return std::nullopt;
    }
    const std::optional<unsigned char> byte = platform::UnicodeToAnsi(*code_point);
    // The Windows-1252 test comes first because the OEM test needs the byte it yields.
    if (!byte || !TableKeeps(*byte, oem_table)) {
      problem = platform::QuotedExcerpt(utf8) + " holds \"" + std::string(utf8.substr(start, at - start)) + "\" (" +
                CodePointName(*code_point) + "), which a table in " + CodePageName(oem_table) + " cannot store";
      return std::nullopt;
    }
    ansi.push_back(static_cast<char>(*byte));
  }
  return ansi;
}

std::string QuotedValue(std::string_view ansi) { return platform::QuotedExcerpt(AnsiToUtf8(std::string(ansi))); }

int PrintEngineError() {
  std::string message = AnsiToUtf8(engine::Table::TakeErrorMessage());
  // The engine separates the two lines with CR LF; the console wants LF.
  for (size_t at = message.find("\r\n"); at != std::string::npos; at = message.find("\r\n", at)) {
    // Only the CR is erased, so the position now stands on the LF and the next search goes on from
    // there.
    message.erase(at, 1);
  }
  message.push_back('\n');
  std::fwrite(message.data(), 1, message.size(), stderr);
  return kExitFailure;
}

int OpenTableArgument(engine::Table& table, const std::string& argument, const engine::TableOptions& options) {
  const std::optional<std::string> name = ArgumentToAnsi(argument);
  if (!name) return PrintArgumentError(argument);
  // Success must stay 0, because callers test the result as a condition and return any other value
  // as the exit code.
  return table.Open(*name, options) ? kExitOk : PrintEngineError();
}

int PrintCommandError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "tomekeep-db %s: %s\n", command.c_str(), message.c_str());
  return kExitFailure;
}

int PrintArgumentError(const std::string& argument) {
  // Names, keys and expressions are engine text: Windows-1252 whatever the
  // table stores. The argument is the user's own and is shown whole, but
  // never its bytes that are no UTF-8.
  const size_t invalid = platform::InvalidUtf8Offset(argument);
  std::string problem;
  if (invalid != std::string::npos) {
    // Only the part before the first bad byte is quoted, which is valid UTF-8 by definition of
    // that offset.
    problem = "an argument is not valid UTF-8 (byte offset " + platform::GroupedCount(invalid) + ", after " +
              platform::QuotedExcerpt(argument.substr(0, invalid)) + ")";
  } else {
    for (size_t at = 0; at < argument.size();) {
      const size_t start = at;
      const std::optional<char32_t> code_point = platform::NextUtf8CodePoint(argument, at);
      if (code_point && !platform::UnicodeToAnsi(*code_point)) {
        problem = "\"" + argument + "\" holds \"" + argument.substr(start, at - start) + "\" (" +
                  CodePointName(*code_point) + "), which Windows-1252 cannot store";
        break;
      }
    }
  }
  std::fprintf(stderr, "tomekeep-db: %s\n", problem.c_str());
  return kExitFailure;
}

}  // namespace tools
