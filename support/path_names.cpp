/*
 * Takes path strings apart and rebuilds them, and finds how names are spelled on disk. SplitPath
 * loses nothing: its three parts joined give the input again, so the other string functions only
 * leave out or swap a part. WithNameOnDisk and ShortPath let the platform resolve the case and
 * then test that the result exists, because the resolver returns a path even when nothing matches.
 * On failure the first gives back its input and the second an empty text.
 */
#include "support/path_names.h"

#include <sys/stat.h>

#include <cctype>

#include "platform/native_path.h"
#include "platform/paths.h"
#include "support/text.h"

namespace support {

namespace {

bool EntryExists(const std::string& path) {
  // Any stat failure counts as absence, including a folder that may not be searched or a link
  // whose target is gone.
  struct stat info;
  return stat(platform::NativePath(path).c_str(), &info) == 0;
}

}  // namespace

PathParts SplitPath(const std::string& path) {
  PathParts parts;
  const size_t slash = path.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  parts.directory = path.substr(0, name_start);
  const size_t dot = path.rfind('.');
  // A dot in a folder name does not count: in "data.old/books" the dot is at 4 and the name starts
  // at 9, so there is no extension.
  const bool has_extension = dot != std::string::npos && dot >= name_start;
  const size_t name_end = has_extension ? dot : path.size();
  parts.name = path.substr(name_start, name_end - name_start);
  if (has_extension) parts.extension = path.substr(dot);
  return parts;
}

std::string RemoveExtension(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return parts.directory + parts.name;
}

std::string ForceExtension(const std::string& path, const std::string& extension) {
  return RemoveExtension(path) + "." + extension;
}

std::string CompanionPath(const std::string& table_path, const std::string& extension) {
  const std::string model = SplitPath(table_path).extension;
  std::string result = extension;
  int last_case = 0;  // -1 lower, 1 upper, 0 none seen yet
  for (size_t i = 0; i < result.size(); ++i) {
    // model[0] is the dot: letter i of the new extension follows model[i + 1].
    const char shape = i + 1 < model.size() ? model[i + 1] : '\0';
    // Digits and the '\0' used past the end are neither case, so last_case carries on: ".DB" with
    // "dbt" gives "DBT", the final T following the B.
    if (std::islower(static_cast<unsigned char>(shape))) last_case = -1;
    if (std::isupper(static_cast<unsigned char>(shape))) last_case = 1;
    // The ctype functions are undefined for negative values, which a plain char may hold.
    const auto letter = static_cast<unsigned char>(result[i]);
    if (last_case < 0) result[i] = static_cast<char>(std::tolower(letter));
    if (last_case > 0) result[i] = static_cast<char>(std::toupper(letter));
  }
  return RemoveExtension(table_path) + "." + result;
}

std::string WithNameOnDisk(const std::string& path) {
  const std::string resolved = platform::ResolveCaseInsensitive(path);
  if (!EntryExists(resolved)) return path;
  const PathParts given = SplitPath(path);
  const PathParts found = SplitPath(resolved);
  // Only the last component takes its spelling from disk; the caller's folder text, relative or
  // not, is kept.
  return given.directory + found.name + found.extension;
}

std::string DefaultExtension(const std::string& path, const std::string& extension) {
  const PathParts parts = SplitPath(path);
  if (!parts.extension.empty()) return path;
  // Blanks left in place would end up before the dot, inside the new file name.
  return parts.directory + TrimTrailing(parts.name) + "." + extension;
}

std::string FullPath(const std::string& path) { return platform::ExpandFullPath(path); }

std::string NameAndExtension(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return parts.name + parts.extension;
}

std::string NameOnly(const std::string& path) { return SplitPath(path).name; }

std::string ShortPath(const std::string& path) {
  const std::string trimmed = TrimTrailing(path);
  if (trimmed.empty()) return {};
  // Components that exist nowhere are kept as written by the resolver; the
  // existence test of the whole resolved path catches any of them.
  const std::string resolved = platform::ResolveCaseInsensitive(trimmed);
  return EntryExists(resolved) ? resolved : std::string();
}

}  // namespace support
