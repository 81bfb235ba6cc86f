#include "index/tag_build.h"

#include <algorithm>
#include <vector>

#include "engine/record_io.h"
#include "index/build_progress.h"
#include "index/key_sorter.h"
#include "index/tree_writer.h"
#include "support/disk_space.h"
#include "support/errors.h"

namespace mdx {

namespace {

constexpr size_t kReadBuffer = 65512 / 2;
constexpr uint16_t kNoDiskSpace = 227;

// The record the table stood on, put back when the build ends.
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

// Free space for the items and every level of nodes, checked once the first
// block of records was read.
bool EnoughDiskSpace(const MdxFile& file, uint32_t records, const NodeLayout& layout) {
  uint64_t needed = static_cast<uint64_t>(records) * (layout.key_length + 4u) + kBlockSize;
  for (uint64_t nodes = records / layout.max_keys; nodes > 0; nodes /= layout.max_keys) {
    needed += nodes * kBlockSize;
    if (layout.max_keys < 2) break;
  }
  const uint32_t free_kb = support::DiskFreeKB(file.Name());
  if (free_kb >= needed / 1024) return true;
  support::SetError(kNoDiskSpace, "Available disk space: " + std::to_string(free_kb) + " KBytes;needed: " +
                                      std::to_string(needed / 1024) + " KBytes [MakeIndex]");
  return false;
}

// Reads records `first` on into `block`, as many as fit; the count read.
int32_t ReadRecordBlock(engine::WorkArea& area, int32_t first, std::vector<char>& block) {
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

// Makes every record current in turn and hands the keys of those that pass
// the FOR expression to the sorter.
bool CollectKeys(engine::WorkArea& area, const MdxFile& file, TagHeader& tag, KeySource& keys, KeySorter& sorter,
                 BuildProgress& progress) {
  const NodeLayout layout = tag.Layout();
  std::vector<uint8_t> key(layout.key_length);
  std::vector<char> block;
  for (int32_t first = 1; first <= area.record_count;) {
    const int32_t count = ReadRecordBlock(area, first, block);
    if (count == 0) return false;
    if (first == 1 && !EnoughDiskSpace(file, static_cast<uint32_t>(area.record_count), layout)) return false;
    for (int32_t i = 0; i < count; ++i) {
      area.record.assign(block.data() + static_cast<size_t>(i) * area.record_length, area.record_length);
      engine::TranslateAfterRead(area);
      area.current_record = first + i;
      progress.Tick();
      if (!keys.PassesFor(area)) continue;
      tag.SetForMatched(true);
      keys.MakeKey(area, layout.key_length, key.data());
      if (!sorter.Add(key.data(), static_cast<uint32_t>(first + i))) return false;
    }
    if (support::ErrorCode() != 0) return false;
    first += count;
  }
  return true;
}

}  // namespace

uint32_t BuildTagTree(engine::WorkArea& area, MdxFile& file, TagHeader& tag, KeySource& keys) {
  SavedPosition saved(area);
  const NodeLayout layout = tag.Layout();
  const KeyOrder order{tag.KeyType(), layout.key_length, tag.Descending()};
  BuildProgress progress(static_cast<uint32_t>(std::max(area.record_count, 0)));
  KeySorter sorter(order);
  tag.SetForMatched(false);
  if (!CollectKeys(area, file, tag, keys, sorter, progress) || !sorter.Finish()) return 0;
  TreeWriter writer(file, layout, order, tag.Unique());
  const uint8_t* key;
  uint32_t record;
  while (sorter.Next(&key, &record)) {
    progress.Tick();
    if (!writer.Add(key, record)) return 0;
  }
  if (support::ErrorCode() != 0) return 0;
  const uint32_t root = writer.Finish();
  progress.Complete();
  return root;
}

}  // namespace mdx
