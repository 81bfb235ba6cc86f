/*
 * Finds directory entries by name pattern and attributes. FindFirstEntry reads the whole folder at
 * once, keeps the matching names in the record and closes the folder; TakeNextEntry then looks
 * each name up on disk as it is asked for. Both search steps return through Finish, which copies
 * their result to LastOsResult.
 */
#include "support/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/ansi_case.h"
#include "platform/file_stamp.h"
#include "platform/io_result.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "support/file_state.h"
#include "support/path_names.h"

namespace support {

namespace {

// The bits that exclude an entry unless the caller asks for them. Read-only is not among them, so
// read-only files are found even with attributes 0.
constexpr int kSelectableAttributes = kAttrHidden | kAttrSysFile | kAttrVolumeId | kAttrDirectory;

// Walks both strings once and, on a mismatch, goes back to the last '*' and lets it take one more
// character. With "A*BC" and "ABXBC", the '*' first takes nothing, B matches but C fails on X; the
// '*' then grows to "BX" and the final BC matches. Case is not handled here, so the caller
// upper-cases both strings.
bool GlobMatches(const std::string& pattern, const std::string& name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string::npos;  // position of the last '*' seen in the pattern
  size_t star_name = 0;             // where in the name that '*' currently ends
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Folder 0x10, leading dot 0x02 and no owner write permission 0x01 add up, so a write-protected
// folder ".cfg" gives 0x13. The mode comes from stat, so a link is judged by its target.
int AttributesOf(const std::string& name, const struct stat& info) {
  int attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= kAttrDirectory;
  } else if (!S_ISREG(info.st_mode)) {
    attributes |= kAttrSysFile;
  }
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return attributes;
}

int Finish(int result) {
  FileHelpers().LastOsResult = result;
  return result;
}

// Fills the record with the next pending entry that still exists and has
// wanted attributes; false when none is left.
bool TakeNextEntry(SearchRecord& record) {
  while (!record.Pending.empty()) {
    std::string name = std::move(record.Pending.back());
    record.Pending.pop_back();
    struct stat info;
    if (stat(platform::NativePath(record.Folder + name).c_str(), &info) != 0) continue;  // gone, or a dangling link
    const int attributes = AttributesOf(name, info);
    // Skips an entry with a selectable bit that was not asked for. A hidden folder has 0x12; with
    // only folders wanted (0x10) the bit 0x02 is left over and it is passed by.
    if ((attributes & kSelectableAttributes & ~record.WantedAttributes) != 0) continue;
    // The record is filled only once an entry has passed, so when nothing is left it still
    // describes the previous entry.
    record.Name = std::move(name);
    record.Size = static_cast<uint64_t>(info.st_size);
    record.Time = platform::PackFileStamp(info.st_mtime);
    record.Attributes = attributes;
    return true;
  }
  return false;
}

}  // namespace

bool MatchesFilePattern(const std::string& pattern, const std::string& name) {
  const std::string wanted = platform::AnsiUpper(pattern);
  const std::string candidate = platform::AnsiUpper(name);
  const bool has_extension = candidate.find('.') != std::string::npos;
  // Drops the ".*" for names without a dot, so "REPORT.*" matches "REPORT" as well as
  // "REPORT.TXT".
  if (wanted.size() >= 2 && wanted.ends_with(".*") && !has_extension &&
      GlobMatches(wanted.substr(0, wanted.size() - 2), candidate)) {
    return true;
  }
  // Drops the final dot, so "REPORT." matches "REPORT" but not "REPORT.TXT". A pattern ending in
  // two dots is compared as it stands.
  if (wanted.size() >= 2 && wanted.back() == '.' && wanted[wanted.size() - 2] != '.') {
    return !has_extension && GlobMatches(wanted.substr(0, wanted.size() - 1), candidate);
  }
  return GlobMatches(wanted, candidate);
}

int FindFirstEntry(const std::string& pattern, int attributes, SearchRecord& record) {
  // Lets a record be used again: names left from an earlier search would otherwise mix with the
  // new ones.
  FindCloseEntry(record);
  const PathParts parts = SplitPath(pattern);
  const std::string name_pattern = parts.name + parts.extension;
  record.Folder = parts.directory.empty() ? std::string() : platform::ResolveCaseInsensitive(parts.directory);
  // Callers build the full path as Folder + Name, which needs the slash; an empty Folder stays
  // empty and gives a relative name.
  if (!record.Folder.empty() && record.Folder.back() != '/') record.Folder.push_back('/');
  record.WantedAttributes = attributes;

  DIR* folder = opendir(platform::NativePath(record.Folder.empty() ? "." : record.Folder).c_str());
  if (folder == nullptr) {
    const int result = platform::IoResultFromErrno(errno);
    // A missing folder arrives as "file not found" and is changed to 3, which leaves 2 to mean
    // that the folder was read but nothing matched.
    return Finish(result == platform::kIoFileNotFound ? platform::kIoPathNotFound : result);
  }
  while (const dirent* entry = readdir(folder)) {
    // A name the ANSI code page cannot spell is out of the engine's reach.
    std::optional<std::string> name = platform::AnsiFromNative(entry->d_name);
    if (!name || *name == "." || *name == "..") continue;
    // With an empty name pattern, as in a path ending with '/', nothing is collected and the
    // search answers 2.
    if (!name_pattern.empty() && MatchesFilePattern(name_pattern, *name)) record.Pending.push_back(std::move(*name));
  }
  closedir(folder);
  // Name order, kept reversed so that the next entry comes off the back.
  std::sort(record.Pending.begin(), record.Pending.end(), std::greater<>());
  return Finish(TakeNextEntry(record) ? platform::kIoOk : platform::kIoFileNotFound);
}

int FindNextEntry(SearchRecord& record) {
  return Finish(TakeNextEntry(record) ? platform::kIoOk : kNoMoreEntries);
}

// The folder was already closed by FindFirstEntry, so this only frees the names; the last entry's
// fields stay readable.
void FindCloseEntry(SearchRecord& record) {
  record.Pending.clear();
  record.Pending.shrink_to_fit();
}

}  // namespace support
