// A run of consecutive records of a table as one read brought them in from the
// file: the form in which the scans that look at every record (the title list,
// the catalog search, Locate, dump) get them, to test fields in place instead
// of reading and converting each record on its own.
//
// The bytes are the records as the file stores them, after the table's read
// routine: for an OEM table their text is still in the OEM code page, and
// text_map turns each byte into its ANSI form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/mapped_text.h"

namespace engine {

// Byte -> byte, for translating or folding text one byte at a time.
using ByteMap = support::ByteMap;

struct RecordBlock {
  int32_t first = 0;  // number of the first record in the block
  size_t count = 0;   // whole records in the block
  size_t record_length = 0;
  const char* bytes = nullptr;
  const ByteMap* text_map = nullptr;  // stored byte -> ANSI byte
  bool hide_deleted = false;          // the table hides records marked deleted

  std::string_view Record(size_t i) const { return {bytes + i * record_length, record_length}; }
  int32_t Number(size_t i) const { return first + static_cast<int32_t>(i); }
  bool Deleted(size_t i) const { return bytes[i * record_length] == '*'; }
  // Whether navigation would stop on record i.
  bool Visible(size_t i) const { return !(hide_deleted && Deleted(i)); }
};

// Where one field lies in a record: its offset (the deletion flag is at 0)
// and its length in the file.
struct StoredPlace {
  size_t offset = 0;
  size_t length = 0;

  std::string_view In(std::string_view record) const { return record.substr(offset, length); }
};

}  // namespace engine
