/*
 * Sorts keys with their record numbers in a block of memory, spilling to a temporary file when the
 * block overflows. The calls come in order: Add for the items, Finish once, then Next until it
 * returns false. If no run was written, Finish sorts the block in memory and Next walks the sorted
 * indexes; otherwise the last partial block becomes a run too and Next merges the runs through a
 * heap. emitted_ counts items in the first case and names the source last handed out in the
 * second.
 */
#include "index/key_sorter.h"

#include <algorithm>
#include <cstring>

#include "support/errors.h"
#include "support/file_ops.h"
#include "support/temp_files.h"

namespace mdx {

namespace {

constexpr size_t kRecordBytes = 4;
// Runs are written through a buffer of this size.
constexpr size_t kWriteBuffer = 32756;
constexpr size_t kNone = static_cast<size_t>(-1);

// The record number follows a key of varying length, so it may be unaligned and is copied out.
uint32_t RecordOf(const uint8_t* item, size_t key_length) {
  uint32_t record;
  std::memcpy(&record, item + key_length, sizeof record);
  return record;
}

void ReportTempFailure(int result) {
  support::SetError(static_cast<uint16_t>(result), " [MakeIndex]");
}

}  // namespace

KeySorter::KeySorter(const KeyOrder& order, size_t run_items)
    : order_(order), item_size_(order.length + kRecordBytes), run_items_(std::max<size_t>(run_items, 2)) {
  items_.resize(run_items_ * item_size_);
  sorted_.reserve(run_items_);
}

KeySorter::~KeySorter() {
  if (temp_.IsOpen()) temp_.Close();
  if (!temp_path_.empty()) support::EraseOne(temp_path_);
}

bool KeySorter::LessItem(const uint8_t* a, const uint8_t* b) const {
  const int keys = order_.Compare(a, b);
  if (keys != 0) return keys < 0;
  return RecordOf(a, order_.length) < RecordOf(b, order_.length);
}

bool KeySorter::Add(const uint8_t* key, uint32_t record) {
  // A full block is written only when another item arrives, so exactly run_items_ items still sort
  // without a file.
  if (count_ == run_items_ && !WriteRun()) return false;
  uint8_t* item = ItemAt(count_++);
  std::memcpy(item, key, order_.length);
  std::memcpy(item + order_.length, &record, sizeof record);
  return true;
}

void KeySorter::SortBlock() {
  sorted_.resize(count_);
  // Sorting 4-byte indexes leaves the items, which can be long, where they are.
  for (size_t i = 0; i < count_; ++i) sorted_[i] = static_cast<uint32_t>(i);
  std::sort(sorted_.begin(), sorted_.end(),
            [this](uint32_t a, uint32_t b) { return LessItem(ItemAt(a), ItemAt(b)); });
}

bool KeySorter::WriteRun() {
  if (!temp_.IsOpen()) {
    temp_path_ = support::UniqueFilename();
    if (temp_path_.empty()) return false;
    if (const int result = temp_.Open(temp_path_, platform::kModeExclusive); result != 0) {
      ReportTempFailure(result);
      return false;
    }
  }
  SortBlock();
  // The run starts at the present end of the file, so its offset is taken before the writes below
  // move temp_size_.
  runs_.push_back(Run{temp_size_, count_});
  std::vector<uint8_t> buffer;
  buffer.reserve(kWriteBuffer);
  // The extra pass with i equal to count_ writes what is left in the buffer.
  for (size_t i = 0; i <= count_; ++i) {
    if (i == count_ || buffer.size() + item_size_ > kWriteBuffer) {
      if (const int result = temp_.WriteAt(temp_size_, buffer.data(), buffer.size()); result != 0) {
        ReportTempFailure(result);
        return false;
      }
      temp_size_ += buffer.size();
      buffer.clear();
    }
    if (i < count_) buffer.insert(buffer.end(), ItemAt(sorted_[i]), ItemAt(sorted_[i]) + item_size_);
  }
  count_ = 0;
  return true;
}

bool KeySorter::Finish() {
  if (runs_.empty()) {
    SortBlock();
    return true;
  }
  if (count_ > 0 && !WriteRun()) return false;
  return PrepareMerge();
}

// Every run gets an equal share of the block (at least one item) and its
// first items; the runs are then kept in a heap on their current items.
bool KeySorter::PrepareMerge() {
  merging_ = true;
  // With 8189 items and 3 runs each share is 2729 items; with more runs than items the block grows
  // to one item per run.
  const size_t share = std::max<size_t>(run_items_ / runs_.size(), 1);
  items_.resize(std::max(run_items_, share * runs_.size()) * item_size_);
  sorted_ = {};
  sources_.resize(runs_.size());
  // The standard heap keeps its greatest element on top, so the arguments are swapped to bring the
  // smallest item there.
  auto later = [this](size_t a, size_t b) { return LessItem(ItemAt(sources_[b].first + sources_[b].at),
                                                            ItemAt(sources_[a].first + sources_[a].at)); };
  for (size_t r = 0; r < runs_.size(); ++r) {
    MergeSource& source = sources_[r];
    source.run = r;
    source.first = r * share;
    source.capacity = share;
    if (!Refill(source)) return false;
    if (source.buffered > 0) {
      heap_.push_back(r);
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
  }
  // The initial 0 would read as source 0 already handed out.
  emitted_ = kNone;
  return true;
}

bool KeySorter::Refill(MergeSource& source) {
  const Run& run = runs_[source.run];
  const size_t wanted = std::min(source.capacity, run.count - source.read);
  source.at = 0;
  source.buffered = 0;
  // A run read to its end leaves buffered at 0, which keeps it out of the heap; that is no
  // failure.
  if (wanted == 0) return true;
  size_t got = 0;
  const int result = temp_.ReadAt(run.offset + source.read * item_size_, ItemAt(source.first),
                                  wanted * item_size_, &got);
  if (result != 0 || got != wanted * item_size_) {
    ReportTempFailure(result != 0 ? result : 100);
    return false;
  }
  source.read += wanted;
  source.buffered = wanted;
  return true;
}

// The key points into the block and must be used before the next call, since a refill may
// overwrite it.
bool KeySorter::Next(const uint8_t** key, uint32_t* record) {
  if (!merging_) {
    if (emitted_ >= sorted_.size()) return false;
    const uint8_t* item = ItemAt(sorted_[emitted_++]);
    *key = item;
    *record = RecordOf(item, order_.length);
    return true;
  }
  auto later = [this](size_t a, size_t b) { return LessItem(ItemAt(sources_[b].first + sources_[b].at),
                                                            ItemAt(sources_[a].first + sources_[a].at)); };
  // The source handed out last time moves on now that its item was used.
  if (emitted_ != kNone) {
    MergeSource& source = sources_[emitted_];
    emitted_ = kNone;
    if (++source.at == source.buffered && !Refill(source)) return false;
    if (source.at < source.buffered) {
      heap_.push_back(source.run);
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
  }
  if (heap_.empty()) return false;
  std::pop_heap(heap_.begin(), heap_.end(), later);
  emitted_ = heap_.back();
  heap_.pop_back();
  const MergeSource& source = sources_[emitted_];
  const uint8_t* item = ItemAt(source.first + source.at);
  *key = item;
  *record = RecordOf(item, order_.length);
  return true;
}

}  // namespace mdx
