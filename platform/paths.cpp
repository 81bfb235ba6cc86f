#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ansi_case.h"
#include "platform/native_path.h"

namespace platform {

namespace {

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The current folder in engine text; nothing when the system cannot tell it
// (it was removed, or a folder above it may not be read) or its name holds a
// character the ANSI code page lacks.
std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return AnsiFromNative(buffer.data());
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(NativePath(path).c_str(), &info) == 0;
}

// The components of a path with "." left out and each ".." taking away the
// component before it. Above the root ".." means the root; at the start of a
// relative path it stays.
std::vector<std::string> FoldedComponents(const std::string& path, bool relative) {
  std::vector<std::string> kept;
  for (const std::string& part : SplitComponents(path)) {
    if (part == ".") continue;
    if (part == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (part != ".." || relative) {
      kept.push_back(part);
    }
  }
  return kept;
}

// Components put together again; a trailing separator of the path as given
// marks a folder and stays.
std::string JoinedPath(const std::vector<std::string>& parts, bool relative, const std::string& given) {
  std::string result;
  for (const std::string& part : parts) {
    if (!relative || !result.empty()) result += '/';
    result += part;
  }
  if (result.empty()) result.push_back(relative ? '.' : '/');
  if (given.ends_with('/') && !result.ends_with('/')) result += '/';
  return result;
}

// For each of `names`, the entry of `folder` whose name equals it without
// regard to case: the entry of exactly that name, else the first match in
// name order; empty where nothing matches. One pass over the folder.
std::vector<std::string> FindEntriesIgnoringCase(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> found(names.size());
  DIR* dir = opendir(NativePath(folder.empty() ? "/" : folder).c_str());
  if (dir == nullptr) return found;
  std::vector<std::string> wanted;
  for (const std::string& name : names) wanted.push_back(AnsiUpper(name));
  while (dirent* entry = readdir(dir)) {
    // A name the ANSI code page cannot spell is out of the engine's reach.
    std::optional<std::string> candidate = AnsiFromNative(entry->d_name);
    if (!candidate) continue;
    const std::string upper = AnsiUpper(*candidate);
    for (size_t i = 0; i < names.size(); ++i) {
      if (upper != wanted[i] || found[i] == names[i]) continue;
      if (*candidate == names[i] || found[i].empty() || *candidate < found[i]) found[i] = *candidate;
    }
  }
  closedir(dir);
  return found;
}

// The entry of `folder` whose name equals `name` without regard to case.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
  return FindEntriesIgnoringCase(folder, {name}).front();
}

// A plain path (no "." or ".." and no empty component) whose folder exists
// as named: only its last name can differ in case, and one look into the
// folder settles it. Most paths the engine resolves are of this kind, such as
// the companion files it looks for beside a table. Nothing for other paths.
std::optional<std::string> ResolvedInExactFolder(const std::string& path) {
  if (path.back() == '/') return std::nullopt;
  for (size_t start = path[0] == '/' ? 1 : 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view part(path.data() + start, slash - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = slash + 1;
  }
  const size_t last_slash = path.rfind('/');
  const std::string folder = last_slash == std::string::npos ? "." : path.substr(0, last_slash == 0 ? 1 : last_slash);
  const std::string name = last_slash == std::string::npos ? path : path.substr(last_slash + 1);
  if (!Exists(folder)) return std::nullopt;
  const std::string match = FindEntryIgnoringCase(folder, name);
  return path.substr(0, last_slash == std::string::npos ? 0 : last_slash + 1) + (match.empty() ? name : match);
}

}  // namespace

std::string ExpandFullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return JoinedPath(FoldedComponents(path, false), false, path);
  if (std::optional<std::string> current = CurrentDirectory()) {
    return JoinedPath(FoldedComponents(*current + "/" + path, false), false, path);
  }
  // Without a current folder that engine text can name, a relative path stays
  // relative: it still names the right file for the system.
  return JoinedPath(FoldedComponents(path, true), true, path);
}

std::string ResolveCaseInsensitive(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  if (std::optional<std::string> resolved = ResolvedInExactFolder(path)) return *resolved;
  const bool absolute = path[0] == '/';
  std::string resolved = absolute ? "" : ".";
  std::string result;
  bool still_resolving = true;
  for (const std::string& part : SplitComponents(path)) {
    std::string chosen = part;
    if (still_resolving && part != "." && part != "..") {
      const std::string exact = resolved + "/" + part;
      if (!Exists(exact)) {
        std::string match = FindEntryIgnoringCase(resolved.empty() ? "/" : resolved, part);
        if (match.empty()) {
          still_resolving = false;
        } else {
          chosen = match;
        }
      }
    }
    resolved += "/" + chosen;
    result += (result.empty() && !absolute) ? chosen : "/" + chosen;
  }
  if (path.size() > 1 && path.back() == '/') result += "/";
  return result;
}

std::vector<std::string> FindInFolderIgnoringCase(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> found = FindEntriesIgnoringCase(folder, names);
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  for (std::string& entry : found) {
    if (!entry.empty()) entry.insert(0, prefix);
  }
  return found;
}

}  // namespace platform
