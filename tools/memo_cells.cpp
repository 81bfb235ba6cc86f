#include "tools/memo_cells.h"

#include "engine/hooks.h"
#include "support/errors.h"
#include "support/oem.h"

namespace tools {

std::optional<std::string> ReadMemoCell(const engine::WorkArea& area, int32_t block) {
  std::string text;
  const engine::MemoHooks& memo = engine::Hooks().memo;
  if (block == 0 || memo.ReadMemoText == nullptr) return text;
  if (!memo.ReadMemoText(block, text)) return std::nullopt;
  return area.oem ? support::OemToAnsiStr(text) : text;
}

int32_t AddMemoCell(const engine::WorkArea& area, const std::string& text) {
  const engine::MemoHooks& memo = engine::Hooks().memo;
  if (memo.AddMemo == nullptr) return 0;
  return memo.AddMemo(area.oem ? support::AnsiToOemStr(text) : text);
}

void LeaveMemoFilesClosed() { engine::Hooks().memo = engine::MemoHooks{}; }

}  // namespace tools
