// A value of any of the kinds a field holds, or Null, or an array of values.
// Locate and Lookup take and give their key and result values in this form.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/db/datetime.h"

namespace db {

class Variant {
 public:
  enum class Type { Null, Boolean, Integer, Float, String, Date, Array };

  Variant() = default;
  Variant(bool value) : value_(value) {}
  Variant(int value) : value_(static_cast<int64_t>(value)) {}
  Variant(long value) : value_(static_cast<int64_t>(value)) {}
  Variant(long long value) : value_(static_cast<int64_t>(value)) {}
  Variant(double value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(std::vector<Variant> elements) : value_(std::move(elements)) {}
  static Variant FromDate(TDateTime value);

  Type GetType() const { return static_cast<Type>(value_.index()); }
  bool IsNull() const { return GetType() == Type::Null; }
  bool IsArray() const { return GetType() == Type::Array; }

  // Conversions raise EVariantError "Could not convert variant of type (X)
  // into type (Y)" when the value has no such form. Null reads as "" as text.
  std::string AsString() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  // Elements of an array; a single value counts as an array of one.
  size_t Count() const;
  const Variant& operator[](size_t index) const;  // ERangeError outside 0..Count-1

  bool operator==(const Variant& other) const = default;

 private:
  struct DateValue {
    TDateTime value = 0;
    bool operator==(const DateValue&) const = default;
  };
  using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, DateValue, std::vector<Variant>>;
  [[noreturn]] void ConvertError(const char* target) const;
  Storage value_;
};

const char* VariantTypeName(Variant::Type type);

}  // namespace db
