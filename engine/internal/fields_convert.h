// Conversions of one field between its stored text in a record and its
// machine form in the field buffer (layout in records.h). Stored number texts
// always use '.' as the decimal point, whatever the user's conventions; dates
// are shown in the display form of the current date type (support/dates.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/internal/work_area.h"
#include "engine/stored_values.h"

namespace engine {

// A number in the field buffer (double, int32_t), at any alignment.
template <typename Value>
Value LoadMachineValue(const uint8_t* place) {
  Value value;
  std::memcpy(&value, place, sizeof value);
  return value;
}

template <typename Value>
void StoreMachineValue(uint8_t* place, Value value) {
  std::memcpy(place, &value, sizeof value);
}

// Stored bytes (field.length of them) -> the field's place in the field
// buffer (FieldPlaceSize(field) bytes).
void UnpackField(const FieldEntry& field, const char* stored, uint8_t* place);

// The field's place in the field buffer -> stored bytes (field.length of them).
void PackField(const FieldEntry& field, const uint8_t* place, char* stored);

// "YYYYMMDD" -> display form with a two-digit year, or a four-digit one when
// CenturyOn is set; a blank stored date gives the blank template of the form.
std::string StoredDateToDisplay(std::string_view stored);

// Display form -> "YYYYMMDD". A text that is empty, a blank template or not a
// valid date gives 8 blanks. A text of another length than the display form's
// is first brought into it by ValidateDate; a two-digit year gets its century
// from the epoch.
std::string DisplayDateToStored(std::string_view display);

// A number right-aligned in `length` characters with exactly `decimals`
// digits after a '.' (none for 0); `length` "*" characters when it does not
// fit or is not a finite number.
std::string NumberToStored(double value, uint8_t length, uint8_t decimals);

}  // namespace engine
