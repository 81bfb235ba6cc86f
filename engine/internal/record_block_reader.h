// Reading records of a table a block at a time: one positioned read brings in
// as many whole records as fit in 64 KiB (at least one), so a record never
// straddles two blocks. The reader sees the file as it is when each block is
// read; which records it reads is fixed when it is made.
#pragma once

#include <cstdint>
#include <string>

#include "engine/record_block.h"
#include "engine/internal/work_area.h"

namespace engine {

// The ANSI form of every stored byte of a table: the identity, or OEM -> ANSI
// for an OEM table.
const ByteMap& StoredTextMap(const WorkArea& area);

// Whether the table's read routine is applied to the records (as a record
// read does) or they stay exactly as the file holds them (as Peek reads).
enum class ReadRoutine : bool { kSkip, kApply };

class RecordBlockReader {
 public:
  static constexpr size_t kBlockSize = 64 * 1024;

  // Records first..last of the table (none when last < first). `routine`
  // names the caller in the detail of a read failure.
  RecordBlockReader(WorkArea& area, int32_t first, int32_t last, const char* routine,
                    ReadRoutine read_routine = ReadRoutine::kApply);

  // Reads the next block; false when every record was read or the read
  // failed. A failure records its I/O result, or 213 when the file ends
  // inside a record, with "File:  <path>  [<routine>]" - after the whole
  // records before that point were handed out as a last, shorter block.
  bool Next();
  const RecordBlock& Block() const { return block_; }

 private:
  void ApplyReadRoutine();

  WorkArea& area_;
  int32_t next_ = 0;
  int32_t last_ = 0;
  const char* routine_;
  ReadRoutine read_routine_;
  std::string buffer_;
  RecordBlock block_;
  int pending_failure_ = 0;  // recorded at the next call, after the records read
};

}  // namespace engine
