#include "engine/fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/internal/fields_convert.h"
#include "engine/internal/records.h"
#include "engine/internal/work_areas.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/settings.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr size_t kMaxFieldNameLength = 10;
constexpr size_t kMaxDateText = 10;

// The place of one field in the current field buffer.
struct FieldPlace {
  const FieldEntry* field = nullptr;
  uint8_t* address = nullptr;
  uint16_t size = 0;
};

std::string Detail(const char* routine, int n) { return std::string("[") + routine + "(" + std::to_string(n) + ")]"; }

// The in-use guard and the field-number check of every routine here: the
// current table, or nullptr after recording the error.
WorkArea* TableWithField(const char* routine, int n, int lowest = 1) {
  support::ClearErrorCode();
  WorkArea* area = RequireTable(std::string(routine) + "()");
  if (area == nullptr) return nullptr;
  if (n < lowest || n > area->field_count()) {
    support::SetError(support::kInvalidParameter, "Invalid field number. " + Detail(routine, n));
    return nullptr;
  }
  return area;
}

void RecordWrongKind(const char* routine, int n, const FieldEntry& field, const char* kind) {
  support::SetError(support::kInvalidFieldType, "Field " + std::to_string(n) + " (" + field.type + ") is not a " + kind +
                                           " field. " + Detail(routine, n));
}

// Field n's place when the field is of one of `types` and its place lies in
// the field buffer; otherwise an empty place after recording the error.
FieldPlace PlaceOf(const char* routine, int n, std::string_view types, const char* kind) {
  WorkArea* area = TableWithField(routine, n);
  if (area == nullptr) return {};
  const size_t index = static_cast<size_t>(n - 1);
  const FieldEntry& field = area->fields[index];
  if (types.find(field.type) == std::string_view::npos) {
    RecordWrongKind(routine, n, field, kind);
    return {};
  }
  const size_t offset = FieldPlaceOffset(area->fields, index);
  const uint16_t size = FieldPlaceSize(field);
  if (area->field_buffer == nullptr || offset + size > area->field_buffer_size) return {};
  return {&field, area->field_buffer + offset, size};
}

bool HasIntegerForm(const FieldEntry& field) { return field.type == 'M' || field.decimals == 0; }

// The place of an N or F field without decimals, or of an M field: those
// whose machine form is a 32-bit integer.
FieldPlace IntegerPlaceOf(const char* routine, int n) {
  const FieldPlace place = PlaceOf(routine, n, "NFM", "whole-number");
  if (place.address == nullptr || HasIntegerForm(*place.field)) return place;
  RecordWrongKind(routine, n, *place.field, "whole-number");
  return {};
}

}  // namespace

char FieldType(int n) {
  const WorkArea* area = TableWithField("FieldType", n);
  return area ? area->fields[n - 1].type : ' ';
}

uint8_t FieldLen(int n) {
  const WorkArea* area = TableWithField("FieldLen", n);
  if (area == nullptr) return 0;
  const FieldEntry& field = area->fields[n - 1];
  if (field.type == 'D') return support::Settings().CenturyOn ? 10 : 8;
  return field.length;
}

uint8_t FieldDec(int n) {
  const WorkArea* area = TableWithField("FieldDec", n);
  return area ? area->fields[n - 1].decimals : 0;
}

uint8_t* FieldAddress(int n) {
  WorkArea* area = TableWithField("FieldAddress", n, 0);
  if (area == nullptr || area->field_buffer == nullptr) return nullptr;
  return area->field_buffer + (n == 0 ? 0 : FieldPlaceOffset(area->fields, static_cast<size_t>(n - 1)));
}

uint16_t FieldBufferBytes() {
  const WorkArea* area = CurrentWorkArea();
  return area != nullptr && area->field_buffer != nullptr ? area->field_buffer_size : 0;
}

std::string Field(int n) {
  const WorkArea* area = TableWithField("Field", n);
  return area ? area->fields[n - 1].name : std::string();
}

