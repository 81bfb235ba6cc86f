// Records as CSV rows (RFC 4180) in UTF-8, written straight from their stored
// bytes as a block scan hands them over, or from values taken from a record
// read on its own (memo texts, records a FOR expression chose): one row per
// record, "_recno" and
// "_deleted" first, then each field's value as the record stores it - texts
// without trailing blanks; numbers, dates (YYYYMMDD) and memo block numbers
// without blanks around them; logicals T or F. Lines end with CR LF; a value
// holding a comma, a double quote or a line break is quoted, its quotes
// doubled. Output is collected and written 64 KiB at a time.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/record_block.h"
#include "engine/table_types.h"

namespace tools {

class CsvRecordWriter {
 public:
  // Fetches the text of the memo that starts at `block` (never 0) for the
  // memo field `field` of record `record`, as the memo file stores it; false
  // when it cannot be read (after saying why), and the value is then empty.
  using MemoReader = std::function<bool(int32_t block, int32_t record, const engine::FieldEntry& field,
                                        std::string& text)>;

  CsvRecordWriter(const std::vector<engine::FieldEntry>& fields, std::FILE* out);
  ~CsvRecordWriter();
  CsvRecordWriter(const CsvRecordWriter&) = delete;
  CsvRecordWriter& operator=(const CsvRecordWriter&) = delete;

  // The row naming the columns.
  void WriteHeader();
  // One row per record of the block, deleted ones included.
  void WriteBlock(const engine::RecordBlock& block);
  // From now on memo fields of a block's records show their texts, fetched
  // through `reader`, instead of their block numbers.
  void ReadMemosWith(MemoReader reader);
  // False once a memo could not be read.
  bool MemosRead() const { return memos_read_; }
  // One row of values given as Windows-1252 text, written as they are.
  void WriteRow(const std::vector<std::string>& values);
  void Flush();

 private:
  // UTF-8 of one byte of text: its length, then up to 3 bytes.
  using Utf8Bytes = std::array<char, 4>;

  void UseTextMap(const engine::ByteMap& map);
  void WriteRecord(std::string_view record, int32_t number);
  void WriteValue(const engine::FieldEntry& field, std::string_view stored);
  void WriteMemo(const engine::FieldEntry& field, std::string_view stored, int32_t record, size_t record_length);
  void WriteText(std::string_view bytes);
  void EnsureRoom(size_t bytes);

  std::vector<engine::FieldEntry> fields_;
  std::FILE* out_;
  const engine::ByteMap* text_map_ = nullptr;
  engine::ByteMap ansi_;                // stored byte -> ANSI byte
  std::array<Utf8Bytes, 256> utf8_{};   // stored byte -> UTF-8
  std::array<bool, 256> needs_quotes_{};  // stored byte that makes a value quoted
  std::array<bool, 256> as_is_{};         // stored byte written as it is (ASCII, quotes not needed)
  std::string buffer_;
  size_t used_ = 0;
  MemoReader memo_reader_;
  std::string memo_text_;  // the memo being written, kept for its capacity
  bool memos_read_ = true;
};

}  // namespace tools
