// The concrete field classes: text, whole and floating-point numbers, logical
// values, dates and times, blobs and memos.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/field.h"
#include "platform/db/stream.h"

namespace db {

// Text of at most Size characters (default 20, at most 8192).
class TStringField : public TField {
 public:
  TStringField();
  int DataSize() const override { return Size() + 1; }
  void SetAsString(const std::string& value) override;  // keeps the first Size characters
  void SetAsInteger(int32_t value) override;
  void SetAsFloat(double value) override;
  void SetAsBoolean(bool value) override;  // "T" or "F"
  void SetAsDateTime(TDateTime value) override;
  void SetValue(const Variant& value) override;

 protected:
  std::string GetAsString() const override;
  int32_t GetAsInteger() const override;
  double GetAsFloat() const override;
  bool GetAsBoolean() const override;  // true when the text starts with T, t, Y or y
  TDateTime GetAsDateTime() const override;
  Variant GetAsVariant() const override;
  void CheckTypeSize(int size) override;
  int DefaultWidth() const override { return Size(); }
};

// Numbers with a display pattern (FormatFloat) and an edit pattern.
class TNumericField : public TField {
 public:
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(std::string format) { display_format_ = std::move(format); }
  const std::string& EditFormat() const { return edit_format_; }
  void SetEditFormat(std::string format) { edit_format_ = std::move(format); }

 protected:
  using TField::TField;
  const std::string& PatternFor(bool displayText) const;

 private:
  std::string display_format_;
  std::string edit_format_;
};

// A 32-bit whole number; MinValue/MaxValue limit it when either is not 0.
class TIntegerField : public TNumericField {
 public:
  TIntegerField();
  int DataSize() const override { return 4; }
  int32_t MinValue() const { return min_value_; }
  int32_t MaxValue() const { return max_value_; }
  void SetMinValue(int32_t value) { min_value_ = value; }
  void SetMaxValue(int32_t value) { max_value_ = value; }
  void SetAsString(const std::string& value) override;
  void SetAsInteger(int32_t value) override;
  void SetAsFloat(double value) override;  // rounded
  void SetValue(const Variant& value) override;

 protected:
  std::string GetAsString() const override;
  int32_t GetAsInteger() const override;
  double GetAsFloat() const override;
  Variant GetAsVariant() const override;
  std::string GetText(bool displayText) const override;
  int DefaultWidth() const override { return 11; }

 private:
  bool ReadValue(int32_t& value) const;
  int32_t min_value_ = 0;
  int32_t max_value_ = 0;
};

// A double; shown with Precision significant digits unless a pattern is set.
class TFloatField : public TNumericField {
 public:
  TFloatField();
  int DataSize() const override { return 8; }
  int Precision() const { return precision_; }
  void SetPrecision(int value) { precision_ = value < 2 ? 2 : value > 15 ? 15 : value; }
  double MinValue() const { return min_value_; }
  double MaxValue() const { return max_value_; }
  void SetMinValue(double value) { min_value_ = value; }
  void SetMaxValue(double value) { max_value_ = value; }
  void SetAsString(const std::string& value) override;
  void SetAsInteger(int32_t value) override;
  void SetAsFloat(double value) override;  // NaN and infinities are refused
  void SetValue(const Variant& value) override;

 protected:
  std::string GetAsString() const override;
  int32_t GetAsInteger() const override;  // rounded
  double GetAsFloat() const override;
  Variant GetAsVariant() const override;
  std::string GetText(bool displayText) const override;

 private:
  bool ReadValue(double& value) const;
  int precision_ = 15;
  double min_value_ = 0;
  double max_value_ = 0;
};

// A logical value, stored as a 16-bit number (0 false, 1 true; any non-zero
// value reads as true). Its texts come from DisplayValues "True;False".
class TBooleanField : public TField {
 public:
  TBooleanField();
  int DataSize() const override { return 2; }
  const std::string& DisplayValues() const { return display_values_; }
  void SetDisplayValues(std::string values);
  // Accepts a leading part of the false or the true text, in any letter case.
  void SetAsString(const std::string& value) override;
  void SetAsBoolean(bool value) override;
  void SetValue(const Variant& value) override;

 protected:
  std::string GetAsString() const override;
  bool GetAsBoolean() const override;
  Variant GetAsVariant() const override;
  int DefaultWidth() const override { return 5; }

 private:
  std::string display_values_;
  std::string true_text_ = "True";
  std::string false_text_ = "False";
};

// Date and time values. Native forms: date the time-stamp day (4 bytes), time
// the milliseconds of the day (4 bytes), date-time the milliseconds since
// 0001-01-01 less one day as a double (8 bytes).
class TDateTimeField : public TField {
 public:
  TDateTimeField();
  int DataSize() const override;
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(std::string format) { display_format_ = std::move(format); }
  void SetAsString(const std::string& value) override;
  void SetAsFloat(double value) override;
  // A value outside 0001-01-01 .. 9999-12-31 is refused.
  void SetAsDateTime(TDateTime value) override;
  void SetValue(const Variant& value) override;

 protected:
  explicit TDateTimeField(TFieldType type);
  std::string GetAsString() const override;
  double GetAsFloat() const override;
  TDateTime GetAsDateTime() const override;
  Variant GetAsVariant() const override;
  std::string GetText(bool displayText) const override;
  int DefaultWidth() const override { return 18; }
  bool ReadDateTime(TDateTime& value) const;

 private:
  std::string display_format_;
};

class TDateField : public TDateTimeField {
 public:
  TDateField();

 protected:
  int DefaultWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
 public:
  TTimeField();

 protected:
  int DefaultWidth() const override { return 10; }
};

// Binary data read and written through the dataset's blob streams.
class TBlobField : public TField {
 public:
  TBlobField();
  bool IsBlob() const override { return true; }
  void Clear() override;  // writes an empty value
  void SetAsString(const std::string& value) override;
  void SetValue(const Variant& value) override;
  int64_t BlobSize() const;
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& dest) const;

 protected:
  explicit TBlobField(TFieldType type);
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
  // Display text "(BLOB)", lower case when empty; edit text the content.
  std::string GetText(bool displayText) const override;
  void CheckTypeSize(int size) override;  // any size from 0
  std::unique_ptr<TStream> OpenStream(TBlobStreamMode mode) const;
};

class TMemoField : public TBlobField {
 public:
  TMemoField();
};

}  // namespace db
