#include "index/index_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/io_result.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "support/path_names.h"

namespace mdx {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename last through a power cut. It cannot be taken back, so a
// failure here is not reported.
void FlushFolder(const std::string& path) {
  const int folder = ::open(platform::NativePath(FolderOf(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  ::close(folder);
}

}  // namespace

std::string ReplacementName(const std::string& path) { return support::CompanionPath(path, "MD$"); }

int PutInPlace(platform::File& written, platform::File& old, const std::string& path) {
  if (old.IsOpen()) return written.TakePlaceOf(old);
  // No old file: the new one only gets its name.
  const std::string target = platform::ResolveCaseInsensitive(path);
  if (std::rename(platform::NativePath(written.Path()).c_str(), platform::NativePath(target).c_str()) != 0) {
    return platform::IoResultFromErrno(errno, true);
  }
  FlushFolder(target);
  return platform::kIoOk;
}

}  // namespace mdx
