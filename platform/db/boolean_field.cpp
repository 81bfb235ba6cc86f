/*
 * Stores a boolean as a 16-bit integer, zero for false and anything else for true, and converts it
 * to and from text. One display string is split into a true and a false text; these serve both for
 * showing the value and for parsing input, so changing the string also changes which input is
 * accepted.
 */
#include "platform/ansi_case.h"
#include "platform/db/errors.h"
#include "platform/db/field_classes.h"

namespace db {

TBooleanField::TBooleanField() : TField(ftBoolean) {}

// Splits at the first semicolon: "Yes;No" gives both texts, while "X" alone leaves the false text
// empty.
void TBooleanField::SetDisplayValues(std::string values) {
  display_values_ = std::move(values);
  size_t semicolon = display_values_.find(';');
  if (display_values_.empty()) {
    true_text_ = "True";
    false_text_ = "False";
  } else if (semicolon == std::string::npos) {
    true_text_ = display_values_;
    false_text_.clear();
  } else {
    true_text_ = display_values_.substr(0, semicolon);
    false_text_ = display_values_.substr(semicolon + 1);
  }
}

bool TBooleanField::GetAsBoolean() const {
  std::vector<uint8_t> buffer;
  if (!ReadNative(buffer)) return false;
  return ReadValue<int16_t>(buffer, 0) != 0;
}

std::string TBooleanField::GetAsString() const {
  std::vector<uint8_t> buffer;
  if (!ReadNative(buffer)) return {};
  return ReadValue<int16_t>(buffer, 0) != 0 ? true_text_ : false_text_;
}

Variant TBooleanField::GetAsVariant() const {
  std::vector<uint8_t> buffer;
  if (!ReadNative(buffer)) return {};
  return Variant(ReadValue<int16_t>(buffer, 0) != 0);
}

void TBooleanField::SetAsBoolean(bool value) {
  int16_t native = value ? 1 : 0;
  SetData(BytesOf(native));
}

void TBooleanField::SetAsString(const std::string& value) {
  if (value.empty()) {
    // Empty input picks the side whose text is empty, so with "X" it means false; when both have
    // text, it makes the field null.
    if (false_text_.empty()) {
      SetAsBoolean(false);
    } else if (true_text_.empty()) {
      SetAsBoolean(true);
    } else {
      Clear();
    }
    return;
  }
  std::string upper = platform::AnsiUpper(value);
  // Input may be shortened and in either case: "t" matches "True", but "Truer" does not.
  auto startsText = [&](const std::string& text) {
    return upper.size() <= text.size() && platform::AnsiUpper(text.substr(0, upper.size())) == upper;
  };
  // False is tried first, so a prefix common to both texts sets false.
  if (startsText(false_text_)) {
    SetAsBoolean(false);
  } else if (startsText(true_text_)) {
    SetAsBoolean(true);
  } else {
    DatabaseErrorFmt(msg::kInvalidBoolValue, {value, DisplayName()});
  }
}

void TBooleanField::SetValue(const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Null: Clear(); break;
    case Variant::Type::String: SetAsString(value.AsString()); break;
    default: SetAsBoolean(value.AsBoolean()); break;
  }
}

}  // namespace db
