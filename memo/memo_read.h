// Reading one memo: where it lies, its whole text, and GetMemo, which splits it
// into the memo line buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "memo/memo_descriptor.h"
#include "memo/memo_errors.h"

namespace memo {

// Whether a memo's bytes may come from the memo file's read-ahead window
// (read_ahead.h): only for reads of the table's own memos without a lock
// held; `lasting` when no other program can write the file.
struct WindowUse {
  bool enabled = false;
  bool lasting = false;
};

// Where a memo's text lies in its file.
struct MemoSpan {
  uint64_t data_start = 0;
  int64_t length = -1;  // -1: the text ends at the first byte 26 (or the file's end)
  int32_t header_size = 0;
  std::string head;  // the first bytes from data_start, already read
  // The text must end with byte 26 before any zero byte and the file's end:
  // a memo without block header in a dBASE IV memo file.
  bool needs_end = false;
  WindowUse window;  // how the rest of the text is read
};

// Finds the memo at `block` (its absolute value): a FoxPro file always has a
// block header; otherwise 255, 255, 8, 0 marks the dBASE IV layout and
// anything else the dBASE III layout. Records 1003 through `failure` when the
// block lies outside the file or the header's length reaches past its end
// (and ReadSpanText does when a dBASE III layout memo in a dBASE IV memo
// file has no end byte before a zero byte or the file's end).
bool LocateMemo(MemoDescriptor& memo, int64_t block, MemoSpan& span, const ReadFailure& failure,
                WindowUse window = {});

// The memo's text as stored, read in chunks of `chunk` bytes; a dBASE III
// layout ends at the first 26 (or 0 too, when `stop_at_zero`). Each chunk
// passes through `translation` when one is given. Records 30 through
// `failure` on a failed read. LastReadCount() takes the number of chunk reads.
bool ReadSpanText(MemoDescriptor& memo, MemoSpan span, size_t chunk, bool stop_at_zero,
                  engine::TranslationRoutine translation, std::string& text, const ReadFailure& failure);

// The whole stored text of the memo of `area` at `block` (0: empty), through
// the table's read translation routine. False after a recorded error (1019
// without memo file; 1003 or 30 with memo name + " Record # " + record +
// " [GetMemo]").
bool ReadMemoText(engine::WorkArea& area, int32_t block, std::string& text);
// The same for the current work area (215 when no table is open there).
bool ReadMemoText(int32_t block, std::string& text);

// The memo line buffer: lines and their end marks (13 hard, 141 soft, 0 a line
// wrapped because it was too long).
struct MemoLines {
  std::vector<std::string> lines;
  std::vector<uint8_t> marks;
  std::string pending;  // text written through a memo text file, not yet a line
};

MemoLines& LineBuffer();

// Splits a text into the line buffer (emptied first): lines end at 13 or 141
// (a 10 right after it is skipped); a line that reaches the line limit breaks
// after its last blank, or at the limit when it has none. At most `max_lines`
// lines are kept (0: no limit besides the maximum-lines setting).
void SplitIntoLines(const std::string& text, uint8_t max_lines);

// The line limit: the memo width when the width switch is on, else 253.
size_t LineLimit();

// Reads the memo of `area` at `block` into the line buffer. Block 0 gives an
// empty buffer. False after a recorded error.
bool GetMemo(engine::WorkArea& area, int32_t block, uint8_t max_lines = 0);

// Detail of reading failures: memo name + " Record # " + the current record
// of `area` + " [routine]".
std::string RecordDetail(const engine::WorkArea& area, const MemoDescriptor& memo, const std::string& routine);

}  // namespace memo
