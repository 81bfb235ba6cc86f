// The header of a table that a benchmark writes byte by byte: prolog, field
// descriptors and terminator of a dBASE III table (version 0x03) with no memo
// file, for the benchmark to follow with its records and the end-of-file
// marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct BenchField {
  const char* name;
  char type;
  uint8_t length;
  uint8_t decimals = 0;
};

// Bytes a record takes: the deletion flag and every field.
inline size_t BenchRecordLength(const std::vector<BenchField>& fields) {
  size_t length = 1;
  for (const BenchField& field : fields) length += field.length;
  return length;
}

// The header for `records` records, last updated on 1 January of `year`
// (1900 + the year byte).
inline std::string BenchTableHeader(const std::vector<BenchField>& fields, uint32_t records, int year) {
  const size_t header_length = 32 + 32 * fields.size() + 1;
  const auto put = [](std::string& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  std::string header(header_length, '\0');
  header[0] = 0x03;
  header[1] = static_cast<char>(year - 1900);
  header[2] = 1;
  header[3] = 1;
  put(header, 4, records, 4);
  put(header, 8, static_cast<uint32_t>(header_length), 2);
  put(header, 10, static_cast<uint32_t>(BenchRecordLength(fields)), 2);
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t at = 32 + 32 * i;
    header.replace(at, std::string(fields[i].name).size(), fields[i].name);
    header[at + 11] = fields[i].type;
    header[at + 16] = static_cast<char>(fields[i].length);
    header[at + 17] = static_cast<char>(fields[i].decimals);
  }
  header[header_length - 1] = 0x0D;
  return header;
}

}  // namespace bench
