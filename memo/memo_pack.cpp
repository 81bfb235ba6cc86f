#include "memo/memo_pack.h"

#include <cstdio>
#include <vector>

#include "engine/internal/memo_create.h"
#include "engine/internal/peek_poke.h"
#include "engine/internal/record_io.h"
#include "engine/internal/records.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "memo/memo_file.h"
#include "memo/memo_lock.h"
#include "memo/memo_read.h"
#include "platform/io_result.h"
#include "platform/native_path.h"
#include "support/disk_space.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/numbers.h"
#include "support/path_names.h"
#include "support/text.h"

namespace memo {

namespace {

constexpr const char* kPackRoutine = " [PackMemofile]";
constexpr size_t kBlockNumberWidth = 10;

// A record's memo reference that the pack changes.
struct NewReference {
  int32_t record;
  int field;
  std::string old_text;
  std::string new_text;
};

uint8_t VersionForStyle(uint8_t style) { return style == kStyleDbase7 ? kStyleDbase4 : style; }

// The new memo file, open in this process alone while it is filled.
struct PackTarget {
  MemoDescriptor memo;
  std::string path;
};

bool CreateTarget(const MemoDescriptor& old, PackTarget& target) {
  target.path = support::ForceExtension(old.file.Path(), "$$$");
  engine::CreateEmptyMemoFile(target.path, VersionForStyle(old.style), old.block_size, "PackMemofile");
  if (support::ErrorCode() != 0) return false;
  target.memo.file_name = old.file_name;
  target.memo.style = old.style;
  target.memo.block_size = old.block_size;
  if (const int result = target.memo.file.Open(target.path, platform::kModeExclusive); result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), target.path + kPackRoutine);
    return false;
  }
  return true;
}

// Appends one memo text to the new file in its layout; its block, or 0 after
// a recorded write failure (1005).
int32_t AppendToTarget(MemoDescriptor& memo, std::string text) {
  const uint64_t length = MemoFileLength(memo);
  const uint64_t start = AlignedEnd(memo, length);
  std::vector<char> image(start > length ? start - length : 0, '\0');
  if (memo.style == kStyleDbase3) {
    text.push_back(static_cast<char>(kMemoEndByte));
  } else {
    const auto header = GroupHeaderBytes(memo.style, static_cast<uint32_t>(text.size()));
    text.insert(text.begin(), header.begin(), header.end());
  }
  image.insert(image.end(), text.begin(), text.end());
  if (WriteBytes(memo, std::min(start, length), image.data(), image.size()) != platform::kIoOk) {
    MemoError(kMemoWriteError, memo.file_name + kPackRoutine);
    return 0;
  }
  return static_cast<int32_t>(start / memo.block_size);
}

std::string PackDetail(const MemoDescriptor& memo, int32_t block, int32_t record) {
  return memo.file_name + " Memo block # " + std::to_string(block) + " Record # " + std::to_string(record) +
         " [PackMemo]";
}

// Copies the memo of one record's field; false after a recorded failure.
bool PackMemo(engine::WorkArea& area, MemoDescriptor& old, PackTarget& target, int32_t record, int field,
              std::vector<NewReference>& references) {
  const std::string stored = engine::PeekField(area, field, record);
  if (support::ErrorCode() != 0) return false;
  const int32_t block = support::TextToInteger(support::TrimBlanks(stored));
  if (block == 0) return true;
  MemoSpan span;
  std::string text;
  const std::string detail = PackDetail(old, block, record);
  if (!LocateMemo(old, block, span, detail)) return false;
  if (!ReadSpanText(old, std::move(span), old.block_size, true, nullptr, text, detail)) return false;
  const int32_t new_block = AppendToTarget(target.memo, std::move(text));
  if (new_block == 0) return false;
  references.push_back({record, field, stored, support::IntToText(new_block, kBlockNumberWidth)});
  return true;
}

bool CopyAllMemos(engine::WorkArea& area, MemoDescriptor& old, PackTarget& target,
                  std::vector<NewReference>& references) {
  for (int32_t record = 1; record <= area.record_count; ++record) {
    for (int field = 1; field <= area.field_count(); ++field) {
      if (area.fields[field - 1].type != 'M') continue;
      if (!PackMemo(area, old, target, record, field, references)) return false;
    }
  }
  const uint64_t blocks = BlocksFor(MemoFileLength(target.memo), target.memo.block_size);
  if (!MainHeaderWrite(target.memo, static_cast<uint32_t>(blocks))) {
    support::SetError(kWriteFault, old.file_name + " [PackMemo]");
    return false;
  }
  support::FlushFile(target.memo.file);
  return support::ErrorCode() == 0;
}

// Writes the references; on a failure the ones written go back to their old
// text, so the records keep pointing into the old memo file.
bool WriteReferences(const std::vector<NewReference>& references) {
  for (size_t i = 0; i < references.size(); ++i) {
    engine::Poke(references[i].new_text, references[i].field, references[i].record);
    if (support::ErrorCode() == 0) continue;
    const uint16_t code = support::ErrorCode();
    const std::string detail = support::TakeErrorDetail();
    for (size_t j = 0; j < i; ++j) engine::Poke(references[j].old_text, references[j].field, references[j].record);
    support::SetError(code, detail);
    return false;
  }
  return true;
}

void Discard(PackTarget& target) {
  target.memo.file.Close();
  std::remove(platform::NativePath(target.path).c_str());
}

void ReloadCurrentRecord(engine::WorkArea& area) {
  if (area.current_record < 1 || area.current_record > area.record_count) return;
  engine::GetDbfRecord(area, area.current_record);
  if (support::ErrorCode() == 0) engine::FieldsFromRecord(area);
}

// Puts the filled file in the old one's place (one rename, so the memo file
// is never missing) and opens it again in the old one's mode.
void Replace(MemoDescriptor& old, PackTarget& target) {
  const std::string old_path = old.file.Path();
  const uint8_t mode = old.file.Mode();
  target.memo.file.Close();
  old.file.Close();
  if (std::rename(platform::NativePath(target.path).c_str(), platform::NativePath(old_path).c_str()) != 0) {
    std::remove(platform::NativePath(target.path).c_str());
  }
  if (const int result = old.file.Open(old_path, mode); result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "Memo file not found: " + old.file_name + kPackRoutine);
  }
}

}  // namespace

void PackMemofile() {
  support::ClearErrorCode();
  if (CheckMemo("PackMemofile")) return;
  engine::WorkArea& area = *CurrentTable();
  MemoDescriptor& old = *CurrentDescriptor();
  if (support::DiskFreeKB(old.file_name) < MemoFileLength(old) / 1024) {
    MemoError(kNoSpaceToPack, old.file_name + kPackRoutine);
    return;
  }
  PackTarget target;
  if (!CreateTarget(old, target)) return;
  std::vector<NewReference> references;
  if (!CopyAllMemos(area, old, target, references) || !WriteReferences(references)) {
    Discard(target);
    return;
  }
  Replace(old, target);
  if (support::ErrorCode() == 0) ReloadCurrentRecord(area);
}

}  // namespace memo
