#include "support/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/io_result.h"
#include "platform/native_path.h"
#include "platform/temp_folder.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/path_names.h"

namespace support {

namespace {

constexpr unsigned kNameCount = 0xFFFF;  // nnnn runs through 0001 to FFFF

// Where this process starts looking: different for processes that start at
// the same moment, and moving on between calls.
unsigned FirstNumberToTry() {
  static unsigned next = [] {
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned>(now.tv_nsec / 1000) ^ (static_cast<unsigned>(getpid()) * 2654435761u);
  }();
  return next++;
}

std::string NameFor(unsigned number) {
  char name[16];
  std::snprintf(name, sizeof name, "VXP%04X.TMP", number);
  return name;
}

uint16_t CreateFailure(int err) {
  // A missing folder is reported as the folder's absence, not the file's.
  return static_cast<uint16_t>(err == ENOENT ? platform::kIoPathNotFound : platform::IoResultFromErrno(err, true));
}

std::string Fail(uint16_t code) {
  SetError(code, "Error requesting unique file name [UniqueFilename]");
  return {};
}

}  // namespace

std::string UniqueFilename() {
  std::string folder = FullPath(platform::TemporaryFolder());
  if (folder.back() != '/') folder.push_back('/');
  const std::string native_folder = platform::NativePath(folder);
  const unsigned start = FirstNumberToTry();
  for (unsigned tried = 0; tried < kNameCount; ++tried) {
    const unsigned number = (start + tried) % kNameCount + 1;
    const std::string name = NameFor(number);
    const int fd = ::open((native_folder + name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return folder + name;
    }
    if (errno != EEXIST) return Fail(CreateFailure(errno));
  }
  return Fail(kFileExists);
}

}  // namespace support
