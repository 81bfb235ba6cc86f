#include "memo/memo_text_file.h"

#include <memory>
#include <string>

#include "engine/internal/work_areas.h"
#include "memo/memo_errors.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "support/errors.h"
#include "support/file_ops.h"

namespace memo {

namespace {

constexpr uint16_t kReadFailed = 100;
constexpr uint16_t kWriteFailed = 101;
constexpr size_t kDeliveredLineLimit = 253;
constexpr size_t kWrittenLineLimit = 254;

struct TextState {
  size_t next_line = 0;
  int32_t old_block = 0;
};

TextState& StateOf(engine::TextFile& file) { return *static_cast<TextState*>(file.state.get()); }

// Runs `step` with the text's own work area current.
template <typename Step>
bool InOwnArea(engine::TextFile& file, Step step) {
  const uint8_t saved = engine::CurrentArea();
  engine::MakeAreaCurrent(file.work_area);
  const bool done = step();
  engine::MakeAreaCurrent(saved);
  return done;
}

// Moves whole lines out of the pending text: a line ends at 13 or 141
// followed by 10; text without an end is cut at 254 characters.
void TakeFinishedLines(MemoLines& buffer) {
  std::string& pending = buffer.pending;
  size_t start = 0;
  for (size_t i = 0; i + 1 < pending.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(pending[i]);
    if ((byte != 13 && byte != 141) || pending[i + 1] != '\n') continue;
    buffer.lines.push_back(pending.substr(start, i - start));
    buffer.marks.push_back(byte);
    start = ++i + 1;
  }
  pending.erase(0, start);
  while (pending.size() > kWrittenLineLimit) {
    buffer.lines.push_back(pending.substr(0, kWrittenLineLimit));
    buffer.marks.push_back(0);
    pending.erase(0, kWrittenLineLimit);
  }
}

bool OpenText(engine::TextFile& file, engine::TextFileMode mode) {
  TextState& state = StateOf(file);
  state.next_line = 0;
  MemoLines& buffer = LineBuffer();
  if (mode == engine::TextFileMode::kOutput) {
    buffer.lines.clear();
    buffer.marks.clear();
    buffer.pending.clear();
    state.old_block = *file.block;
    *file.block = 0;
    file.mode = mode;
    return true;
  }
  const bool read = InOwnArea(file, [&] { return GetMemo(*file.block); });
  if (!read) {
    support::Errors().ErrorCode = kReadFailed;
    return false;
  }
  file.mode = mode;
  return true;
}

bool ReadLine(engine::TextFile& file, std::string& line) {
  TextState& state = StateOf(file);
  const MemoLines& buffer = LineBuffer();
  if (file.mode != engine::TextFileMode::kInput || state.next_line >= buffer.lines.size()) return false;
  line = buffer.lines[state.next_line++].substr(0, kDeliveredLineLimit);
  return true;
}

bool WriteText(engine::TextFile& file, const std::string& text) {
  if (file.mode != engine::TextFileMode::kOutput) return false;
  MemoLines& buffer = LineBuffer();
  buffer.pending += text;
  TakeFinishedLines(buffer);
  return true;
}

bool CloseText(engine::TextFile& file) {
  const engine::TextFileMode mode = file.mode;
  file.mode = engine::TextFileMode::kClosed;
  if (mode != engine::TextFileMode::kOutput) return true;
  TextState& state = StateOf(file);
  return InOwnArea(file, [&] {
    const int32_t block = EditMemoCloseMemo(state.old_block);
    MemoLines& buffer = LineBuffer();
    buffer.lines.clear();
    buffer.marks.clear();
    buffer.pending.clear();
    if (support::ErrorCode() != 0) {
      support::Errors().ErrorCode = kWriteFailed;
      return false;
    }
    *file.block = block;
    if (Settings().FlushAfterTextWrite) support::FlushFile(CurrentDescriptor()->file);
    return true;
  });
}

}  // namespace

void AssignMemo(engine::TextFile& file, int32_t* block) {
  file = engine::TextFile{};
  if (CheckMemo("AssignMemo")) return;
  file.work_area = engine::CurrentArea();
  file.block = block;
  file.open = &OpenText;
  file.read_line = &ReadLine;
  file.write = &WriteText;
  file.close = &CloseText;
  file.state = std::make_shared<TextState>();
}

}  // namespace memo
