#include "engine/internal/pack_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/path_names.h"

namespace engine {

namespace {

constexpr std::string_view kFirstLine = "Tomekeep pack\n";
constexpr std::string_view kEndWord = "end\t";
// A marker names two or three files; anything much larger is not ours.
constexpr size_t kLargestMarker = 16 * 1024;

// FNV-1a over the marker's lines before its last: a torn or half-written
// marker does not match it.
uint32_t Checksum(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

std::string NameOnly(const std::string& path) {
  const support::PathParts parts = support::SplitPath(path);
  return parts.name + parts.extension;
}

std::string FolderOf(const std::string& path) { return support::SplitPath(path).directory; }

std::string Native(const std::string& path) { return platform::NativePath(platform::ResolveCaseInsensitive(path)); }

// The size of the regular file at `path`, or false when there is none.
bool SizeOf(const std::string& path, uint64_t& size) {
  struct stat info;
  if (::stat(Native(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

void FlushFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) folder = ".";
  const int fd = ::open(platform::NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Removes a file while this process holds it alone, so that a file another
// program has open (of whatever name) is never taken from it.
void RemoveIfThere(const std::string& path) {
  uint64_t size = 0;
  if (!SizeOf(path, size)) return;
  platform::File held;
  if (held.Open(path, platform::kModeExclusive) != platform::kIoOk) return;
  ::unlink(platform::NativePath(held.Path()).c_str());
}

std::string MarkerText(const std::vector<PendingRename>& renames) {
  std::string text(kFirstLine);
  for (const PendingRename& rename : renames) {
    text += NameOnly(rename.temporary) + "\t" + NameOnly(rename.target) + "\t" + std::to_string(rename.size) + "\n";
  }
  return text + std::string(kEndWord) + Hex(Checksum(text)) + "\n";
}

// The renames a marker names, with full paths in the table's folder; false
// for a marker that was not written whole.
bool ParseMarker(const std::string& text, const std::string& folder, std::vector<PendingRename>& renames) {
  const size_t end_line = text.rfind(kEndWord);
  if (end_line == std::string::npos || text.compare(0, kFirstLine.size(), kFirstLine) != 0) return false;
  const std::string body = text.substr(0, end_line);
  if (text.substr(end_line) != std::string(kEndWord) + Hex(Checksum(body)) + "\n") return false;
  size_t at = kFirstLine.size();
  while (at < body.size()) {
    const size_t line_end = body.find('\n', at);
    const size_t tab1 = body.find('\t', at);
    const size_t tab2 = tab1 == std::string::npos ? tab1 : body.find('\t', tab1 + 1);
    if (line_end == std::string::npos || tab2 == std::string::npos || tab2 > line_end) return false;
    PendingRename rename;
    rename.temporary = folder + body.substr(at, tab1 - at);
    rename.target = folder + body.substr(tab1 + 1, tab2 - tab1 - 1);
    rename.size = std::stoull(body.substr(tab2 + 1, line_end - tab2 - 1));
    renames.push_back(rename);
    at = line_end + 1;
  }
  return !renames.empty();
}

bool ReadMarker(const platform::File& marker, std::string& text) {
  uint64_t size = 0;
  if (marker.Size(&size) != platform::kIoOk || size > kLargestMarker) return false;
  text.assign(size, '\0');
  size_t got = 0;
  return marker.ReadAt(0, text.data(), text.size(), &got) == platform::kIoOk && got == size;
}

// The temporaries any pack of the table may have left: its own and its memo
// file's in either memo layout.
std::vector<std::string> TemporariesOf(const std::string& table_path) {
  return {TemporaryNameOf(table_path), TemporaryNameOf(support::CompanionPath(table_path, "DBT")),
          TemporaryNameOf(support::CompanionPath(table_path, "FPT"))};
}

// A pack that had not begun its renames is taken back: nothing in place has
// changed, so removing what it wrote beside the table is all there is to do.
PackRecovery RollBack(const std::string& table_path, const std::vector<PendingRename>& named) {
  for (const std::string& temporary : TemporariesOf(table_path)) RemoveIfThere(temporary);
  for (const PendingRename& rename : named) RemoveIfThere(rename.temporary);
  RemovePackMarker(table_path);
  return PackRecovery::kRolledBack;
}

PackRecovery RollForward(const std::vector<PendingRename>& renames) {
  for (const PendingRename& rename : renames) {
    uint64_t size = 0;
    if (!SizeOf(rename.temporary, size)) continue;  // renamed before the pack stopped
    if (const int result = RenameInFolder(rename.temporary, rename.target); result != platform::kIoOk) {
      support::SetError(static_cast<uint16_t>(result),
                        "Cannot finish the interrupted pack: " + rename.temporary + " [USE]");
      return PackRecovery::kFailed;
    }
  }
  return PackRecovery::kRolledForward;
}

// Each temporary the marker names is there whole, or gone (renamed already).
// A temporary of another size (which a flushed pack never leaves) can only be
// taken back while none is renamed yet.
PackRecovery Settle(const std::string& table_path, const std::vector<PendingRename>& renames) {
  bool any_renamed = false;
  bool any_damaged = false;
  for (const PendingRename& rename : renames) {
    uint64_t size = 0;
    if (!SizeOf(rename.temporary, size)) {
      any_renamed = true;
    } else if (size != rename.size) {
      any_damaged = true;
    }
  }
  if (!any_damaged) return RollForward(renames);
  if (!any_renamed) return RollBack(table_path, renames);
  support::SetError(support::kInvalidData, "Cannot finish the interrupted pack: " + PackMarkerOf(table_path) + " [USE]");
  return PackRecovery::kFailed;
}

}  // namespace

std::string TemporaryNameOf(const std::string& path) {
  const support::PathParts parts = support::SplitPath(path);
  if (parts.extension.size() < 2) return parts.directory + parts.name + ".$";
  return parts.directory + parts.name + ".$" + parts.extension.substr(2);
}

std::string PackMarkerOf(const std::string& table_path) { return support::CompanionPath(table_path, "PK$"); }

int WritePackMarker(const std::string& table_path, const std::vector<PendingRename>& renames) {
  const std::string text = MarkerText(renames);
  platform::File marker;
  int result = marker.Create(PackMarkerOf(table_path), platform::kModeExclusive);
  if (result == platform::kIoOk) result = marker.WriteAt(0, text.data(), text.size());
  if (result == platform::kIoOk) result = marker.Flush();
  const int closed = marker.Close();
  if (result == platform::kIoOk) result = closed;
  if (result == platform::kIoOk) FlushFolder(table_path);
  return result;
}

void RemovePackMarker(const std::string& table_path) {
  const std::string marker = PackMarkerOf(table_path);
  uint64_t size = 0;
  if (!SizeOf(marker, size)) return;
  ::unlink(Native(marker).c_str());
  FlushFolder(table_path);
}

int RenameInFolder(const std::string& from, const std::string& to) {
  if (::rename(Native(from).c_str(), Native(to).c_str()) != 0) return platform::IoResultFromErrno(errno, true);
  FlushFolder(to);
  return platform::kIoOk;
}

PackRecovery FinishInterruptedPack(const std::string& table_path) {
  if (!FindPackLeftovers(table_path).marker) return PackRecovery::kNone;
  const std::string marker_path = PackMarkerOf(table_path);
  // The marker first, then the table: a pack that still runs holds the
  // table, and another open settling the same pack holds the marker.
  platform::File marker;
  if (marker.Open(marker_path, platform::kModeExclusive) != platform::kIoOk) return PackRecovery::kBusy;
  platform::File table;
  const int opened = table.Open(table_path, platform::kModeExclusive);
  if (opened != platform::kIoOk && opened != platform::kIoFileNotFound) return PackRecovery::kBusy;
  std::string text;
  std::vector<PendingRename> renames;
  if (!ReadMarker(marker, text) || !ParseMarker(text, FolderOf(marker.Path()), renames)) {
    return RollBack(table_path, renames);
  }
  return Settle(table_path, renames);
}

PackLeftovers FindPackLeftovers(const std::string& table_path) {
  std::vector<std::string> names{NameOnly(PackMarkerOf(table_path))};
  for (const std::string& temporary : TemporariesOf(table_path)) names.push_back(NameOnly(temporary));
  const std::string folder = FolderOf(table_path);
  std::vector<std::string> found =
      platform::FindInFolderIgnoringCase(platform::ResolveCaseInsensitive(folder.empty() ? "." : folder), names);
  PackLeftovers leftovers;
  leftovers.marker = !found.front().empty();
  for (size_t i = 1; i < found.size(); ++i) {
    if (!found[i].empty()) leftovers.temporaries.push_back(std::move(found[i]));
  }
  return leftovers;
}

void RemovePackTemporaries(const PackLeftovers& leftovers) {
  for (const std::string& temporary : leftovers.temporaries) RemoveIfThere(temporary);
}

bool IndexRebuildAfterPack(const std::string& table_path) {
  const std::string marker_path = PackMarkerOf(table_path);
  if (!platform::FileExists(marker_path)) return false;
  platform::File marker;
  if (marker.Open(marker_path, platform::kModeReadOnlyShared) != platform::kIoOk) return false;
  std::string text;
  std::vector<PendingRename> renames;
  if (!ReadMarker(marker, text) || !ParseMarker(text, FolderOf(marker.Path()), renames)) return false;
  for (const PendingRename& rename : renames) {
    uint64_t size = 0;
    if (SizeOf(rename.temporary, size)) return false;
  }
  return true;
}

}  // namespace engine
