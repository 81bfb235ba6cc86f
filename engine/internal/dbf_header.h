// Reading and checking the header of a dBASE table file in its three forms:
// dBASE II (version 0x02), standard (0x03, 0x83, 0x8B, 0xF5) and level 7
// (0x04, 0x8C).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/internal/work_area.h"
#include "platform/files.h"

namespace engine {

constexpr uint8_t kDescriptorEnd = 0x0D;
constexpr uint8_t kEndOfFileMarker = 0x1A;
constexpr int16_t kDbase2HeaderLength = 521;

// What a table file's header says.
struct DbfHeader {
  std::array<uint8_t, kPrologSize> prolog{};  // the first 32 bytes of the file
  HeaderForm form = HeaderForm::kStandard;
  bool has_memo = false;
  int16_t header_length = 0;
  uint16_t record_length = 0;
  int32_t record_count = 0;  // as stored in the header
  std::vector<FieldEntry> fields;
};

// The outcome of reading a header: error_code 0 and the header, or the code
// and detail text the open records.
struct HeaderReadResult {
  uint16_t error_code = 0;
  std::string error_detail;
  DbfHeader header;
};

// Reads and checks the header of an open table file. `path` is the table's
// full path, used in the detail texts. Nothing is recorded in the error state:
// the caller closes the file first and then records the failure.
HeaderReadResult ReadDbfHeader(const platform::File& file, const std::string& path);

// Whether a version byte names a header form the engine reads.
bool IsAcceptedVersion(uint8_t version);

}  // namespace engine
