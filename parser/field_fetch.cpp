/*
 * Turns a field number, a type letter and a work area into one value on the evaluator's stack.
 * FetchField finds the table and the field, hands what cannot be read to PushBlank, and otherwise
 * converts the bytes of the record buffer by type. Memos take a longer path: ReadMemo follows the
 * stored block number through the memo hooks and writes straight into the free part of the working
 * pool, after which FetchField commits the length.
 */
#include "parser/field_fetch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/internal/hooks.h"
#include "engine/internal/text_file.h"
#include "engine/internal/work_area.h"
#include "engine/internal/work_areas.h"
#include "parser/date_values.h"
#include "parser/number_text.h"
#include "parser/opcodes.h"
#include "support/numbers.h"

namespace parser {

namespace {

engine::WorkArea* AreaFor(int32_t area) {
  // The range is tested before the cast to 8 bits, where area 257 would turn into slot 1.
  if (area < 1 || area > engine::kSlotCount) return nullptr;
  return engine::AreaInSlot(static_cast<uint8_t>(area));
}

// The memo's lines joined without line ends, as much as fits `capacity`
// bytes with the NUL. No text reader, or no memo, gives the empty text.
size_t ReadMemo(engine::WorkArea& area, int32_t block, char* out, size_t capacity) {
  const engine::MemoHooks& memo = engine::Hooks().memo;
  if (block == 0 || memo.AssignMemo == nullptr || capacity == 0) return 0;
  engine::TextFile text;
  if (!memo.AssignMemo(area, text, &block)) return 0;
  if (text.open == nullptr || !text.open(text, engine::TextFileMode::kInput)) return 0;
  size_t length = 0;
  std::string line;
  // One byte stays free for the NUL: with a capacity of 10 at most 9 bytes are copied, and a line
  // that does not fit is cut.
  while (length + 1 < capacity && text.read_line != nullptr && text.read_line(text, line)) {
    const size_t n = std::min({line.size(), kMaxTextLength, capacity - 1 - length});
    std::memcpy(out + length, line.data(), n);
    length += n;
  }
  if (text.close != nullptr) text.close(text);
  return length;
}

bool PushBlank(WorkStack& stack, char type, const engine::FieldEntry* field) {
  switch (type) {
    case 'C': {
      char blanks[256];  // a field is at most 255 characters
      const size_t n = field == nullptr ? 0 : field->length;
      std::memset(blanks, ' ', n);
      return stack.PushText(blanks, n);
    }
    case 'N': stack.PushNumber(0); return true;
    case 'L': stack.PushLogical(false); return true;
    case 'D': stack.PushDate(kEmptyDate); return true;
    default: stack.CommitMemo(0); return true;
  }
}

}  // namespace

bool FetchField(WorkStack& stack, char type, int32_t number, int32_t area) {
  engine::WorkArea* table = AreaFor(area);
  const engine::FieldEntry* field = nullptr;
  if (table != nullptr && number >= 1 && static_cast<size_t>(number) <= table->fields.size()) {
    field = &table->fields[static_cast<size_t>(number) - 1];
  }
  // A field that would reach past the record buffer also counts as blank, so the reads below stay
  // inside the buffer.
  if (field == nullptr || table->record_count <= 0 ||
      static_cast<size_t>(field->offset) + field->length > table->record.size()) {
    return PushBlank(stack, type, field);
  }
  const char* bytes = table->record.data() + field->offset;
  const std::string_view stored(bytes, field->length);
  switch (type) {
    // A NUL ends the text early, but padding blanks stay: ABC in a blank-padded field of 10 gives
    // length 10.
    case 'C': return stack.PushText(bytes, strnlen(bytes, field->length));
    case 'N': stack.PushNumber(ReadDecimalPrefix(stored)); return true;
    case 'L': {
      const char c = field->length > 0 ? bytes[0] : ' ';
      stack.PushLogical(c == 'Y' || c == 'y' || c == 'T' || c == 't');
      return true;
    }
    case 'D': stack.PushDate(SortableToJulian(stored)); return true;
    default: {
      // The field holds the memo's block number as text; block 0 means no memo and gives length 0.
      const int32_t block = support::TextToInteger(stored);
      stack.CommitMemo(ReadMemo(*table, block, stack.MemoStart(), stack.PoolFree()));
      return true;
    }
  }
}

}  // namespace parser
