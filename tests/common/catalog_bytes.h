// The bytes of a catalog table as the program writes it: the header's values
// and the records' fields, read straight from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/oem.h"
#include "tests/common/engine_fixture.h"

namespace testing_support {

// The bytes of a catalog table: the header's values and the records' fields.
class TableBytes {
 public:
  explicit TableBytes(const std::string& path) : bytes_(testing_support::ReadAllBytes(path)) {}
  uint32_t HeaderRecordCount() const { return Word(4) | Word(6) << 16; }
  uint16_t HeaderLength() const { return Word(8); }
  uint16_t RecordLength() const { return Word(10); }
  // Records laid out in the file, counted from its size.
  size_t RecordsInFile() const { return (bytes_.size() - HeaderLength()) / RecordLength(); }
  char DeletionFlag(int record) const { return static_cast<char>(bytes_[RecordStart(record)]); }
  // A field's stored bytes, translated from the OEM page back to Windows-1252.
  std::string Field(int record, int field) const {
    static const int kOffsets[] = {1, 81, 161, 241, 245, 325, 579, 833};
    const size_t start = RecordStart(record) + kOffsets[field];
    const std::string raw(bytes_.begin() + static_cast<long>(start),
                          bytes_.begin() + static_cast<long>(start + kOffsets[field + 1] - kOffsets[field]));
    return support::OemToAnsiStr(raw);
  }
  std::string RawField(int record, int field) const {
    static const int kOffsets[] = {1, 81, 161, 241, 245, 325, 579, 833};
    const size_t start = RecordStart(record) + kOffsets[field];
    return std::string(bytes_.begin() + static_cast<long>(start),
                       bytes_.begin() + static_cast<long>(start + kOffsets[field + 1] - kOffsets[field]));
  }

 private:
  uint32_t Word(size_t at) const { return bytes_[at] | bytes_[at + 1] << 8; }
  size_t RecordStart(int record) const { return HeaderLength() + static_cast<size_t>(record - 1) * RecordLength(); }
  std::vector<unsigned char> bytes_;
};

// Field numbers of the catalog table.
enum CatalogField { kTitle, kAuthor, kPublisher, kYear, kGenre, kTags, kFile };

}  // namespace testing_support
