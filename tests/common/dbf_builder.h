// Builds table files byte by byte, in any of the three header forms, with every
// header value open to change so that tests can bend it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct FieldDescriptor {
  std::string name;  // written as given (up to the name area's size)
  char type;
  uint8_t length;
  uint8_t decimals;
};

class DbfBuilder {
 public:
  // 0x02 builds the dBASE II form, 0x04 and 0x8C the level-7 form, anything
  // else the standard form.
  explicit DbfBuilder(uint8_t version = 0x03);

  DbfBuilder& Field(const std::string& name, char type, uint8_t length, uint8_t decimals = 0);
  // One record: the field bytes after the deletion flag, padded with blanks
  // (or cut) to the record length.
  DbfBuilder& Record(const std::string& fields, bool deleted = false);
  DbfBuilder& LastUpdate(int year, int month, int day);
  // Values written into the header in place of the ones the layout gives; the
  // bytes laid out do not change.
  DbfBuilder& RecordCount(uint32_t count);
  DbfBuilder& HeaderLength(uint16_t length);
  DbfBuilder& RecordLength(uint16_t length);
  // Bytes laid out after the descriptor terminator (they count in the header
  // length), as other programs' back-link areas do.
  DbfBuilder& ExtraHeaderBytes(size_t count);
  DbfBuilder& ProductionIndex(uint8_t flag);
  // Whether 0x1A follows the last record (it does by default).
  DbfBuilder& EndMarker(bool present);

  // Header length and record length the layout gives.
  uint16_t LaidOutHeaderLength() const;
  uint16_t LaidOutRecordLength() const;

  std::vector<unsigned char> Bytes() const;
  // Writes the bytes to `path` and returns the path.
  std::string WriteTo(const std::string& path) const;

 private:
  void AppendStandardHeader(std::vector<unsigned char>& out) const;
  void AppendDbase2Header(std::vector<unsigned char>& out) const;

  uint8_t version_;
  std::vector<FieldDescriptor> fields_;
  std::vector<std::string> records_;
  int year_ = 2024, month_ = 5, day_ = 17;
  int64_t record_count_ = -1;
  int32_t header_length_ = -1;
  int32_t record_length_ = -1;
  size_t extra_header_bytes_ = 0;
  uint8_t production_index_ = 0;
  bool end_marker_ = true;
};

}  // namespace testing_support
