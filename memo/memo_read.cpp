#include "memo/memo_read.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/internal/work_areas.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "memo/memo_lock.h"
#include "platform/io_result.h"

namespace memo {

namespace {

constexpr size_t kDefaultLineLimit = 253;
constexpr uint8_t kHardReturn = 13;
constexpr uint8_t kSoftReturn = 141;
constexpr uint8_t kLineFeed = 10;
// Bytes read at a memo's block at first: its header and most whole memos.
constexpr size_t kFirstRead = 4096;

// Length of the text in `chunk` before its end byte, or npos when it has none.
size_t EndInChunk(const char* chunk, size_t count, bool stop_at_zero) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = static_cast<uint8_t>(chunk[i]);
    if (byte == kMemoEndByte || (stop_at_zero && byte == 0)) return i;
  }
  return std::string::npos;
}

// The memo file's header is rewritten by every write; it never comes from
// the window.
constexpr uint64_t kHeaderBytes = 512;

// Reads memo bytes through the window when `window` allows it.
int ReadMemoBytes(MemoDescriptor& memo, WindowUse window, uint64_t offset, char* out, size_t count, size_t* got) {
  if (!window.enabled || offset < std::max<uint64_t>(kHeaderBytes, memo.block_size)) {
    return memo.file.ReadAt(offset, out, count, got);
  }
  return memo.read_ahead.Read(memo.file, offset, out, count, got, window.lasting);
}

void StoreLine(MemoLines& buffer, std::string line, uint8_t mark) {
  buffer.lines.push_back(std::move(line));
  buffer.marks.push_back(mark);
}

}  // namespace

std::string RecordDetail(const engine::WorkArea& area, const MemoDescriptor& memo, const std::string& routine) {
  return memo.file_name + " Record # " + std::to_string(area.current_record) + " [" + routine + "]";
}

bool LocateMemo(MemoDescriptor& memo, int64_t block, MemoSpan& span, const ReadFailure& failure, WindowUse window) {
  const uint64_t start = BlockOffset(memo, block);
  // One read brings the block header and, for most memos, the whole text;
  // the file's length is asked only when that read does not settle where
  // the memo ends.
  std::string bytes(kFirstRead, '\0');
  size_t got = 0;
  const int result =
      start == 0 ? int{platform::kIoOk} : ReadMemoBytes(memo, window, start, bytes.data(), bytes.size(), &got);
  if (result != platform::kIoOk || got < 2) {  // a block at or beyond the file's last byte
    MemoError(failure, result != platform::kIoOk ? kReadFault : kInvalidMemoAddress);
    return false;
  }
  bytes.resize(got);
  GroupHeader header;
  header.got = std::min(got, kGroupHeaderSize);
  std::copy_n(bytes.begin(), header.got, header.bytes.begin());
  span = MemoSpan{};
  span.window = window;
  span.data_start = start;
  if (memo.style == kStyleFoxPro || header.IsDbase4()) {
    if (header.got < kGroupHeaderSize) {
      MemoError(failure, kInvalidMemoAddress);
      return false;
    }
    const uint64_t text_length = memo.style == kStyleFoxPro ? header.FoxProLength()
                                                           : uint64_t{header.Dbase4Length()} - kGroupHeaderSize;
    const bool too_short = memo.style != kStyleFoxPro && header.Dbase4Length() < kGroupHeaderSize;
    span.header_size = kGroupHeaderSize;
    span.data_start = start + kGroupHeaderSize;
    const bool within_read = kGroupHeaderSize + text_length <= got;
    if (too_short || (!within_read && span.data_start + text_length > MemoFileLength(memo))) {
      MemoError(failure, kInvalidMemoAddress);
      return false;
    }
    span.length = static_cast<int64_t>(text_length);
    bytes.erase(0, kGroupHeaderSize);
    if (bytes.size() > text_length) bytes.resize(static_cast<size_t>(text_length));
  }
  span.needs_end = span.header_size == 0 && (memo.style == kStyleDbase4 || memo.style == kStyleDbase7);
  span.head = std::move(bytes);
  return true;
}

