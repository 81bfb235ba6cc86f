/*
 * Implements the whole-number and floating-point fields over the native bytes held by the base
 * class. Reads go through each class's ReadValue, whose false result means there is no value: the
 * number getters then return 0, the text getters an empty string and the variant getter an empty
 * Variant. Writes of a value end in SetAsInteger or SetAsFloat, which check the limits before
 * storing the bytes. Blank text and a null Variant clear the field instead.
 */
#include <cmath>

#include "platform/db/errors.h"
#include "platform/db/field_classes.h"
#include "platform/db/number_text.h"

namespace db {

namespace {

// Used only to tell whether the text is blank; the parsers get the original text and trim it
// themselves.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// Edit text falls back to the display pattern when no edit pattern is set. An empty result means
// that neither applies and the caller uses its plain form.
const std::string& TNumericField::PatternFor(bool displayText) const {
  if (!displayText && !edit_format_.empty()) return edit_format_;
  return display_format_;
}

// ---- TIntegerField

TIntegerField::TIntegerField() : TNumericField(ftInteger) {}

bool TIntegerField::ReadValue(int32_t& value) const {
  std::vector<uint8_t> buffer;
  if (!ReadNative(buffer)) return false;
  // The db:: prefix is needed because the member function of the same name hides the free
  // template.
  value = db::ReadValue<int32_t>(buffer, 0);
  return true;
}

int32_t TIntegerField::GetAsInteger() const {
  int32_t value = 0;
  ReadValue(value);
  return value;
}

double TIntegerField::GetAsFloat() const { return GetAsInteger(); }

std::string TIntegerField::GetAsString() const {
  int32_t value = 0;
  return ReadValue(value) ? IntToStr(value) : std::string();
}

Variant TIntegerField::GetAsVariant() const {
  int32_t value = 0;
  if (!ReadValue(value)) return {};
  return Variant(value);
}

std::string TIntegerField::GetText(bool displayText) const {
  int32_t value = 0;
  if (!ReadValue(value)) return {};
  const std::string& pattern = PatternFor(displayText);
  return pattern.empty() ? IntToStr(value) : FormatFloat(pattern, value);
}

void TIntegerField::SetAsInteger(int32_t value) {
  // Limits apply as a pair once either is not 0: setting only the maximum to 100 allows 0 to 100,
  // so negative numbers are refused.
  if ((min_value_ != 0 || max_value_ != 0) && (value < min_value_ || value > max_value_)) {
    DatabaseErrorFmt(msg::kFieldRangeError,
                     {IntToStr(value), DisplayName(), IntToStr(min_value_), IntToStr(max_value_)});
  }
  SetData(BytesOf(value));
}

void TIntegerField::SetAsString(const std::string& value) {
  if (TrimBlanks(value).empty()) {
    Clear();
    return;
  }
  int32_t number = 0;
  // Digits that do not fit in 32 bits are reported as an invalid integer, not as a range error.
  if (!TryStrToInt(value, number)) DatabaseErrorFmt(msg::kInvalidIntegerValue, {value, DisplayName()});
  SetAsInteger(number);
}

void TIntegerField::SetAsFloat(double value) {
  // Follows the current rounding mode, by default half to even: 2.5 becomes 2 and 3.5 becomes 4.
  // The 32-bit range is checked before the cast, whose result is undefined for NaN or a number out
  // of range. The field's own limits then apply to the rounded number.
  double rounded = std::nearbyint(value);
  if (!std::isfinite(rounded) || rounded < INT32_MIN || rounded > INT32_MAX) {
    DatabaseErrorFmt(msg::kFieldRangeError,
                     {FloatToStr(value), DisplayName(), IntToStr(INT32_MIN), IntToStr(INT32_MAX)});
  }
  SetAsInteger(static_cast<int32_t>(rounded));
}

void TIntegerField::SetValue(const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Null: Clear(); break;
    case Variant::Type::String: SetAsString(value.AsString()); break;
    case Variant::Type::Integer: {
      int64_t number = value.AsInteger();
      // Checked at 64 bits first, since narrowing could turn a large number into a valid-looking
      // small one.
      if (number < INT32_MIN || number > INT32_MAX) {
        DatabaseErrorFmt(msg::kFieldRangeError,
                         {IntToStr(number), DisplayName(), IntToStr(INT32_MIN), IntToStr(INT32_MAX)});
      }
      SetAsInteger(static_cast<int32_t>(number));
      break;
    }
    default: SetAsFloat(value.AsFloat()); break;
  }
}

// ---- TFloatField

TFloatField::TFloatField() : TNumericField(ftFloat) {}

bool TFloatField::ReadValue(double& value) const {
  std::vector<uint8_t> buffer;
  if (!ReadNative(buffer)) return false;
  value = db::ReadValue<double>(buffer, 0);
  return true;
}

double TFloatField::GetAsFloat() const {
  double value = 0;
  ReadValue(value);
  return value;
}

int32_t TFloatField::GetAsInteger() const {
  // A field without a value reads as 0 here. The error text shows the number before rounding.
  double rounded = std::nearbyint(GetAsFloat());
  if (!std::isfinite(rounded) || rounded < INT32_MIN || rounded > INT32_MAX) {
    throw EConvertError(Format(msg::kInvalidInteger, {FloatToStr(GetAsFloat())}));
  }
  return static_cast<int32_t>(rounded);
}

std::string TFloatField::GetAsString() const {
  double value = 0;
  return ReadValue(value) ? FloatToStr(value) : std::string();
}

Variant TFloatField::GetAsVariant() const {
  double value = 0;
  if (!ReadValue(value)) return {};
  return Variant(value);
}

std::string TFloatField::GetText(bool displayText) const {
  double value = 0;
  if (!ReadValue(value)) return {};
  const std::string& pattern = PatternFor(displayText);
  if (!pattern.empty()) return FormatFloat(pattern, value);
  // Edit text ignores the display precision so that editing starts from the fuller value: with
  // precision 4, 3.14159 displays as 3.142 but is edited as 3.14159.
  return FloatToStrGeneral(value, displayText ? precision_ : 15);
}

void TFloatField::SetAsFloat(double value) {
  // Must come before the limit check, because NaN compares false with both limits and would pass
  // it.
  if (!std::isfinite(value)) DatabaseErrorFmt(msg::kInvalidFloatValue, {FloatToStr(value), DisplayName()});
  if ((min_value_ != 0 || max_value_ != 0) && (value < min_value_ || value > max_value_)) {
    DatabaseErrorFmt(msg::kFieldRangeError,
                     {FloatToStr(value), DisplayName(), FloatToStr(min_value_), FloatToStr(max_value_)});
  }
  SetData(BytesOf(value));
}

void TFloatField::SetAsInteger(int32_t value) { SetAsFloat(value); }

void TFloatField::SetAsString(const std::string& value) {
  if (TrimBlanks(value).empty()) {
    Clear();
    return;
  }
  double number = 0;
  if (!TryTextToFloat(value, number)) DatabaseErrorFmt(msg::kInvalidFloatValue, {value, DisplayName()});
  SetAsFloat(number);
}

void TFloatField::SetValue(const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Null: Clear(); break;
    case Variant::Type::String: SetAsString(value.AsString()); break;
    // Integer variants also arrive here as doubles, so the limits cover them too.
    default: SetAsFloat(value.AsFloat()); break;
  }
}

}  // namespace db
