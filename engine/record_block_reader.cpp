/*
 * Delivers a range of records as blocks, each filled by one file read into a buffer that the next
 * read reuses. Callers loop on Next and use Block until the following call, since its pointers
 * lead into that buffer. A failed read first hands over the whole records it did bring in and
 * reports its error on the next call. The end of the range and a failure both end the loop with
 * false, so callers tell them apart by the error code.
 */
#include "engine/internal/record_block_reader.h"

#include <algorithm>

#include "engine/internal/record_io.h"
#include "platform/codepage.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

size_t RecordsPerBlock(const WorkArea& area) {
  // A record longer than the block size is still read, one at a time; the inner minimum avoids
  // dividing by zero.
  return std::max<size_t>(1, RecordBlockReader::kBlockSize / std::max<size_t>(1, area.record_length));
}

}  // namespace

const ByteMap& StoredTextMap(const WorkArea& area) {
  return area.oem ? platform::ActiveCodePages().oem_to_ansi : support::IdentityByteMap();
}

RecordBlockReader::RecordBlockReader(WorkArea& area, int32_t first, int32_t last, const char* routine,
                                     ReadRoutine read_routine)
    : area_(area), next_(std::max(first, 1)), last_(last), routine_(routine), read_routine_(read_routine) {
  block_.record_length = area.record_length;
  block_.text_map = &StoredTextMap(area);
  block_.hide_deleted = area.hide_deleted;
}

bool RecordBlockReader::Next() {
  if (pending_failure_ != 0) {
    support::SetError(static_cast<uint16_t>(pending_failure_), "File:  " + area_.name + "  [" + routine_ + "]");
    pending_failure_ = 0;
    // Puts the position past the range, so further calls return false without recording the error
    // again.
    next_ = last_ + 1;
    return false;
  }
  if (next_ > last_ || area_.record_length == 0) return false;
  // For records 1 to 10 at 4 per block, the counts are 4, 4 and 2.
  const size_t count = std::min(RecordsPerBlock(area_), static_cast<size_t>(last_ - next_) + 1);
  const size_t wanted = count * area_.record_length;
  if (buffer_.size() < wanted) buffer_.resize(wanted);
  size_t got = 0;
  int result = area_.file.ReadAt(RecordOffset(area_, next_), buffer_.data(), wanted, &got);
  if (result == platform::kIoOk && got < wanted) result = support::kUnexpectedEnd;
  block_.first = next_;
  // If 1000 bytes were wanted at 100 per record and 350 arrived, 3 records are delivered and the
  // partial fourth is dropped.
  block_.count = result == platform::kIoOk ? count : got / area_.record_length;
  block_.bytes = buffer_.data();
  next_ += static_cast<int32_t>(block_.count);
  if (result != platform::kIoOk) {
    pending_failure_ = result;
    // With nothing to deliver, the second call takes the failure branch at once, so the recursion
    // is one level deep.
    if (block_.count == 0) return Next();
  }
  ApplyReadRoutine();
  return true;
}

// The table's own read routine works on each record's bytes after the
// deletion flag, as it does for a record read alone.
void RecordBlockReader::ApplyReadRoutine() {
  // A record shorter than 2 bytes has nothing after its deletion flag to translate.
  if (read_routine_ == ReadRoutine::kSkip || area_.read_translation == nullptr || area_.record_length < 2) return;
  for (size_t i = 0; i < block_.count; ++i) {
    area_.read_translation(buffer_.data() + i * area_.record_length + 1, area_.record_length - 1u);
  }
}

}  // namespace engine
