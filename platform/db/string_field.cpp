/*
 * Stores text in a zero-padded byte buffer of the field's data size and reaches the other value
 * kinds by way of that text. The typed getters start from GetAsString and the typed setters end in
 * SetAsString, so cutting and padding happen in one place. A null Variant clears the field instead
 * of storing text.
 */
#include <cstring>

#include "platform/db/date_text.h"
#include "platform/db/errors.h"
#include "platform/db/field_classes.h"
#include "platform/db/number_text.h"

namespace db {

namespace {
constexpr int kMaxStringSize = 8192;
}

TStringField::TStringField() : TField(ftString) { SetSize(20); }

void TStringField::CheckTypeSize(int size) {
  if (size < 0 || size > kMaxStringSize) DatabaseError(msg::kInvalidFieldSize);
}

std::string TStringField::GetAsString() const {
  std::vector<uint8_t> buffer;
  if (!ReadNative(buffer)) return {};
  // Stops at the first zero byte or at the buffer's end, so a value without a terminator is still
  // read whole.
  size_t length = 0;
  while (length < buffer.size() && buffer[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

void TStringField::SetAsString(const std::string& value) {
  std::vector<uint8_t> buffer(static_cast<size_t>(DataSize()), 0);
  // Longer text is cut to Size() bytes without an error: at size 20, a 25-byte value keeps its
  // first 20.
  size_t length = value.size() < static_cast<size_t>(Size()) ? value.size() : static_cast<size_t>(Size());
  if (length > 0) std::memcpy(buffer.data(), value.data(), length);
  SetData(buffer);
}

int32_t TStringField::GetAsInteger() const { return StrToInt(GetAsString()); }
double TStringField::GetAsFloat() const { return StrToFloat(GetAsString()); }

bool TStringField::GetAsBoolean() const {
  std::string text = GetAsString();
  // Only the first letter counts, so "Yes" and "true" are true while "1" is false.
  return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

TDateTime TStringField::GetAsDateTime() const { return StrToDateTime(GetAsString()); }

Variant TStringField::GetAsVariant() const {
  if (IsNull()) return {};
  return GetAsString();
}

void TStringField::SetAsInteger(int32_t value) { SetAsString(IntToStr(value)); }
void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }
void TStringField::SetAsBoolean(bool value) { SetAsString(value ? "T" : "F"); }
void TStringField::SetAsDateTime(TDateTime value) { SetAsString(DateTimeToStr(value)); }

void TStringField::SetValue(const Variant& value) {
  if (value.IsNull()) {
    Clear();
  } else {
    SetAsString(value.AsString());
  }
}

}  // namespace db
