/*
 * Connects the memo code to the table engine, which reaches it through the function pointers in
 * Hooks().memo. MemoStartup first puts the shared settings, line buffer and read counter into
 * their initial state and then fills the hooks; MemoShutdown clears the hooks alone.
 */
#include "memo/memo_startup.h"

#include "engine/internal/hooks.h"
#include "engine/internal/memo_create.h"
#include "memo/memo_copy.h"
#include "memo/memo_file.h"
#include "memo/memo_lock.h"
#include "memo/memo_pack.h"
#include "memo/memo_read.h"
#include "memo/memo_text_file.h"
#include "memo/memo_write.h"
#include "support/errors.h"

namespace memo {

namespace {

constexpr uint16_t kChunkSize = 512;

// The two adapters fix CopyMemo's last argument, since the hooks have no parameter for it.
int32_t CopyMemoAppended(engine::WorkArea& target, engine::WorkArea& source, int32_t source_block) {
  return CopyMemo(target, source, source_block, false);
}

int32_t CopyMemoSamePosition(engine::WorkArea& target, engine::WorkArea& source, int32_t source_block) {
  return CopyMemo(target, source, source_block, true);
}

// The default style decides both the name's extension and the file's layout. The result is read
// from the error code, so that must be clear beforehand.
bool CreateMemofile(const std::string& table_name) {
  const MemoSettings& settings = Settings();
  engine::CreateEmptyMemoFile(MemoFileName(table_name, settings.DefaultMemoStyle), settings.DefaultMemoStyle,
                              settings.DefaultBlockSize, "CreateMemofile");
  return support::ErrorCode() == 0;
}

}  // namespace

void MemoStartup() {
  ResetSettings();
  // Set after the reset, so that this value is the one that stays.
  Settings().ChunkSize = kChunkSize;
  MemoLines& lines = LineBuffer();
  lines = MemoLines{};
  LastReadCount() = 0;
  engine::MemoHooks& hooks = engine::Hooks().memo;
  hooks.AssignMemo = &AssignMemo;
  hooks.PackMemofile = &PackMemofile;
  hooks.OpenMemofile = &OpenMemofile;
  hooks.CloseMemofile = &CloseMemofile;
  hooks.CopyMemoAppended = &CopyMemoAppended;
  hooks.CopyMemoSamePosition = &CopyMemoSamePosition;
  hooks.CreateMemofile = &CreateMemofile;
  hooks.AddMemo = &AddMemo;
  // ReadMemoText is overloaded; the hook's type selects the version.
  hooks.ReadMemoText = &ReadMemoText;
}

void MemoShutdown() { engine::Hooks().memo = engine::MemoHooks{}; }

}  // namespace memo
