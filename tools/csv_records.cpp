#include "tools/csv_records.h"

#include <charconv>
#include <cstring>

#include "engine/stored_values.h"
#include "platform/codepage.h"
#include "support/mapped_text.h"

namespace tools {

namespace {

constexpr size_t kFlushSize = 1 << 16;
constexpr unsigned char kBlank = ' ';

// Where a value starts once the leading bytes that read as codes 0 to 32
// are passed over.
size_t LeadingBlanks(std::string_view bytes, const engine::ByteMap& map) {
  size_t start = 0;
  while (start < bytes.size() && map[static_cast<unsigned char>(bytes[start])] <= kBlank) ++start;
  return start;
}

}  // namespace

CsvRecordWriter::CsvRecordWriter(const std::vector<engine::FieldEntry>& fields, std::FILE* out)
    : fields_(fields), out_(out) {
  UseTextMap(support::IdentityByteMap());
}

CsvRecordWriter::~CsvRecordWriter() { Flush(); }

// The per-byte tables for text stored through `map`.
void CsvRecordWriter::UseTextMap(const engine::ByteMap& map) {
  if (text_map_ == &map) return;
  text_map_ = &map;
  ansi_ = map;
  for (size_t b = 0; b < 256; ++b) {
    const unsigned char ansi = map[b];
    const char32_t code_point = platform::AnsiToUnicode(ansi);
    Utf8Bytes& utf8 = utf8_[b];
    if (code_point < 0x80) {
      utf8 = {1, static_cast<char>(code_point)};
    } else if (code_point < 0x800) {
      utf8 = {2, static_cast<char>(0xC0 | (code_point >> 6)), static_cast<char>(0x80 | (code_point & 0x3F))};
    } else {
      utf8 = {3, static_cast<char>(0xE0 | (code_point >> 12)), static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)),
              static_cast<char>(0x80 | (code_point & 0x3F))};
    }
    needs_quotes_[b] = ansi == ',' || ansi == '"' || ansi == '\r' || ansi == '\n';
    as_is_[b] = utf8[0] == 1 && static_cast<unsigned char>(utf8[1]) == b && !needs_quotes_[b];
  }
}

void CsvRecordWriter::WriteHeader() {
  std::vector<std::string> names = {"_recno", "_deleted"};
  for (const engine::FieldEntry& field : fields_) names.push_back(field.name);
  WriteRow(names);
}

void CsvRecordWriter::WriteRow(const std::vector<std::string>& values) {
  // The values are Windows-1252 text whatever the table stores.
  const engine::ByteMap* table_map = text_map_;
  UseTextMap(support::IdentityByteMap());
  for (size_t i = 0; i < values.size(); ++i) {
    // Every byte may become three, quoted and doubled at worst: six.
    EnsureRoom(6 * values[i].size() + 3);
    if (i > 0) buffer_[used_++] = ',';
    WriteText(values[i]);
  }
  EnsureRoom(2);
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
  UseTextMap(*table_map);
  if (used_ >= kFlushSize) Flush();
}

void CsvRecordWriter::WriteBlock(const engine::RecordBlock& block) {
  UseTextMap(*block.text_map);
  for (size_t i = 0; i < block.count; ++i) {
    WriteRecord(block.Record(i), block.Number(i));
    // Memo texts make rows of any length: the output goes out as it grows.
    if (used_ >= kFlushSize) Flush();
  }
}

void CsvRecordWriter::WriteRecord(std::string_view record, int32_t number) {
  // Every byte may become three, quoted and doubled at worst: six.
  EnsureRoom(6 * record.size() + 3 * fields_.size() + 32);
  used_ = static_cast<size_t>(std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), number).ptr -
                              buffer_.data());
  buffer_[used_++] = ',';
  buffer_[used_++] = record[0] == '*' ? '1' : '0';
  for (const engine::FieldEntry& field : fields_) {
    buffer_[used_++] = ',';
    const std::string_view stored = record.substr(field.offset, field.length);
    if (field.type == 'M' && memo_reader_) {
      WriteMemo(field, stored, number, record.size());
    } else {
      WriteValue(field, stored);
    }
  }
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
}

void CsvRecordWriter::ReadMemosWith(MemoReader reader) { memo_reader_ = std::move(reader); }

void CsvRecordWriter::WriteMemo(const engine::FieldEntry& field, std::string_view stored, int32_t record,
                                size_t record_length) {
  const int32_t block = engine::StoredToInteger(stored);
  memo_text_.clear();
  if (block != 0 && !memo_reader_(block, record, field, memo_text_)) {
    memos_read_ = false;
    memo_text_.clear();
  }
  // Room for the memo as it may grow, and again for the rest of the record.
  EnsureRoom(6 * memo_text_.size() + 6 * record_length + 3 * fields_.size() + 32);
  WriteText(memo_text_);
}

void CsvRecordWriter::WriteValue(const engine::FieldEntry& field, std::string_view stored) {
  if (field.type == 'L') {
    const bool flag = !stored.empty() && engine::StoredToLogical(static_cast<char>(ansi_[static_cast<unsigned char>(stored[0])]));
    buffer_[used_++] = flag ? 'T' : 'F';
    return;
  }
  std::string_view value = stored.substr(0, support::MappedTrimmedLength(stored, ansi_));
  if (field.type != 'C') value.remove_prefix(LeadingBlanks(value, ansi_));
  WriteText(value);
}

// The text in UTF-8, quoted when it must be. One pass: the opening quote is
// put in front of what was written of the value when the first byte that
// needs it turns up (a double quote before it is not possible: it is such a
// byte itself).
void CsvRecordWriter::WriteText(std::string_view bytes) {
  char* const value = buffer_.data() + used_;
  char* at = value;
  bool quoted = false;
  const char* next = bytes.data();
  const char* const end = next + bytes.size();
  while (next != end) {
    // Runs of bytes that stay as they are (most text) are copied whole.
    const char* const run = next;
    while (next != end && as_is_[static_cast<unsigned char>(*next)]) ++next;
    std::memcpy(at, run, static_cast<size_t>(next - run));
    at += next - run;
    if (next == end) break;
    const unsigned char byte = static_cast<unsigned char>(*next++);
    if (needs_quotes_[byte] && !quoted) {
      std::memmove(value + 1, value, static_cast<size_t>(at - value));
      *value = '"';
      ++at;
      quoted = true;
    }
    if (quoted && ansi_[byte] == '"') *at++ = '"';
    // Three bytes copied whatever the length (the room is there), so the
    // loop does not branch on it.
    std::memcpy(at, utf8_[byte].data() + 1, 3);
    at += utf8_[byte][0];
  }
  if (quoted) *at++ = '"';
  used_ = static_cast<size_t>(at - buffer_.data());
}

void CsvRecordWriter::EnsureRoom(size_t bytes) {
  if (buffer_.size() - used_ < bytes) buffer_.resize(used_ + bytes + kFlushSize);
}

void CsvRecordWriter::Flush() {
  if (used_ > 0) std::fwrite(buffer_.data(), 1, used_, out_);
  std::fflush(out_);
  used_ = 0;
}

}  // namespace tools
