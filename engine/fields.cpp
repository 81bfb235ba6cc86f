/*
 * Answers questions about a table's field table and reads and sets field values in the work area's
 * field buffer. The overloads that take a WorkArea do the work; those without one fetch the
 * current table and pass it on. The value accessors get a checked address from PlaceOf, then load
 * or store there; the setters change the buffer only, not the record or the file. The field-number
 * check clears the error state before it tests, so an error must be read before the next call.
 */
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

// The place of one field in a work area's field buffer.
struct FieldPlace {
  // Both pointers borrow from the work area and hold only as long as its field table and buffer
  // stay in place. A null address means that there is no place to use.
  const FieldEntry* field = nullptr;
  uint8_t* address = nullptr;
  uint16_t size = 0;
};

std::string Detail(const char* routine, int n) { return std::string("[") + routine + "(" + std::to_string(n) + ")]"; }

// The in-use guard of the routines without a work area: the current table,
// or nullptr after recording error 215.
WorkArea* GuardedTable(const char* routine) {
  support::ClearErrorCode();
  return RequireTable(std::string(routine) + "()");
}

// The field-number check of every routine here; false after recording the
// error.
bool HasFieldNumber(const WorkArea& area, const char* routine, int n, int lowest = 1) {
  support::ClearErrorCode();
  if (n >= lowest && n <= area.field_count()) return true;
  support::SetError(support::kInvalidParameter, "Invalid field number. " + Detail(routine, n));
  return false;
}

void RecordWrongKind(const char* routine, int n, const FieldEntry& field, const char* kind) {
  support::SetError(support::kInvalidFieldType, "Field " + std::to_string(n) + " (" + field.type + ") is not a " + kind +
                                           " field. " + Detail(routine, n));
}

// Field n's place when the field is of one of `types` and its place lies in
// the field buffer; otherwise an empty place after recording the error.
FieldPlace PlaceOf(WorkArea& area, const char* routine, int n, std::string_view types, const char* kind) {
  if (!HasFieldNumber(area, routine, n)) return {};
  const size_t index = static_cast<size_t>(n - 1);
  const FieldEntry& field = area.fields[index];
  if (types.find(field.type) == std::string_view::npos) {
    RecordWrongKind(routine, n, field, kind);
    return {};
  }
  const size_t offset = FieldPlaceOffset(area.fields, index);
  const uint16_t size = FieldPlaceSize(field);
  // A place that ends exactly at the buffer's end still fits. Failing this test records no error;
  // the caller sees only the empty place.
  if (area.field_buffer == nullptr || offset + size > area.field_buffer_size) return {};
  return {&field, area.field_buffer + offset, size};
}

// The type must have been checked before, as a C field without decimals passes too. M is named
// because its decimals byte is taken from the file unchecked.
bool HasIntegerForm(const FieldEntry& field) { return field.type == 'M' || field.decimals == 0; }

// The place of an N or F field without decimals, or of an M field: those
// whose machine form is a 32-bit integer.
FieldPlace IntegerPlaceOf(WorkArea& area, const char* routine, int n) {
  const FieldPlace place = PlaceOf(area, routine, n, "NFM", "whole-number");
  if (place.address == nullptr || HasIntegerForm(*place.field)) return place;
  RecordWrongKind(routine, n, *place.field, "whole-number");
  return {};
}

}  // namespace

char FieldType(const WorkArea& area, int n) {
  return HasFieldNumber(area, "FieldType", n) ? area.fields[n - 1].type : ' ';
}

uint8_t FieldLen(const WorkArea& area, int n) {
  if (!HasFieldNumber(area, "FieldLen", n)) return 0;
  const FieldEntry& field = area.fields[n - 1];
  // The stored length of a date is 8; what is reported is the width of its text, 10 as in
  // 12/31/1999 with the century on and 8 as in 12/31/99 without.
  if (field.type == 'D') return support::Settings().CenturyOn ? 10 : 8;
  return field.length;
}

uint8_t FieldDec(const WorkArea& area, int n) {
  return HasFieldNumber(area, "FieldDec", n) ? area.fields[n - 1].decimals : 0;
}

uint8_t* FieldAddress(WorkArea& area, int n) {
  // Field 0 stands for the start of the buffer, where the deletion flag lies. The pointer leads
  // into the work area's own buffer, and neither type nor size is checked for the caller.
  if (!HasFieldNumber(area, "FieldAddress", n, 0) || area.field_buffer == nullptr) return nullptr;
  return area.field_buffer + (n == 0 ? 0 : FieldPlaceOffset(area.fields, static_cast<size_t>(n - 1)));
}

