/*
 * Turns lists of values into text files and back. Reading gathers the file's bytes unchanged and
 * hands them to SplitLines; writing joins all lines into one buffer before the file is opened.
 * Failures surface as EFileError, while an absent file is an ordinary result of reading.
 */
#include "catalog/history_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "platform/native_path.h"
#include "platform/paths.h"

namespace catalog {

namespace {

// Closes the file on every early exit, but drops the result of fclose.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // Steps over CR LF as one end: in "a\r\nb" end moves from 1 to 2 and start becomes 3, so no
    // empty line appears between the two.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadHistoryFile(const std::string& path) {
  if (!platform::FileExists(path)) return std::nullopt;
  errno = 0;
  FileHandle file(std::fopen(platform::NativePath(platform::ResolveCaseInsensitive(path)).c_str(), "rb"));
  if (!file) throw EFileError("Cannot open file \"" + path + "\". " + SystemReason(errno));
  std::string text;
  char buffer[8192];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
  if (std::ferror(file.get())) throw EFileError("Cannot read file \"" + path + "\". " + SystemReason(errno));
  return SplitLines(text);
}

void WriteHistoryFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  errno = 0;
  FileHandle file(std::fopen(platform::NativePath(platform::ResolveCaseInsensitive(path)).c_str(), "wb"));
  if (!file) throw EFileError("Cannot create file \"" + path + "\". " + SystemReason(errno));
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // Kept here because fclose may change errno.
  const int write_error = errno;
  // Buffered bytes may reach the disk only at the close, so its result counts as well; release()
  // prevents a second close.
  std::FILE* raw = file.release();
  const bool closed = std::fclose(raw) == 0;
  if (!written || !closed) {
    throw EFileError("Cannot write file \"" + path + "\". " + SystemReason(written ? errno : write_error));
  }
}

}  // namespace catalog
