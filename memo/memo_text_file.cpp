#include "memo/memo_text_file.h"

#include <memory>
#include <string>

#include "engine/internal/work_areas.h"
#include "memo/memo_errors.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/file_ops.h"

namespace memo {

namespace {

constexpr size_t kDeliveredLineLimit = 253;
constexpr size_t kWrittenLineLimit = 254;
constexpr const char* kReadRoutine = "GetMemo";
constexpr const char* kWriteRoutine = "EditMemo/CloseMemo";

struct TextState {
  size_t next_line = 0;
  int32_t old_block = 0;
};

TextState& StateOf(engine::TextFile& file) { return *static_cast<TextState*>(file.state.get()); }

// The table of the work area the text is bound to; nullptr when it has been
// closed since.
engine::WorkArea* OwnArea(const engine::TextFile& file) { return engine::AreaInSlot(file.work_area); }

void EmptyLineBuffer() {
  MemoLines& buffer = LineBuffer();
  buffer.lines.clear();
  buffer.marks.clear();
  buffer.pending.clear();
}

// Reads the bound memo into the line buffer. With its table closed an empty
// memo still reads as empty and any other fails with 215.
bool ReadIntoLines(const engine::TextFile& file) {
  if (engine::WorkArea* area = OwnArea(file)) return GetMemo(*area, *file.block);
  LineBuffer().lines.clear();
  LineBuffer().marks.clear();
  if (*file.block == 0) return true;
  NoDatabaseInUse(kReadRoutine);
  return false;
}

// Writes the line buffer back as the bound memo and empties the buffer; the
// new block, 0 for an empty text or after a recorded error.
int32_t WriteLines(const engine::TextFile& file, int32_t old_block) {
  engine::WorkArea* area = OwnArea(file);
  const int32_t block = area != nullptr ? EditMemoCloseMemo(*area, old_block) : 0;
  if (area == nullptr) NoDatabaseInUse(kWriteRoutine);
  EmptyLineBuffer();
  return block;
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
  if (mode == engine::TextFileMode::kOutput) {
    EmptyLineBuffer();
    state.old_block = *file.block;
    *file.block = 0;
    file.mode = mode;
    return true;
  }
  if (!ReadIntoLines(file)) {
    support::SetErrorCode(support::kDiskReadError);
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
  const int32_t block = WriteLines(file, StateOf(file).old_block);
  if (support::ErrorCode() != 0) {
    support::SetErrorCode(support::kDiskWriteError);
    return false;
  }
  *file.block = block;
  if (Settings().FlushAfterTextWrite) support::FlushFile(DescriptorOf(*OwnArea(file))->file);
  return true;
}

}  // namespace

bool AssignMemo(engine::WorkArea& area, engine::TextFile& file, int32_t* block) {
  file = engine::TextFile{};
  if (CheckMemo(area, "AssignMemo")) return false;
  file.work_area = area.number;
  file.block = block;
  file.open = &OpenText;
  file.read_line = &ReadLine;
  file.write = &WriteText;
  file.close = &CloseText;
  file.state = std::make_shared<TextState>();
  return true;
}

}  // namespace memo
