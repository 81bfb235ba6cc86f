/*
 * Walks a table's records in number order, reading them in blocks, and hands the key of each
 * record that passes the FOR test to a callback. Each record is placed in the work area first,
 * because the key source evaluates against that area. The walk stops at the first failure, and the
 * area's former position returns on every way out.
 */
#include "index/record_keys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/internal/record_io.h"
#include "support/errors.h"

namespace mdx {

namespace {

// Records are read through half of a 65512-byte buffer.
constexpr size_t kReadBuffer = 65512 / 2;

// The record the table stood on, put back when the walk ends.
class SavedPosition {
 public:
  explicit SavedPosition(engine::WorkArea& area)
      : area_(area), record_(area.record), current_(area.current_record), eof_(area.eof), bof_(area.bof) {}
  ~SavedPosition() {
    area_.record = record_;
    area_.current_record = current_;
    area_.eof = eof_;
    area_.bof = bof_;
  }
  SavedPosition(const SavedPosition&) = delete;
  SavedPosition& operator=(const SavedPosition&) = delete;

 private:
  engine::WorkArea& area_;
  std::string record_;
  int32_t current_;
  bool eof_, bof_;
};

// Reads records `first` on into `block`, as many as fit; the count read.
int32_t ReadRecordBlock(engine::WorkArea& area, int32_t first, std::vector<char>& block) {
  // Records of 100 bytes come 327 at a time; a record longer than the buffer is still read, one by
  // one.
  const int32_t per_block = std::max<int32_t>(static_cast<int32_t>(kReadBuffer / area.record_length), 1);
  const int32_t count = std::min(per_block, area.record_count - first + 1);
  block.resize(static_cast<size_t>(count) * area.record_length);
  size_t got = 0;
  const int result = area.file.ReadAt(engine::RecordOffset(area, first), block.data(), block.size(), &got);
  if (result != 0 || got != block.size()) {
    support::SetError(static_cast<uint16_t>(result != 0 ? result : 100), " [MakeIndex]");
    return 0;
  }
  return count;
}

}  // namespace

bool ForEachRecordKey(engine::WorkArea& area, uint16_t key_length, KeySource& keys,
                      const std::function<bool(uint32_t record, const uint8_t* key)>& each,
                      const std::function<void()>& tick, int32_t from) {
  SavedPosition saved(area);
  std::vector<uint8_t> key(key_length);
  std::vector<char> block;
  // A start below 1 becomes 1; an empty table skips the loop.
  for (int32_t first = std::max(from, 1); first <= area.record_count;) {
    const int32_t count = ReadRecordBlock(area, first, block);
    if (count == 0) return false;
    for (int32_t i = 0; i < count; ++i) {
      area.record.assign(block.data() + static_cast<size_t>(i) * area.record_length, area.record_length);
      engine::TranslateAfterRead(area);
      area.current_record = first + i;
      // Called for records the FOR test rejects too, so it follows the records read, not the keys
      // made.
      if (tick) tick();
      if (!keys.PassesFor(area)) continue;
      keys.MakeKey(area, key_length, key.data());
      // The error test comes first so that a key whose evaluation failed never reaches the
      // callback.
      if (support::ErrorCode() != 0 || !each(static_cast<uint32_t>(first + i), key.data())) return false;
    }
    first += count;
  }
  // Catches an error left by a FOR test that rejected the last records; one pending from before
  // the call also gives false.
  return support::ErrorCode() == 0;
}

}  // namespace mdx
