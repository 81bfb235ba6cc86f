// CreateDbf: writing a new, empty table file from field definitions.
#include "engine/create.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/internal/dbf_header.h"
#include "engine/internal/header_commit.h"
#include "engine/internal/little_endian.h"
#include "engine/internal/memo_create.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/path_names.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr size_t kDescriptorSize = 32;
constexpr size_t kMaxFields = 255;
constexpr size_t kMaxFieldNameLength = 10;
constexpr size_t kTypeAt = 11;
constexpr size_t kLengthAt = 16;
constexpr size_t kDecimalsAt = 17;
constexpr uint8_t kVersionWithoutMemo = 0x03;
constexpr uint8_t kDateLength = 8;
constexpr uint8_t kLogicalLength = 1;
constexpr uint8_t kMemoLength = 10;

bool IsCreatableType(char type) { return type != '\0' && std::strchr("CDFLMNBGP", type) != nullptr; }

bool IsNumericType(char type) { return type == 'N' || type == 'F'; }

// Trimmed, cut to 10 characters, ASCII letters upper-cased; other characters
// are kept as they are.
std::string NormalisedName(const std::string& name) {
  return support::UpperLatinLetters(support::TrimBlanks(name).substr(0, kMaxFieldNameLength));
}

// The length a field of this type is written with; 0 for a C, F or N field
// declared without one.
uint8_t NormalisedLength(const FieldEntry& field) {
  switch (field.type) {
    case 'C':
    case 'F':
    case 'N':
      return field.length;
    case 'D':
      return kDateLength;
    case 'L':
      return kLogicalLength;
    default:
      return kMemoLength;
  }
}

void WriteDescriptor(uint8_t* descriptor, const FieldEntry& field) {
  std::copy(field.name.begin(), field.name.end(), descriptor);
  descriptor[kTypeAt] = static_cast<uint8_t>(field.type);
  descriptor[kLengthAt] = field.length;
  descriptor[kDecimalsAt] = field.decimals;
}

// Normalises the definitions in order and lays out their descriptors, the
// terminator, the lengths and the version byte. False at the first definition
// that cannot be written (the ones before it stay normalised).
bool BuildHeader(std::span<FieldEntry> definitions, bool has_memo, uint8_t memo_version,
                 std::vector<uint8_t>& header) {
  if (definitions.empty() || definitions.size() > kMaxFields) return false;
  header.assign(kPrologSize + kDescriptorSize * definitions.size() + 1, 0);
  uint32_t record_length = 1;  // the deletion flag
  for (size_t i = 0; i < definitions.size(); ++i) {
    FieldEntry& field = definitions[i];
    field.name = NormalisedName(field.name);
    if (field.name.empty()) return false;
    field.length = NormalisedLength(field);
    if (field.length == 0) return false;
    if (!IsNumericType(field.type)) field.decimals = 0;
    field.offset = static_cast<uint16_t>(record_length);
    WriteDescriptor(header.data() + kPrologSize + kDescriptorSize * i, field);
    record_length += field.length;
    if (!IsCreatableType(field.type)) return false;
  }
  header.back() = kDescriptorEnd;
  header[0] = has_memo ? memo_version : kVersionWithoutMemo;
  PutU16(header.data() + 8, static_cast<uint32_t>(header.size()));
  PutU16(header.data() + 10, record_length);
  return true;
}

// The first name that two normalised definitions share, or empty: the second
// field could never be reached by its name.
std::string RepeatedName(std::span<const FieldEntry> definitions) {
  for (size_t i = 1; i < definitions.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (definitions[i].name == definitions[j].name) return definitions[i].name;
    }
  }
  return {};
}

// Creates the file and writes the header; the I/O result. The file stays open
// for the close that follows only on success.
int WriteNewTable(WorkArea& table, const std::vector<uint8_t>& header) {
  int result = table.file.Create(table.path, platform::kModeExclusive);
  if (result == platform::kIoOk) result = table.file.WriteAt(0, header.data(), header.size());
  if (result != platform::kIoOk) table.file.Close();
  return result;
}

// Closes the new table as a table with appended records is closed: today's
// date, the count 0 and the end-of-file marker reach the file.
int CloseNewTable(WorkArea& table, const std::vector<uint8_t>& header) {
  std::copy_n(header.begin(), kPrologSize, table.header.begin());
  table.form = HeaderForm::kStandard;
  table.header_length = static_cast<int16_t>(header.size());
  table.record_length = ReadU16(header.data() + 10);
  table.record_count = 0;
  table.header_state = kRecordsAppended;
  const int result = CommitHeader(table);
  const int closed = table.file.Close();
  table.header_state = kHeaderClosed;
  return result != platform::kIoOk ? result : closed;
}

}  // namespace

bool IsMemoType(char type) { return type == 'M' || type == 'B' || type == 'G' || type == 'P'; }

std::string NewTablePath(const std::string& file_name) {
  return support::TrimBlanks(support::DefaultExtension(file_name, "DBF"));
}

std::string NewMemoPath(const std::string& table_path, uint8_t memo_version) {
  return support::CompanionPath(table_path, memo_version == kMemoFoxPro ? "FPT" : "DBT");
}

void CreateDbf(const std::string& file_name, std::span<FieldEntry> definitions) {
  CreateDbfWithMemoStyle(file_name, definitions, kMemoDbase4, kDefaultMemoBlockSize);
}

void CreateDbfWithMemoStyle(const std::string& file_name, std::span<FieldEntry> definitions, uint8_t memo_version,
                            uint16_t block_size) {
  support::ClearErrorCode();
  for (FieldEntry& field : definitions) field.type = support::UpperChar(field.type);
  const bool has_memo = std::any_of(definitions.begin(), definitions.end(),
                                    [](const FieldEntry& field) { return IsMemoType(field.type); });
  std::vector<uint8_t> header;
  if (!BuildHeader(definitions, has_memo, memo_version, header)) {
    support::SetError(support::kInvalidFieldType, "Invalid dBASE field definition [CreateDBF]");
    return;
  }
  if (const std::string repeated = RepeatedName(definitions); !repeated.empty()) {
    support::SetError(support::kInvalidFieldType, "Field name " + repeated + " is given twice [CreateDBF]");
    return;
  }
  WorkArea table;  // scratch state, never entered in the work-area table
  table.path = NewTablePath(file_name);
  if (int result = WriteNewTable(table, header); result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "Error writing " + file_name + ". [CreateDbf]");
    return;
  }
  if (int result = CloseNewTable(table, header); result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "File:  " + table.path + " [CloseDbf(" + table.path + ")]");
    return;
  }
  if (has_memo) CreateEmptyMemoFile(NewMemoPath(table.path, memo_version), memo_version, block_size, "CreateDbf()");
}

}  // namespace engine
