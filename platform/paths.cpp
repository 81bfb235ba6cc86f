#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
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

// The entry of `folder` whose name equals `name` without regard to case.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(NativePath(folder.empty() ? "/" : folder).c_str());
  if (dir == nullptr) return {};
  const std::string wanted = AnsiUpper(name);
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir)) {
    // A name the ANSI code page cannot spell is out of the engine's reach.
    std::optional<std::string> candidate = AnsiFromNative(entry->d_name);
    if (candidate && AnsiUpper(*candidate) == wanted) matches.push_back(std::move(*candidate));
  }
  closedir(dir);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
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

}  // namespace platform
