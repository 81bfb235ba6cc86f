/*
 * Erases, dates and flushes files on top of platform::File and the directory search. Erasing and
 * flushing report failures through the engine's error state, while date queries leave their result
 * in LastOsResult. EraseFiles sends a plain name to EraseOne and a pattern through a search that
 * calls EraseOne for each entry found.
 */
#include "support/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/file_stamp.h"
#include "platform/io_result.h"
#include "platform/native_path.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/file_search.h"
#include "support/file_state.h"
#include "support/path_names.h"

namespace support {

namespace {

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

void EraseMatchingFiles(const std::string& pattern) {
  const PathParts parts = SplitPath(FullPath(pattern));
  SearchRecord record;
  // Attributes 0 keeps hidden, system and folder entries out of the erase.
  int step = FindFirstEntry(parts.directory + parts.name + parts.extension, 0, record);
  SetErrorCode(static_cast<uint16_t>(step));
  unsigned failures = 0;
  while (step == platform::kIoOk) {
    // A file that cannot be erased is counted and the loop goes on, so one locked file does not
    // keep the others from being erased.
    if (EraseOne(record.Folder + record.Name) != platform::kIoOk) ++failures;
    step = FindNextEntry(record);
  }
  FindCloseEntry(record);
  // Comes after the search is closed because SetError may throw or halt. Its code 5 replaces the 0
  // that the successful first step left in ErrorCode.
  if (failures > 0) SetError(kFileAccessDenied, "Could not erase " + std::to_string(failures) + " files like " + pattern);
}

}  // namespace

void FileDateOf(const platform::File& file, uint32_t& stamp) {
  struct stat info;
  if (fstat(file.Descriptor(), &info) != 0) {
    stamp = 0;
    FileHelpers().LastOsResult = platform::IoResultFromErrno(errno);
    return;
  }
  stamp = platform::PackFileStamp(info.st_mtime);
  FileHelpers().LastOsResult = 0;
}

bool FileDatedToday(const std::string& path) {
  if (!FileExists(path)) return false;
  platform::File file;
  if (file.Open(path, platform::kModeReadOnlyShared) != platform::kIoOk) return false;
  uint32_t stamp = 0;
  FileDateOf(file, stamp);
  // Tells a failed query apart from a real stamp, and is read before the file is closed.
  const bool dated = LastOsResult() == 0;
  // Close stands first in the condition so that it runs even when the date query failed.
  if (file.Close() != platform::kIoOk || !dated) return false;
  const platform::FileStampParts written = platform::UnpackFileStamp(stamp);
  const platform::CalendarDate today = platform::Today();
  return written.year == today.year && written.month == today.month && written.day == today.day;
}

int EraseOne(const std::string& path) {
  platform::File file;
  const int opened = file.Open(path, platform::kAccessRead | platform::kShareExclusive);
  if (opened != platform::kIoOk) return opened;
  const bool unlinked = ::unlink(platform::NativePath(file.Path()).c_str()) == 0;
  // errno is converted before Close, whose own system calls could overwrite it. The result of
  // Close is not passed on; the caller gets the erase's.
  const int erased = unlinked ? platform::kIoOk : platform::IoResultFromErrno(errno);
  file.Close();
  return erased;
}

void EraseFiles(const std::string& name_or_pattern) {
  ClearErrorCode();
  if (HasWildcard(name_or_pattern)) {
    EraseMatchingFiles(name_or_pattern);
    return;
  }
  const int result = EraseOne(name_or_pattern);
  if (result != platform::kIoOk) SetError(static_cast<uint16_t>(result), "Error erasing " + name_or_pattern);
}

// Success does not clear ErrorCode, so a code from an earlier operation stays pending.
void FlushFile(platform::File& file) {
  const int result = file.Flush();
  if (result != platform::kIoOk) SetError(static_cast<uint16_t>(result), "Unable to flush file [FlushFile]");
}

}  // namespace support
