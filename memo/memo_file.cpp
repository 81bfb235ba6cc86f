#include "memo/memo_file.h"

#include <memory>

#include "engine/pack.h"
#include "engine/settings.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "memo/memo_lock.h"
#include "platform/ansi_case.h"
#include "platform/io_result.h"
#include "support/errors.h"
#include "support/path_names.h"

namespace memo {

namespace {

constexpr uint8_t kVisualFoxProVersion = 0x30;

// Read-write; shared with other programs unless the table is this program's alone.
uint8_t MemoOpenMode(const engine::WorkArea& area) {
  if (area.forced_mode) return *area.forced_mode;
  const bool shared = !area.exclusive || engine::Reopening().Reopened;
  return shared ? platform::kModeShared : platform::kModeExclusive;
}

// The memo file of the table whose path without extension is given, named
// for messages as the file is called on disk, else in the case of the table's
// name as given (its extension gives the memo's extension its case). The
// engine's own path is upper-cased; naming a file that does not exist under
// that spelling would send the user looking for the wrong file.
std::string MemoFileNameShown(const engine::WorkArea& area, const std::string& table_path_without_extension) {
  const std::string& given = area.name.empty() ? area.path : area.name;
  const bool same_table = platform::AnsiUpper(support::RemoveExtension(given)) ==
                          platform::AnsiUpper(table_path_without_extension);
  const std::string table = same_table ? given : table_path_without_extension + support::SplitPath(area.path).extension;
  return support::WithNameOnDisk(MemoFileName(table, area.version_byte()));
}

}  // namespace

std::string MemoFileName(const std::string& table_path, uint8_t version_byte) {
  const bool foxpro = version_byte == kStyleFoxPro || version_byte == kVisualFoxProVersion;
  const std::string extension = foxpro ? "FPT" : "DBT";
  if (support::SplitPath(table_path).extension.empty()) return support::DefaultExtension(table_path, extension);
  return support::CompanionPath(table_path, extension);
}

bool OpenMemofile(engine::WorkArea& area, const std::string& table_path_without_extension) {
  support::ClearErrorCode();
  const std::string name = MemoFileNameShown(area, table_path_without_extension);
  if (MemoDescriptor* open = DescriptorOf(area)) {
    MemoError(*open, kMemoAlreadyOpen, name + " [USE]");
    return false;
  }
  auto memo = std::make_shared<MemoDescriptor>();
  memo->file_name = name;
  memo->style = Settings().DefaultMemoStyle;
  memo->block_size = Settings().DefaultBlockSize;
  if (const int result = memo->file.Open(name, MemoOpenMode(area)); result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "Memo file not found: " + name + " [USE]");
    return false;
  }
  memo->style = GetMemoType(area);
  memo->block_size = DeclaredBlockSize(memo->file, memo->style, Settings().DefaultBlockSize);
  if (!UsableBlockSize(memo->style, memo->block_size)) {
    support::SetError(kInvalidData,
                      "Invalid memo block size " + std::to_string(memo->block_size) + ": " + name + " [USE]");
    return false;
  }
  area.memo_file = std::move(memo);
  return true;
}

bool CloseMemofile(engine::WorkArea& area) {
  support::ClearErrorCode();
  MemoDescriptor* memo = DescriptorOf(area);
  if (memo == nullptr) return true;
  ReleaseMemoLock(*memo);
  const std::string name = memo->file_name;
  const int result = memo->file.Close();
  area.memo_file.reset();
  if (result == platform::kIoOk) return true;
  support::SetError(static_cast<uint16_t>(result), name + " [CloseMemofile]");
  return false;
}

}  // namespace memo