uint16_t FieldBufferBytes(const WorkArea& area) { return area.field_buffer != nullptr ? area.field_buffer_size : 0; }

std::string Field(const WorkArea& area, int n) {
  return HasFieldNumber(area, "Field", n) ? area.fields[n - 1].name : std::string();
}

int FieldNo(const WorkArea& area, std::string_view name) {
  support::ClearErrorCode();
  // The wanted name is shaped like the names in the field table, cut first and then trimmed and
  // upper-cased, so customer_name finds a field CUSTOMER_N. Leading blanks stay.
  std::string wanted(name.substr(0, kMaxFieldNameLength));
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  wanted = support::UpperLatinLetters(wanted);
  for (size_t i = 0; i < area.fields.size(); ++i) {
    if (area.fields[i].name == wanted) return static_cast<int>(i + 1);
  }
  return 0;
}

uint8_t FieldCount(const WorkArea& area) { return area.field_count(); }

std::string FieldText(WorkArea& area, int n) {
  const FieldPlace place = PlaceOf(area, "FieldText", n, "CD", "text or date");
  if (place.address == nullptr) return {};
  // A text place holds a length byte and then the characters. The smaller value wins, so a length
  // byte of 200 in an 11-byte place still reads only 10 characters.
  const size_t length = std::min<size_t>(place.address[0], place.size - 1u);
  return std::string(reinterpret_cast<const char*>(place.address + 1), length);
}

bool SetFieldText(WorkArea& area, int n, std::string_view text) {
  const FieldPlace place = PlaceOf(area, "SetFieldText", n, "CD", "text or date");
  if (place.address == nullptr) return false;
  const size_t room = place.field->type == 'D' ? std::min<size_t>(place.size - 1u, kMaxDateText) : place.size - 1u;
  // Text that is too long is cut without an error.
  const size_t length = std::min(text.size(), room);
  place.address[0] = static_cast<uint8_t>(length);
  std::memcpy(place.address + 1, text.data(), length);
  // Clears what a longer earlier text left behind: Smith in an 11-byte place becomes the length 5,
  // 5 characters and 5 zeros.
  std::memset(place.address + 1 + length, 0, place.size - 1u - length);
  return true;
}

double FieldNumber(WorkArea& area, int n) {
  const FieldPlace place = PlaceOf(area, "FieldNumber", n, "NFM", "number");
  if (place.address == nullptr) return 0;
  if (HasIntegerForm(*place.field)) return LoadMachineValue<int32_t>(place.address);
  return LoadMachineValue<double>(place.address);
}

bool SetFieldNumber(WorkArea& area, int n, double value) {
  // M is not in the list, so a memo field's number can be set through SetFieldInteger but not
  // through this routine.
  const FieldPlace place = PlaceOf(area, "SetFieldNumber", n, "NF", "numeric");
  if (place.address == nullptr) return false;
  if (!HasIntegerForm(*place.field)) {
    StoreMachineValue<double>(place.address, value);
    return true;
  }
  // Halves round away from zero, so 2.5 is stored as 3 and -2.5 as -3.
  const double whole = std::round(value);
  // Tested after rounding and before the cast, which is undefined for a value out of range:
  // 2147483647.4 passes and 2147483647.5 is refused. The negated form also refuses NaN, for which
  // the comparisons are false.
  if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())) {
    support::SetError(support::kInvalidParameter, "Value out of range for field " + std::to_string(n) + ". " +
                                             Detail("SetFieldNumber", n));
    return false;
  }
  StoreMachineValue<int32_t>(place.address, static_cast<int32_t>(whole));
  return true;
}

int32_t FieldInteger(WorkArea& area, int n) {
  const FieldPlace place = IntegerPlaceOf(area, "FieldInteger", n);
  return place.address != nullptr ? LoadMachineValue<int32_t>(place.address) : 0;
}

bool SetFieldInteger(WorkArea& area, int n, int32_t value) {
  const FieldPlace place = IntegerPlaceOf(area, "SetFieldInteger", n);
  if (place.address == nullptr) return false;
  StoreMachineValue<int32_t>(place.address, value);
  return true;
}