int FieldNo(std::string_view name) {
  support::ClearErrorCode();
  const WorkArea* area = RequireTable("FieldNo()");
  if (area == nullptr) return 0;
  std::string wanted(name.substr(0, kMaxFieldNameLength));
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  wanted = support::UpperLatinLetters(wanted);
  for (size_t i = 0; i < area->fields.size(); ++i) {
    if (area->fields[i].name == wanted) return static_cast<int>(i + 1);
  }
  return 0;
}

uint8_t FieldCount() {
  support::ClearErrorCode();
  const WorkArea* area = RequireTable("FieldCount()");
  return area ? area->field_count() : 0;
}

std::string FieldText(int n) {
  const FieldPlace place = PlaceOf("FieldText", n, "CD", "text or date");
  if (place.address == nullptr) return {};
  const size_t length = std::min<size_t>(place.address[0], place.size - 1u);
  return std::string(reinterpret_cast<const char*>(place.address + 1), length);
}

bool SetFieldText(int n, std::string_view text) {
  const FieldPlace place = PlaceOf("SetFieldText", n, "CD", "text or date");
  if (place.address == nullptr) return false;
  const size_t room = place.field->type == 'D' ? std::min<size_t>(place.size - 1u, kMaxDateText) : place.size - 1u;
  const size_t length = std::min(text.size(), room);
  place.address[0] = static_cast<uint8_t>(length);
  std::memcpy(place.address + 1, text.data(), length);
  std::memset(place.address + 1 + length, 0, place.size - 1u - length);
  return true;
}

double FieldNumber(int n) {
  const FieldPlace place = PlaceOf("FieldNumber", n, "NFM", "number");
  if (place.address == nullptr) return 0;
  if (HasIntegerForm(*place.field)) return LoadMachineValue<int32_t>(place.address);
  return LoadMachineValue<double>(place.address);
}

bool SetFieldNumber(int n, double value) {
  const FieldPlace place = PlaceOf("SetFieldNumber", n, "NF", "numeric");
  if (place.address == nullptr) return false;
  if (!HasIntegerForm(*place.field)) {
    StoreMachineValue<double>(place.address, value);
    return true;
  }
  const double whole = std::round(value);
  if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())) {
    support::SetError(support::kInvalidParameter, "Value out of range for field " + std::to_string(n) + ". " +
                                             Detail("SetFieldNumber", n));
    return false;
  }
  StoreMachineValue<int32_t>(place.address, static_cast<int32_t>(whole));
  return true;
}

int32_t FieldInteger(int n) {
  const FieldPlace place = IntegerPlaceOf("FieldInteger", n);
  return place.address != nullptr ? LoadMachineValue<int32_t>(place.address) : 0;
}

bool SetFieldInteger(int n, int32_t value) {
  const FieldPlace place = IntegerPlaceOf("SetFieldInteger", n);
  if (place.address == nullptr) return false;
  StoreMachineValue<int32_t>(place.address, value);
  return true;
}

bool FieldLogical(int n) {
  const FieldPlace place = PlaceOf("FieldLogical", n, "L", "logical");
  return place.address != nullptr && place.address[0] != 0;
}

bool SetFieldLogical(int n, bool value) {
  const FieldPlace place = PlaceOf("SetFieldLogical", n, "L", "logical");
  if (place.address == nullptr) return false;
  place.address[0] = value ? 1 : 0;
  return true;
}

bool FieldBufferDeleted() {
  support::ClearErrorCode();
  const WorkArea* area = RequireTable("FieldBufferDeleted()");
  return area != nullptr && area->field_buffer != nullptr && area->field_buffer[0] != 0;
}

void SetFieldBufferDeleted(bool deleted) {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("SetFieldBufferDeleted()");
  if (area != nullptr && area->field_buffer != nullptr) area->field_buffer[0] = deleted ? 1 : 0;
}

}  // namespace engine
