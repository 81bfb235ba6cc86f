#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <vector>

#include "platform/ansi_case.h"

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

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr) return {};
  const std::string wanted = AnsiUpper(name);
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    if (AnsiUpper(candidate) == wanted) matches.push_back(candidate);
  }
  closedir(dir);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ExpandFullPath(const std::string& path) {
  std::string absolute = (!path.empty() && path[0] == '/') ? path : CurrentDirectory() + "/" + path;
  std::vector<std::string> kept;
  for (const std::string& part : SplitComponents(absolute)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string result;
  for (const std::string& part : kept) result += "/" + part;
  if (result.empty()) return "/";
  // A trailing separator marks a folder and stays.
  if (!path.empty() && path.back() == '/') result += "/";
  return result;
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