bool ReadSpanText(MemoDescriptor& memo, MemoSpan span, size_t chunk, bool stop_at_zero,
                  engine::TranslationRoutine translation, std::string& text, const ReadFailure& failure) {
  const uint64_t end = span.length >= 0 ? span.data_start + static_cast<uint64_t>(span.length)
                                        : std::numeric_limits<uint64_t>::max();
  text = std::move(span.head);
  // The rest is read at once when the length is known, else in growing
  // steps until the end byte turns up.
  size_t step = std::max<size_t>(chunk, 4096);
  for (size_t before = 0;; step *= 2) {
    if (translation != nullptr) {
      for (size_t piece = before; piece < text.size(); piece += chunk) {
        translation(text.data() + piece, std::min(chunk, text.size() - piece));
      }
    }
    if (span.length < 0) {
      const size_t stop = EndInChunk(text.data() + before, text.size() - before, stop_at_zero || span.needs_end);
      if (stop != std::string::npos) {
        if (span.needs_end && static_cast<uint8_t>(text[before + stop]) != kMemoEndByte) break;
        text.resize(before + stop);
        span.needs_end = false;
        break;
      }
    }
    const uint64_t at = span.data_start + text.size();
    if (at >= end) break;
    const size_t wanted = static_cast<size_t>(span.length >= 0 ? end - at : std::min<uint64_t>(step, end - at));
    before = text.size();
    text.resize(before + wanted);
    size_t got = 0;
    const int result = ReadMemoBytes(memo, span.window, at, text.data() + before, wanted, &got);
    text.resize(before + got);
    if (result != platform::kIoOk || (got < wanted && span.length >= 0)) {
      MemoError(failure, kReadFault);
      return false;
    }
    if (got == 0) break;
  }
  // A memo without block header in a dBASE IV memo file ends with its end
  // byte; one that runs into padding or to the file's end instead is not a
  // memo at all (a block in the middle of another memo's text).
  if (span.needs_end) {
    MemoError(failure, kInvalidMemoAddress);
    return false;
  }
  LastReadCount() = static_cast<uint32_t>(BlocksFor(text.size() + span.header_size, memo.block_size));
  return true;
}

bool ReadMemoText(engine::WorkArea& area, int32_t block, std::string& text) {
  text.clear();
  if (block == 0) return true;
  if (CheckMemo(area, "GetMemo")) return false;
  MemoDescriptor& memo = *DescriptorOf(area);
  const ReadFailure failure{memo, RecordDetail(area, memo, "GetMemo")};
  // A reader holding a lock reads the file itself; see read_ahead.h.
  const WindowUse window{area.lock_state == engine::kNoLocks && !memo.locked, area.exclusive};
  if (!window.enabled) memo.read_ahead.Forget();
  MemoSpan span;
  if (!LocateMemo(memo, block, span, failure, window)) return false;
  const size_t chunk = area.read_translation != nullptr ? Settings().ChunkSize : memo.block_size;
  return ReadSpanText(memo, std::move(span), chunk, false, area.read_translation, text, failure);
}

bool ReadMemoText(int32_t block, std::string& text) {
  if (engine::WorkArea* area = engine::CurrentWorkArea()) return ReadMemoText(*area, block, text);
  text.clear();
  if (block == 0) return true;
  NoDatabaseInUse("GetMemo");
  return false;
}

MemoLines& LineBuffer() {
  static MemoLines buffer;
  return buffer;
}

size_t LineLimit() {
  const MemoSettings& settings = Settings();
  return settings.MemoWidthOn && settings.MemoWidth > 0 ? settings.MemoWidth : kDefaultLineLimit;
}

void SplitIntoLines(const std::string& text, uint8_t max_lines) {
  MemoLines& buffer = LineBuffer();
  buffer.lines.clear();
  buffer.marks.clear();
  const size_t limit = LineLimit();
  const size_t most = max_lines == 0 ? Settings().MaxLines : std::min<size_t>(max_lines, Settings().MaxLines);
  std::string line;
  for (size_t i = 0; i < text.size() && buffer.lines.size() < most; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte == kHardReturn || byte == kSoftReturn) {
      StoreLine(buffer, std::move(line), byte);
      line.clear();
      if (i + 1 < text.size() && text[i + 1] == kLineFeed) ++i;
      continue;
    }
    line.push_back(text[i]);
    if (line.size() < limit) continue;
    const size_t blank = line.rfind(' ');
    const size_t cut = blank == std::string::npos || blank + 1 == line.size() ? line.size() : blank + 1;
    std::string rest = line.substr(cut);
    line.resize(cut);
    StoreLine(buffer, std::move(line), 0);
    line = std::move(rest);
  }
  if (!line.empty() && buffer.lines.size() < most) StoreLine(buffer, std::move(line), 0);
}

bool GetMemo(engine::WorkArea& area, int32_t block, uint8_t max_lines) {
  MemoLines& buffer = LineBuffer();
  buffer.lines.clear();
  buffer.marks.clear();
  std::string text;
  if (!ReadMemoText(area, block, text)) return false;
  SplitIntoLines(text, max_lines);
  return true;
}

}  // namespace memo
