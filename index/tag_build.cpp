/*
 * Builds one tag's tree in two passes: the first gives a sorter the key of each record that passes
 * the FOR expression, the second takes the keys back in order and hands them to a tree writer. A
 * result of 0 stands for failure, so a caller has to test it before using it as a page. The root
 * is only returned; storing it in the tag header is left to the caller.
 */
#include "index/tag_build.h"

#include <algorithm>
#include <new>
#include <vector>

#include "index/build_progress.h"
#include "index/key_sorter.h"
#include "index/record_keys.h"
#include "index/tree_writer.h"
#include "support/disk_space.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {


// Free space for the items and every level of nodes, checked before the
// records are read.
bool EnoughDiskSpace(const MdxFile& file, uint32_t records, const NodeLayout& layout) {
  // Widening before the multiplication keeps the product from wrapping at 32 bits.
  uint64_t needed = static_cast<uint64_t>(records) * (layout.key_length + 4u) + kBlockSize;
  // Each round adds one level of nodes: 10000 records at 50 keys a node give 200, then 4, then 0,
  // so 204 blocks.
  for (uint64_t nodes = records / layout.max_keys; nodes > 0; nodes /= layout.max_keys) {
    needed += nodes * kBlockSize;
    // With one key per node the division would leave the count unchanged and the loop would never
    // end.
    if (layout.max_keys < 2) break;
  }
  const uint32_t free_kb = support::DiskFreeKB(file.Name());
  if (free_kb >= needed / 1024) return true;
  support::SetError(support::kInsufficientDiskSpace, "Available disk space: " + std::to_string(free_kb) + " KBytes;needed: " +
                                      std::to_string(needed / 1024) + " KBytes [MakeIndex]");
  return false;
}

// Hands the key of every record that passes the FOR expression to the
// sorter, marking in the tag header that one did.
bool CollectKeys(engine::WorkArea& area, const MdxFile& file, TagHeader& tag, KeySource& keys, KeySorter& sorter,
                 BuildProgress& progress) {
  const NodeLayout layout = tag.Layout();
  if (area.record_count > 0 && !EnoughDiskSpace(file, static_cast<uint32_t>(area.record_count), layout)) {
    return false;
  }
  return ForEachRecordKey(
      area, layout.key_length, keys,
      [&](uint32_t record, const uint8_t* key) {
        tag.SetForMatched(true);
        return sorter.Add(key, record);
      },
      [&] { progress.Tick(); });
}

}  // namespace

namespace {

uint32_t BuildWithinMemory(engine::WorkArea& area, MdxFile& file, TagHeader& tag, KeySource& keys) {
  const NodeLayout layout = tag.Layout();
  const KeyOrder order{tag.KeyType(), layout.key_length, tag.Descending()};
  BuildProgress progress(static_cast<uint32_t>(std::max(area.record_count, 0)));
  KeySorter sorter(order);
  // CollectKeys only ever sets this flag, so a value left from an earlier build must be cleared
  // first.
  tag.SetForMatched(false);
  if (!CollectKeys(area, file, tag, keys, sorter, progress) || !sorter.Finish()) return 0;
  TreeWriter writer(file, layout, order, tag.Unique());
  const uint8_t* key;
  uint32_t record;
  while (sorter.Next(&key, &record)) {
    progress.Tick();
    if (!writer.Add(key, record)) return 0;
  }
  // The end of the loop alone does not tell a complete read from one cut short by an error, so the
  // recorded code is tested before the tree is finished.
  if (support::ErrorCode() != 0) return 0;
  const uint32_t root = writer.Finish();
  progress.Complete();
  return root;
}

}  // namespace

uint32_t BuildTagTree(engine::WorkArea& area, MdxFile& file, TagHeader& tag, KeySource& keys) {
  try {
    return BuildWithinMemory(area, file, tag, keys);
  } catch (const std::bad_alloc&) {
    support::SetError(support::kInsufficientMemory, " for the sort and the tree [MakeIndex]");
    return 0;
  }
}

}  // namespace mdx
