// Scans of every record through the dataset, and the field values of a
// scanned record.
#include "dataset/record_scan.h"

#include <string>

#include "dataset/command_dataset.h"
#include "engine/fields.h"
#include "engine/stored_values.h"
#include "support/errors.h"

namespace dataset {

namespace {

constexpr size_t kFieldNameLength = 10;
// Nine digits always fit a 32-bit number.
constexpr size_t kPlainDigitsLimit = 9;

// Blanks on both sides and nothing but digits between: the common case,
// converted directly. -1 for anything else.
int64_t PlainDigits(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  const size_t end = text.find_last_not_of(' ') + 1;
  if (end - start > kPlainDigitsLimit) return -1;
  int64_t value = 0;
  for (size_t i = start; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string_view StoredCharacters(std::string_view stored, const engine::ByteMap& map) {
  std::string_view text = stored.substr(0, support::MappedTrimmedLength(stored, map));
  const size_t nul = support::MappedFind(text, map, 0);
  if (nul == std::string_view::npos) return text;
  text = text.substr(0, nul);
  return text.substr(0, support::MappedTrimmedLength(text, map));
}

int32_t StoredWholeNumber(std::string_view stored, const engine::ByteMap& map) {
  std::string text;
  support::AppendMapped(text, stored, map);
  const int64_t plain = PlainDigits(text);
  if (plain >= 0) return static_cast<int32_t>(plain);
  return engine::StoredToInteger(text);
}

void TVxCDataSet::ScanRecords(const engine::RecordBlockVisitor& visit) {
  CheckBrowseMode();
  engine::WorkArea& area = VxiArea("ScanRecords");
  if (!engine::ScanRecords(area, visit)) return;
  Last();
}

engine::StoredPlace TVxCDataSet::FieldPlace(const std::string& name) {
  const std::string_view field_name = std::string_view(name).substr(0, kFieldNameLength);
  FieldByName(field_name);  // refuses an unknown name
  engine::WorkArea& area = VxiArea("FieldPlace");
  return engine::FieldPlace(area, engine::FieldNo(area, field_name));
}

}  // namespace dataset
