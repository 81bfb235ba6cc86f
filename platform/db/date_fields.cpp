/*
 * Implements date, time and combined date-time fields in one class, with the field type choosing
 * the stored form. Reads go through ReadDateTime, which turns the native bytes into a TDateTime
 * and reports null by returning false. Writes of numbers, text and variants end in SetAsDateTime,
 * which checks the range and stores the matching bytes, or in Clear for null and blank input. The
 * stored layouts in the reader and the writer must therefore change together.
 */
#include "platform/db/date_text.h"
#include "platform/db/errors.h"
#include "platform/db/field_classes.h"
#include "platform/format_settings.h"
#include "platform/db/number_text.h"

namespace db {

TDateTimeField::TDateTimeField() : TField(ftDateTime) {}
TDateTimeField::TDateTimeField(TFieldType type) : TField(type) {}
TDateField::TDateField() : TDateTimeField(ftDate) {}
TTimeField::TTimeField() : TDateTimeField(ftTime) {}

// A combined value is stored as an 8-byte double of milliseconds; a date or a time alone is a
// 4-byte integer.
int TDateTimeField::DataSize() const { return DataType() == ftDateTime ? 8 : 4; }

bool TDateTimeField::ReadDateTime(TDateTime& value) const {
  std::vector<uint8_t> buffer;
  if (!ReadNative(buffer)) return false;
  switch (DataType()) {
    case ftDate: value = TimeStampToDateTime({0, ReadValue<int32_t>(buffer, 0)}); break;
    // Pairs the stored time with DateDelta, the day number of TDateTime zero, so that the result
    // holds only a fraction of a day.
    case ftTime: value = TimeStampToDateTime({ReadValue<int32_t>(buffer, 0), DateDelta}); break;
    default: value = TimeStampToDateTime(MSecsToTimeStamp(ReadValue<double>(buffer, 0))); break;
  }
  return true;
}

// A null field reads as 0 here; GetAsVariant keeps null distinct.
TDateTime TDateTimeField::GetAsDateTime() const {
  TDateTime value = 0;
  ReadDateTime(value);
  return value;
}

double TDateTimeField::GetAsFloat() const { return GetAsDateTime(); }

Variant TDateTimeField::GetAsVariant() const {
  TDateTime value = 0;
  if (!ReadDateTime(value)) return {};
  return Variant::FromDate(value);
}

std::string TDateTimeField::GetText(bool displayText) const {
  TDateTime value = 0;
  if (!ReadDateTime(value)) return {};
  // The custom format applies only to display text. GetAsString passes false and so uses the
  // patterns from the format settings.
  if (displayText && !display_format_.empty()) return FormatDateTime(display_format_, value);
  switch (DataType()) {
    case ftDate: return FormatDateTime(platform::FormatSettings().ShortDateFormat, value);
    case ftTime: return FormatDateTime(platform::FormatSettings().LongTimeFormat, value);
    default: return FormatDateTime("c", value);
  }
}

std::string TDateTimeField::GetAsString() const { return GetText(false); }

void TDateTimeField::SetAsDateTime(TDateTime value) {
  // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
  if (!(value >= MinDateTime && value < MaxDateTime + 1e-8)) {
    DatabaseErrorFmt(msg::kInvalidDateValue, {FloatToStr(value), DisplayName()});
  }
  TTimeStamp stamp = DateTimeToTimeStamp(value);
  switch (DataType()) {
    // Only the date half is kept, so any time of day in the value is dropped; a time field
    // likewise drops the date.
    case ftDate: SetData(BytesOf(stamp.Date)); break;
    case ftTime: SetData(BytesOf(stamp.Time)); break;
    default: {
      double msecs = TimeStampToMSecs(stamp);
      SetData(BytesOf(msecs));
      break;
    }
  }
}

void TDateTimeField::SetAsFloat(double value) { SetAsDateTime(value); }

void TDateTimeField::SetAsString(const std::string& value) {
  // Empty or all-blank text sets the field to null instead of raising a conversion error.
  if (value.find_first_not_of(' ') == std::string::npos) {
    Clear();
    return;
  }
  switch (DataType()) {
    case ftDate: SetAsDateTime(StrToDate(value)); break;
    case ftTime: SetAsDateTime(StrToTime(value)); break;
    default: SetAsDateTime(StrToDateTime(value)); break;
  }
}

void TDateTimeField::SetValue(const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Null: Clear(); break;
    case Variant::Type::String: SetAsString(value.AsString()); break;
    default: SetAsDateTime(value.AsDateTime()); break;
  }
}

}  // namespace db
