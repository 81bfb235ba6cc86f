#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/ansi_case.h"
#include "platform/io_result.h"
#include "platform/native_path.h"
#include "platform/paths.h"

namespace platform {

namespace {

// What counts as a blank around names and values (Ctrl-Z included: old
// editors end files with it).
constexpr std::string_view kBlanks = " \t\r\n\x1a";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

bool SameName(std::string_view a, std::string_view b) { return AnsiUpper(Trim(a)) == AnsiUpper(Trim(b)); }

// The file's lines without their line ends.
struct IniText {
  bool utf8_mark = false;
  std::vector<std::string> lines;
};

// Reads the file named by its system path; a missing file reads as empty
// (result kIoFileNotFound).
int LoadIniText(const std::string& path, IniText* text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoResultFromErrno(errno);
  std::string bytes;
  char buffer[8192];
  int result = kIoOk;
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = IoResultFromErrno(errno);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (result != kIoOk) return result;
  std::string_view rest = bytes;
  if (rest.starts_with(kUtf8Mark)) {
    text->utf8_mark = true;
    rest.remove_prefix(kUtf8Mark.size());
  }
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    text->lines.emplace_back(line);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return kIoOk;
}

std::string Serialize(const IniText& text) {
  std::string bytes = text.utf8_mark ? std::string(kUtf8Mark) : std::string();
  for (const std::string& line : text.lines) bytes += line + "\r\n";
  return bytes;
}

enum class LineKind { kOther, kSection, kEntry };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string name;   // section name or key, trimmed
  std::string value;  // the entry's value, trimmed
};

// "[name]" (up to the last "]"), "key=value", "key" alone (an entry with an
// empty value); blank lines, ";" comments and anything else match nothing.
ParsedLine ParseLine(std::string_view raw) {
  const std::string line = Trim(raw);
  ParsedLine parsed;
  if (line.empty() || line[0] == ';') return parsed;
  if (line[0] == '[') {
    const size_t close = line.rfind(']');
    if (close != std::string::npos) {
      parsed.kind = LineKind::kSection;
      parsed.name = Trim(std::string_view(line).substr(1, close - 1));
    }
    return parsed;
  }
  const size_t equals = line.find('=');
  parsed.kind = LineKind::kEntry;
  parsed.name = Trim(std::string_view(line).substr(0, equals));
  if (equals != std::string::npos) parsed.value = Trim(std::string_view(line).substr(equals + 1));
  return parsed;
}

// A section's header line and the end of its lines (the next header or the
// end of the file).
struct SectionSpan {
  size_t header = 0;
  size_t end = 0;
};

std::optional<SectionSpan> FindSection(const std::vector<std::string>& lines, const std::string& section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine header = ParseLine(lines[i]);
    if (header.kind != LineKind::kSection || !SameName(header.name, section)) continue;
    size_t end = i + 1;
    while (end < lines.size() && ParseLine(lines[end]).kind != LineKind::kSection) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<std::string>& lines, SectionSpan span, const std::string& key) {
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const ParsedLine entry = ParseLine(lines[i]);
    if (entry.kind == LineKind::kEntry && SameName(entry.name, key)) return i;
  }
  return std::nullopt;
}

// A value in a matching pair of double or single quotes loses them.
std::string WithoutQuotes(const std::string& value) {
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// The value of a key of the file at `path`, if the key is there.
std::optional<std::string> FindValue(const std::string& section, const std::string& key, const std::string& path) {
  IniText text;
  if (LoadIniText(NativePath(ResolveCaseInsensitive(path)), &text) != kIoOk) return std::nullopt;
  const std::optional<SectionSpan> span = FindSection(text.lines, section);
  if (!span) return std::nullopt;
  const std::optional<size_t> line = FindKey(text.lines, *span, key);
  if (!line) return std::nullopt;
  return WithoutQuotes(ParseLine(text.lines[*line]).value);
}

// --- changing the lines ------------------------------------------------------

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsWritableSection(const std::string& section) {
  return !Trim(section).empty() && !HasLineBreak(section) && section.find(']') == std::string::npos;
}

bool IsWritableKey(const std::string& key) {
  const std::string name = Trim(key);
  return !name.empty() && !HasLineBreak(key) && key.find('=') == std::string::npos && name[0] != '[' &&
         name[0] != ';';
}

// After the last line of the section that is not blank, so that blank lines
// separating it from the next section stay where they are.
size_t InsertionPoint(const std::vector<std::string>& lines, SectionSpan span) {
  size_t at = span.end;
  while (at > span.header + 1 && Trim(lines[at - 1]).empty()) --at;
  return at;
}

// Returns whether anything changed.
bool SetEntry(IniText& text, const std::string& section, const std::string& key, const std::string& value) {
  std::vector<std::string>& lines = text.lines;
  const std::optional<SectionSpan> span = FindSection(lines, section);
  if (!span) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + Trim(section) + "]");
    lines.push_back(Trim(key) + "=" + value);
    return true;
  }
  if (const std::optional<size_t> line = FindKey(lines, *span, key)) {
    const std::string updated = ParseLine(lines[*line]).name + "=" + value;
    if (lines[*line] == updated) return false;
    lines[*line] = updated;
    return true;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(lines, *span)), Trim(key) + "=" + value);
  return true;
}

