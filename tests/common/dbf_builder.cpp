/*
 * Collects fields, records and header values through chained calls and lays them out as the bytes
 * of a dBASE table. The setters only store; Bytes then writes the header form that the version
 * asks for, the records and the end marker. Header values left at -1 are worked out from the
 * layout, others are written as given. A record length set by hand also decides the size of the
 * records written.
 */
#include "tests/common/dbf_builder.h"

#include <algorithm>

#include "tests/common/engine_fixture.h"

namespace testing_support {

namespace {

// Stores the low byte first and drops bits above 16: 0x1234 becomes 34 12. PutU32 relies on this
// when it passes the whole value for its lower half.
void PutU16(std::vector<unsigned char>& out, size_t at, uint32_t value) {
  out[at] = static_cast<unsigned char>(value);
  out[at + 1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(std::vector<unsigned char>& out, size_t at, uint32_t value) {
  PutU16(out, at, value);
  PutU16(out, at + 2, value >> 16);
}

// Cuts a long name at the area's size and adds no terminator. A shorter name is ended by the zeros
// with which the header was filled.
void PutName(std::vector<unsigned char>& out, size_t at, const std::string& name, size_t area) {
  std::copy_n(name.begin(), std::min(name.size(), area), out.begin() + static_cast<std::ptrdiff_t>(at));
}

bool IsLevel7(uint8_t version) { return version == 0x04 || version == 0x8C; }

}  // namespace

DbfBuilder::DbfBuilder(uint8_t version) : version_(version) {}

DbfBuilder& DbfBuilder::Field(const std::string& name, char type, uint8_t length, uint8_t decimals) {
  fields_.push_back({name, type, length, decimals});
  return *this;
}

DbfBuilder& DbfBuilder::Record(const std::string& fields, bool deleted) {
  records_.push_back(std::string(1, deleted ? '*' : ' ') + fields);
  return *this;
}

DbfBuilder& DbfBuilder::LastUpdate(int year, int month, int day) {
  year_ = year;
  month_ = month;
  day_ = day;
  return *this;
}

DbfBuilder& DbfBuilder::RecordCount(uint32_t count) {
  record_count_ = count;
  return *this;
}

DbfBuilder& DbfBuilder::HeaderLength(uint16_t length) {
  header_length_ = length;
  return *this;
}

DbfBuilder& DbfBuilder::RecordLength(uint16_t length) {
  record_length_ = length;
  return *this;
}

DbfBuilder& DbfBuilder::ExtraHeaderBytes(size_t count) {
  extra_header_bytes_ = count;
  return *this;
}

DbfBuilder& DbfBuilder::ProductionIndex(uint8_t flag) {
  production_index_ = flag;
  return *this;
}

DbfBuilder& DbfBuilder::EndMarker(bool present) {
  end_marker_ = present;
  return *this;
}

// The last 1 is the byte for the 0x0D terminator. Seven fields give 32 + 7 * 32 + 1 = 257 in the
// standard form and 68 + 7 * 48 + 1 = 405 at level 7. The dBASE II header has a fixed size, so
// extra bytes do not count there.
uint16_t DbfBuilder::LaidOutHeaderLength() const {
  if (version_ == 0x02) return 521;
  const size_t n = fields_.size();
  const size_t length = IsLevel7(version_) ? 68 + 48 * n + 1 : 32 + 32 * n + 1;
  return static_cast<uint16_t>(length + extra_header_bytes_);
}

uint16_t DbfBuilder::LaidOutRecordLength() const {
  // Starts at 1 for the deletion flag that precedes the fields.
  size_t length = 1;
  for (const FieldDescriptor& field : fields_) length += field.length;
  return static_cast<uint16_t>(length);
}

void DbfBuilder::AppendStandardHeader(std::vector<unsigned char>& out) const {
  const bool level7 = IsLevel7(version_);
  const size_t start = level7 ? 68 : 32;
  const size_t descriptor = level7 ? 48 : 32;
  // Fills the whole header with zeros before anything is set, so reserved bytes and the extra ones
  // after the terminator are zero.
  out.assign(LaidOutHeaderLength(), 0);
  out[0] = version_;
  // The year is kept in one byte counted from 1900: 2024 is stored as 124.
  out[1] = static_cast<unsigned char>(year_ - 1900);
  out[2] = static_cast<unsigned char>(month_);
  out[3] = static_cast<unsigned char>(day_);
  // The count is held in 64 bits, so -1 can mean "not set" while 0 and each 32-bit value can still
  // be asked for.
  PutU32(out, 4, static_cast<uint32_t>(record_count_ >= 0 ? record_count_ : static_cast<int64_t>(records_.size())));
  PutU16(out, 8, static_cast<uint32_t>(header_length_ >= 0 ? header_length_ : LaidOutHeaderLength()));
  PutU16(out, 10, static_cast<uint32_t>(record_length_ >= 0 ? record_length_ : LaidOutRecordLength()));
  out[28] = production_index_;
  if (level7) PutName(out, 32, "DBWINUS0", 32);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const size_t at = start + i * descriptor;
    const FieldDescriptor& field = fields_[i];
    PutName(out, at, field.name, level7 ? 32 : 11);
    // The wider name area of level 7 moves the type, length and decimals, so their places are
    // chosen by form.
    out[at + (level7 ? 32 : 11)] = static_cast<unsigned char>(field.type);
    out[at + (level7 ? 33 : 16)] = field.length;
    out[at + (level7 ? 34 : 17)] = field.decimals;
  }
  out[start + fields_.size() * descriptor] = 0x0D;
}

void DbfBuilder::AppendDbase2Header(std::vector<unsigned char>& out) const {
  out.assign(521, 0);
  out[0] = 0x02;
  // This form has only 16 bits for the count; higher bits are lost.
  PutU16(out, 1, static_cast<uint32_t>(record_count_ >= 0 ? record_count_ : static_cast<int64_t>(records_.size())));
  out[3] = static_cast<unsigned char>(month_);
  out[4] = static_cast<unsigned char>(day_);
  out[5] = static_cast<unsigned char>(year_ - 1900);
  PutU16(out, 6, static_cast<uint32_t>(record_length_ >= 0 ? record_length_ : LaidOutRecordLength()));
  // Room ends at 32 descriptors: 8 + 32 * 16 = 520, the place of the last byte. With fewer fields
  // a second 0x0D marks the end of the used ones.
  for (size_t i = 0; i < fields_.size() && i < 32; ++i) {
    const size_t at = 8 + i * 16;
    PutName(out, at, fields_[i].name, 11);
    out[at + 11] = static_cast<unsigned char>(fields_[i].type);
    out[at + 12] = fields_[i].length;
    out[at + 15] = fields_[i].decimals;
  }
  if (fields_.size() < 32) out[8 + fields_.size() * 16] = 0x0D;
  out[520] = 0x0D;
}

std::vector<unsigned char> DbfBuilder::Bytes() const {
  std::vector<unsigned char> out;
  if (version_ == 0x02) {
    AppendDbase2Header(out);
  } else {
    AppendStandardHeader(out);
  }
  const size_t record_length = record_length_ >= 0 ? static_cast<size_t>(record_length_) : LaidOutRecordLength();
  for (std::string record : records_) {
    // Works on a copy, so Bytes can be called again with the stored records unchanged.
    record.resize(record_length, ' ');
    out.insert(out.end(), record.begin(), record.end());
  }
  if (end_marker_) out.push_back(0x1A);
  return out;
}

std::string DbfBuilder::WriteTo(const std::string& path) const {
  WriteAllBytes(path, Bytes());
  return path;
}

}  // namespace testing_support
