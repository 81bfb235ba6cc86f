#include "engine/internal/packed_copy.h"

#include <unistd.h>

#include <array>
#include <string>
#include <utility>

#include "engine/internal/header_commit.h"
#include "engine/internal/hooks.h"
#include "engine/internal/pack_marker.h"
#include "engine/internal/record_block_reader.h"
#include "engine/internal/record_io.h"
#include "platform/io_result.h"
#include "platform/native_path.h"
#include "support/disk_space.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/path_names.h"

namespace engine {

namespace {

// Records are read as a record read names itself in its failures.
constexpr const char* kReadRoutine = "GetDbfRecord";

// What the work area holds of the header, put back when the pack fails.
struct SavedHeader {
  int32_t record_count;
  std::array<uint8_t, kPrologSize> header;
  HeaderState header_state;
};

// The new file while it is filled, open in this process alone.
struct PackedCopy {
  platform::File file;
  std::string path;
};

std::string PackingDetail(const WorkArea& area) { return "Error packing " + area.name; }

// Records a failed I/O result; true when there was one.
bool Failed(int result, const std::string& detail) {
  if (result == platform::kIoOk) return false;
  support::SetError(static_cast<uint16_t>(result), detail);
  return true;
}

// The copy holds at most the header, every record but one and the marker.
bool EnoughSpaceForCopy(const WorkArea& area) {
  const uint64_t needed_kb = (RecordOffset(area, area.record_count) + 1 + 1023) / 1024;
  const uint32_t free_kb = support::DiskFreeKB(area.file.Path());
  if (free_kb >= needed_kb) return true;
  support::SetError(support::kInsufficientDiskSpace, "Available disk space: " + std::to_string(free_kb) +
                                                         " KBytes;needed: " + std::to_string(needed_kb) +
                                                         " KBytes [Pack]");
  return false;
}

// The copy takes the table file's mode, so that it is held as the table was
// from the moment it has the table's name.
// A table open for reading only is not rewritten: the pack fails as a write
// through that open would.
bool CreateCopy(const WorkArea& area, PackedCopy& copy) {
  if ((area.file.Mode() & 0x03) == platform::kAccessRead) {
    support::SetError(platform::kIoAccessDenied, PackingDetail(area));
    return false;
  }
  copy.path = TemporaryNameOf(area.file.Path());
  return !Failed(copy.file.Create(copy.path, area.file.Mode()), PackingDetail(area));
}

// Everything before the first record, as the table holds it: the header
// rewrite later changes only the date and the count.
bool CopyHeader(WorkArea& area, PackedCopy& copy) {
  std::string header(RecordOffset(area, 1), '\0');
  size_t got = 0;
  int result = area.file.ReadAt(0, header.data(), header.size(), &got);
  if (result == platform::kIoOk && got < header.size()) result = support::kUnexpectedEnd;
  if (Failed(result, "File:  " + area.name + "  [" + kReadRoutine + "]")) return false;
  return !Failed(copy.file.WriteAt(0, header.data(), header.size()), PackingDetail(area));
}

// Writes the records not marked deleted after the copy's header, exactly as
// stored (no translation: a round trip between the code pages would change
// characters they do not share), in their order, a block at a time. The
// number kept, or -1 after a recorded failure.
int32_t CopyKeptRecords(WorkArea& area, PackedCopy& copy) {
  RecordBlockReader reader(area, 1, area.record_count, kReadRoutine, ReadRoutine::kSkip);
  std::string kept_records;
  kept_records.reserve(RecordBlockReader::kBlockSize);
  int32_t kept = 0;
  while (reader.Next()) {
    const RecordBlock& block = reader.Block();
    kept_records.clear();
    for (size_t i = 0; i < block.count; ++i) {
      if (!block.Deleted(i)) kept_records.append(block.Record(i));
    }
    const int result = copy.file.WriteAt(RecordOffset(area, kept + 1), kept_records.data(), kept_records.size());
    if (Failed(result, "File:  " + area.name + " [Replace/Append/PutDbfRecord]")) return -1;
    kept += static_cast<int32_t>(kept_records.size() / area.record_length);
  }
  return support::ErrorCode() == 0 ? kept : -1;
}

// The header with today's date and the new count, and the end-of-file marker,
// as a commit writes them to a table.
bool CommitCopy(WorkArea& area, PackedCopy& copy, int32_t kept) {
  area.record_count = kept;
  int result = RewriteHeader(area, copy.file);
  if (result == platform::kIoOk) result = WriteEndOfFileMarker(area, copy.file);
  return !Failed(result, PackingDetail(area));
}

// The memo half: a new memo file beside the old one, and the copy's records
// pointing into it. Nothing to do for a table without memo file.
bool PackMemoFile(WorkArea& area, PackedCopy& copy, int32_t kept, PackedFiles& files) {
  const auto pack_memo = Hooks().memo.PackMemofile;
  if (!area.has_memo || pack_memo == nullptr || area.memo_file == nullptr) return true;
  PendingRename memo;
  if (!pack_memo(area, copy.file, kept, memo)) return false;
  files.renames.push_back(memo);
  return true;
}

// Both new files go to disk before the marker names them.
bool FlushCopy(WorkArea& area, PackedCopy& copy, PackedFiles& files) {
  support::FlushFile(copy.file);
  if (support::ErrorCode() != 0) return false;
  uint64_t size = 0;
  if (Failed(copy.file.Size(&size), PackingDetail(area))) return false;
  files.renames.push_back({copy.path, area.file.Path(), size});
  return true;
}

// Removes a copy that this pack created, while it still holds it, so that
// no other program can have opened it meanwhile; and the new memo file.
void Discard(PackedCopy& copy, const PackedFiles& files) {
  for (const PendingRename& rename : files.renames) {
    if (rename.temporary != copy.path) ::unlink(platform::NativePath(rename.temporary).c_str());
  }
  if (!copy.file.IsOpen()) return;
  ::unlink(platform::NativePath(copy.file.Path()).c_str());
  copy.file.Close();
}

// The memo file is closed while its new one takes its name, and opened again.
int RenameMemoFile(WorkArea& area, const PendingRename& memo) {
  const MemoHooks& hooks = Hooks().memo;
  if (hooks.CloseMemofile != nullptr) hooks.CloseMemofile(area);
  const int result = RenameInFolder(memo.temporary, memo.target);
  support::ClearErrorCode();
  if (hooks.OpenMemofile != nullptr) hooks.OpenMemofile(area, support::RemoveExtension(area.path));
  return result;
}

enum class Renamed { kAll, kNone, kSome };

// The renames the marker names, in its order: the memo file, then the table.
// A pack cut off between them is finished by the next open.
Renamed PutFilesInPlace(WorkArea& area, PackedCopy& copy, const PackedFiles& files) {
  for (size_t i = 0; i + 1 < files.renames.size(); ++i) {
    const int result = RenameMemoFile(area, files.renames[i]);
    if (result == platform::kIoOk) continue;
    Failed(result, PackingDetail(area));
    return Renamed::kNone;
  }
  if (Failed(copy.file.TakePlaceOf(area.file), PackingDetail(area))) {
    return files.renames.size() > 1 ? Renamed::kSome : Renamed::kNone;
  }
  area.file = std::move(copy.file);
  return Renamed::kAll;
}

}  // namespace

int32_t FirstDeletedRecord(WorkArea& area) {
  RecordBlockReader reader(area, 1, area.record_count, kReadRoutine, ReadRoutine::kSkip);
  while (reader.Next()) {
    const RecordBlock& block = reader.Block();
    for (size_t i = 0; i < block.count; ++i) {
      if (block.Deleted(i)) return block.Number(i);
    }
  }
  return support::ErrorCode() == 0 ? 0 : -1;
}

bool ReplaceWithPackedCopy(WorkArea& area, PackedFiles& files) {
  files = PackedFiles{};
  if (!EnoughSpaceForCopy(area)) return false;
  const SavedHeader before{area.record_count, area.header, area.header_state};
  PackedCopy copy;
  int32_t kept = -1;
  const bool written = CreateCopy(area, copy) && CopyHeader(area, copy) &&
                       (kept = CopyKeptRecords(area, copy)) >= 0 && CommitCopy(area, copy, kept) &&
                       PackMemoFile(area, copy, kept, files) && FlushCopy(area, copy, files);
  Renamed renamed = Renamed::kNone;
  if (written && !Failed(WritePackMarker(area.file.Path(), files.renames), PackingDetail(area))) {
    files.marker_written = true;
    renamed = PutFilesInPlace(area, copy, files);
    if (renamed == Renamed::kAll) {
      area.header_state = kHeaderClean;
      return true;
    }
  }
  // Before the first rename everything is taken back; after it the marker
  // stays, for the next open to finish the pack.
  if (renamed == Renamed::kNone) {
    Discard(copy, files);
    if (files.marker_written) RemovePackMarker(area.file.Path());
    files.marker_written = false;
  }
  area.record_count = before.record_count;
  area.header = before.header;
  area.header_state = before.header_state;
  return false;
}

}  // namespace engine
