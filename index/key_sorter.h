// The external merge sort of a tag build. Items (key and record number) are
// collected in a block of at most 8189; a full block is sorted and written as
// one run to a temporary file, and at the end all runs are merged at once,
// each read back through an equal share of the same block. Memory stays the
// same whatever the number of records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "index/key_compare.h"
#include "platform/files.h"

namespace mdx {

class KeySorter {
 public:
  static constexpr size_t kRunItems = 8189;

  KeySorter(const KeyOrder& order, size_t run_items = kRunItems);
  ~KeySorter();
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // Adds one item; false after recording a failure of the temporary file.
  bool Add(const uint8_t* key, uint32_t record);
  // Ends the collection; false after recording a failure.
  bool Finish();
  // The next item in order (key, then record number ascending). False at the
  // end, and after recording a failure (check the error code).
  bool Next(const uint8_t** key, uint32_t* record);

  // The temporary file of the runs, empty while none was needed. It is erased
  // when the sorter ends.
  const std::string& TemporaryPath() const { return temp_path_; }
  size_t RunCount() const { return runs_.size(); }

 private:
  struct Run {
    uint64_t offset = 0;
    size_t count = 0;
  };
  // One run during the merge: its share of the block and where it stands.
  struct MergeSource {
    size_t run = 0;
    size_t read = 0;      // items of the run read from the file so far
    size_t first = 0;     // the share's first item in the block
    size_t capacity = 0;  // items the share holds
    size_t buffered = 0;  // items in the share now
    size_t at = 0;        // the current one
  };

  uint8_t* ItemAt(size_t index) { return items_.data() + index * item_size_; }
  void SortBlock();
  bool WriteRun();
  bool PrepareMerge();
  bool Refill(MergeSource& source);
  bool LessItem(const uint8_t* a, const uint8_t* b) const;

  KeyOrder order_;
  size_t item_size_;
  size_t run_items_;
  std::vector<uint8_t> items_;     // the block: items of key + record number
  std::vector<uint32_t> sorted_;   // the block's items in order
  size_t count_ = 0;               // items in the block
  size_t emitted_ = 0;             // items handed out of an in-memory sort
  std::string temp_path_;
  platform::File temp_;
  uint64_t temp_size_ = 0;
  std::vector<Run> runs_;
  std::vector<MergeSource> sources_;
  std::vector<size_t> heap_;       // sources ordered by their current item
  bool merging_ = false;
};

}  // namespace mdx