bool FieldLogical(WorkArea& area, int n) {
  const FieldPlace place = PlaceOf(area, "FieldLogical", n, "L", "logical");
  // Any byte but 0 counts as true, while SetFieldLogical writes just 0 or 1.
  return place.address != nullptr && place.address[0] != 0;
}

bool SetFieldLogical(WorkArea& area, int n, bool value) {
  const FieldPlace place = PlaceOf(area, "SetFieldLogical", n, "L", "logical");
  if (place.address == nullptr) return false;
  place.address[0] = value ? 1 : 0;
  return true;
}

// The field buffer keeps the deletion flag in byte 0 as zero or non-zero, unlike the record, where
// it is the character '*'.
bool FieldBufferDeleted(const WorkArea& area) { return area.field_buffer != nullptr && area.field_buffer[0] != 0; }

bool SetFieldBufferDeleted(WorkArea& area, bool deleted) {
  support::ClearErrorCode();
  if (area.field_buffer != nullptr) area.field_buffer[0] = deleted ? 1 : 0;
  return true;
}

// The routines on the current work area.

char FieldType(int n) {
  const WorkArea* area = GuardedTable("FieldType");
  return area ? FieldType(*area, n) : ' ';
}

uint8_t FieldLen(int n) {
  const WorkArea* area = GuardedTable("FieldLen");
  return area ? FieldLen(*area, n) : 0;
}

uint8_t FieldDec(int n) {
  const WorkArea* area = GuardedTable("FieldDec");
  return area ? FieldDec(*area, n) : 0;
}

uint8_t* FieldAddress(int n) {
  WorkArea* area = GuardedTable("FieldAddress");
  return area ? FieldAddress(*area, n) : nullptr;
}

uint16_t FieldBufferBytes() {
  // GuardedTable is not used here, so an error recorded earlier is not cleared by asking for the
  // size.
  const WorkArea* area = CurrentWorkArea();
  return area ? FieldBufferBytes(*area) : 0;
}

std::string Field(int n) {
  const WorkArea* area = GuardedTable("Field");
  return area ? Field(*area, n) : std::string();
}

int FieldNo(std::string_view name) {
  // 0 can mean no table or no such field; only the first leaves an error.
  const WorkArea* area = GuardedTable("FieldNo");
  return area ? FieldNo(*area, name) : 0;
}

uint8_t FieldCount() {
  const WorkArea* area = GuardedTable("FieldCount");
  return area ? FieldCount(*area) : 0;
}

std::string FieldText(int n) {
  WorkArea* area = GuardedTable("FieldText");
  return area ? FieldText(*area, n) : std::string();
}

bool SetFieldText(int n, std::string_view text) {
  WorkArea* area = GuardedTable("SetFieldText");
  return area != nullptr && SetFieldText(*area, n, text);
}

double FieldNumber(int n) {
  WorkArea* area = GuardedTable("FieldNumber");
  return area ? FieldNumber(*area, n) : 0;
}

bool SetFieldNumber(int n, double value) {
  WorkArea* area = GuardedTable("SetFieldNumber");
  return area != nullptr && SetFieldNumber(*area, n, value);
}

int32_t FieldInteger(int n) {
  WorkArea* area = GuardedTable("FieldInteger");
  return area ? FieldInteger(*area, n) : 0;
}

bool SetFieldInteger(int n, int32_t value) {
  WorkArea* area = GuardedTable("SetFieldInteger");
  return area != nullptr && SetFieldInteger(*area, n, value);
}

bool FieldLogical(int n) {
  WorkArea* area = GuardedTable("FieldLogical");
  return area != nullptr && FieldLogical(*area, n);
}

bool SetFieldLogical(int n, bool value) {
  WorkArea* area = GuardedTable("SetFieldLogical");
  return area != nullptr && SetFieldLogical(*area, n, value);
}

bool FieldBufferDeleted() {
  // Unlike the overload with a work area, this one clears the error state, through the guard.
  const WorkArea* area = GuardedTable("FieldBufferDeleted");
  return area != nullptr && FieldBufferDeleted(*area);
}

void SetFieldBufferDeleted(bool deleted) {
  // The overload returns a bool but this routine drops it, so a missing table shows only in the
  // error state.
  if (WorkArea* area = GuardedTable("SetFieldBufferDeleted")) SetFieldBufferDeleted(*area, deleted);
}

}  // namespace engine