bool RemoveEntry(IniText& text, const std::string& section, const std::string& key) {
  const std::optional<SectionSpan> span = FindSection(text.lines, section);
  if (!span) return false;
  const std::optional<size_t> line = FindKey(text.lines, *span, key);
  if (!line) return false;
  text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(*line));
  return true;
}

bool RemoveSection(IniText& text, const std::string& section) {
  const std::optional<SectionSpan> span = FindSection(text.lines, section);
  if (!span) return false;
  text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                   text.lines.begin() + static_cast<std::ptrdiff_t>(span->end));
  return true;
}

// --- replacing the file -------------------------------------------------------

// The system path of the file to replace: the existing one whatever the case
// of the path, and the file a symbolic link points to rather than the link.
std::string FileToReplace(const std::string& path) {
  std::string resolved = NativePath(ResolveCaseInsensitive(path));
  struct stat info;
  if (lstat(resolved.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = realpath(resolved.c_str(), nullptr)) {
      resolved = real;
      free(real);
    }
  }
  return resolved;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file beside `target` (same folder, so that renaming it over
// the target is a single step), created with the usual permissions.
int CreateTempBeside(const std::string& target, std::string* temp_path) {
  static unsigned counter = 0;
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp_path = folder + "/." + name + "." + std::to_string(getpid()) + "." + std::to_string(++counter) + ".tmp";
    int fd = open(temp_path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return IoResultFromErrno(errno, true);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return kIoOk;
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes `bytes` to a temporary file, flushes it to the disk and renames it
// over `target`; the old file keeps its permissions and owner.
int ReplaceFile(const std::string& target, const std::string& bytes) {
  std::string temp_path;
  int fd = CreateTempBeside(target, &temp_path);
  if (fd < 0) return errno == ENOENT ? kIoPathNotFound : IoResultFromErrno(errno, true);
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed to hand the file to its owner: it stays ours, and the
      // settings are written all the same.
    }
  }
  int result = WriteAll(fd, bytes);
  if (result == kIoOk && fsync(fd) != 0) result = IoResultFromErrno(errno, true);
  if (close(fd) != 0 && result == kIoOk) result = IoResultFromErrno(errno, true);
  if (result == kIoOk && rename(temp_path.c_str(), target.c_str()) != 0) result = IoResultFromErrno(errno, true);
  if (result != kIoOk) {
    unlink(temp_path.c_str());
    return result;
  }
  SyncFolder(FolderOf(target));
  return kIoOk;
}

// Two's-complement wrap of a 32-bit unsigned number into an int.
int WrapToInt(uint32_t value) {
  return value <= INT32_MAX ? static_cast<int>(value) : static_cast<int>(static_cast<int64_t>(value) - (int64_t{1} << 32));
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

int ParseProfileInt(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  uint32_t base = 10;
  if (at + 1 < text.size() && text[at] == '0') {
    switch (text[at + 1]) {
      case 'x': case 'X': base = 16; break;
      case 'o': case 'O': base = 8; break;
      case 'b': case 'B': base = 2; break;
      default: break;
    }
    if (base != 10) at += 2;
  }
  uint32_t value = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at]);
    if (digit >= static_cast<int>(base)) break;
    value = value * base + static_cast<uint32_t>(digit);
  }
  return WrapToInt(negative ? 0u - value : value);
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& default_value, const std::string& path) {
  if (std::optional<std::string> value = FindValue(section, key, path)) return *value;
  const size_t last = default_value.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : default_value.substr(0, last + 1);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int default_value,
                         const std::string& path) {
  const std::optional<std::string> value = FindValue(section, key, path);
  if (!value || value->empty()) return default_value;
  return ParseProfileInt(*value);
}

int WritePrivateProfileString(const std::string& section, const std::optional<std::string>& key,
                              const std::optional<std::string>& value, const std::string& path) {
  if (!IsWritableSection(section) || (key && !IsWritableKey(*key)) || (key && value && HasLineBreak(*value))) {
    return kIoInvalidData;
  }
  const std::string target = FileToReplace(path);
  IniText text;
  const int loaded = LoadIniText(target, &text);
  if (loaded != kIoOk && loaded != kIoFileNotFound) return loaded;
  bool changed = false;
  if (!key) {
    changed = RemoveSection(text, section);
  } else if (!value) {
    changed = RemoveEntry(text, section, *key);
  } else {
    changed = SetEntry(text, section, *key, *value);
  }
  return changed ? ReplaceFile(target, Serialize(text)) : kIoOk;
}

}  // namespace platform
