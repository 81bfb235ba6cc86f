// The history files of a catalog: one value per line, Windows-1252 text,
// every line ended by CR LF.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace catalog {

// A history file that cannot be read or written. The message names the file
// (engine text) and the system's reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The suffixes of the three files, appended to the whole catalog name.
inline constexpr char kAuthorSuffix[] = ".author";
inline constexpr char kPublisherSuffix[] = ".publisher";
inline constexpr char kGenreSuffix[] = ".genre";

// Splits text into lines: CR, LF and CR LF each end a line; a last line
// without an end still counts, a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// The lines of the file at `path` (engine text, found without regard to
// case, as the engine finds its tables); nothing when no file is
// there. Throws EFileError when the file exists but cannot be read.
std::optional<std::vector<std::string>> ReadHistoryFile(const std::string& path);

// Creates or overwrites the file (an existing one of that name in any case)
// with the lines, each followed by CR LF.
// Throws EFileError when it cannot be written.
void WriteHistoryFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace catalog
