/*
 * Converts a tagged value to the form a caller asks for by switching on the kind it holds. Kinds
 * without such a form, and text that fails to parse, leave the switch and reach the ConvertError
 * call at the end. Null converts to text only. GetType casts the storage index, so the Type
 * enumerators and the Storage alternatives must stay in the same order.
 */
#include "platform/db/variant.h"

#include <cmath>

#include "platform/ansi_case.h"
#include "platform/db/date_text.h"
#include "platform/db/errors.h"
#include "platform/db/number_text.h"

namespace db {

const char* VariantTypeName(Variant::Type type) {
  switch (type) {
    case Variant::Type::Null: return "Null";
    case Variant::Type::Boolean: return "Boolean";
    case Variant::Type::Integer: return "Integer";
    case Variant::Type::Float: return "Double";
    case Variant::Type::String: return "String";
    case Variant::Type::Date: return "Date";
    case Variant::Type::Array: return "Array";
  }
  return "Unknown";
}

// The DateValue wrapper selects the Date alternative; assigning a plain double would make the
// value a Float.
Variant Variant::FromDate(TDateTime value) {
  Variant v;
  v.value_ = DateValue{value};
  return v;
}

// Never returns, which lets the conversions end with this call and no return statement.
void Variant::ConvertError(const char* target) const {
  throw EVariantError(Format(msg::kVariantConvert, {VariantTypeName(GetType()), target}));
}

std::string Variant::AsString() const {
  switch (GetType()) {
    case Type::Null: return {};
    case Type::Boolean: return std::get<bool>(value_) ? "True" : "False";
    case Type::Integer: return IntToStr(std::get<int64_t>(value_));
    case Type::Float: return FloatToStr(std::get<double>(value_));
    case Type::String: return std::get<std::string>(value_);
    case Type::Date: return DateTimeToStr(std::get<DateValue>(value_).value);
    case Type::Array: break;
  }
  ConvertError("String");
}

int64_t Variant::AsInteger() const {
  switch (GetType()) {
    // True becomes -1, as in AsFloat, while AsBoolean accepts every nonzero integer as true.
    case Type::Boolean: return std::get<bool>(value_) ? -1 : 0;
    case Type::Integer: return std::get<int64_t>(value_);
    case Type::Float:
    case Type::Date: {
      double v = GetType() == Type::Float ? std::get<double>(value_) : std::get<DateValue>(value_).value;
      // The bound stays below the int64_t limit of about 9.22e18, so the cast is defined; NaN and
      // infinities are refused. In the default rounding mode ties go to even: 2.5 gives 2 and 3.5
      // gives 4.
      if (std::isfinite(v) && std::fabs(v) < 9.0e18) return static_cast<int64_t>(std::nearbyint(v));
      break;
    }
    case Type::String: {
      int32_t v = 0;
      if (TryStrToInt(std::get<std::string>(value_), v)) return v;
      break;
    }
    default: break;
  }
  ConvertError("Integer");
}

double Variant::AsFloat() const {
  switch (GetType()) {
    case Type::Boolean: return std::get<bool>(value_) ? -1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<int64_t>(value_));
    case Type::Float: return std::get<double>(value_);
    case Type::Date: return std::get<DateValue>(value_).value;
    case Type::String: {
      double v = 0;
      if (TryTextToFloat(std::get<std::string>(value_), v)) return v;
      break;
    }
    default: break;
  }
  ConvertError("Double");
}

bool Variant::AsBoolean() const {
  switch (GetType()) {
    case Type::Boolean: return std::get<bool>(value_);
    case Type::Integer: return std::get<int64_t>(value_) != 0;
    case Type::Float: return std::get<double>(value_) != 0;
    case Type::String: {
      // Upper-casing lets "true" and "True" match alike. Other text must parse as a number, where
      // zero is false and the rest true.
      std::string upper = platform::AnsiUpper(std::get<std::string>(value_));
      if (upper == "TRUE") return true;
      if (upper == "FALSE") return false;
      double v = 0;
      if (TryTextToFloat(upper, v)) return v != 0;
      break;
    }
    default: break;
  }
  ConvertError("Boolean");
}

// Numbers are taken as date values unchanged. Booleans are refused here, although AsFloat accepts
// them.
TDateTime Variant::AsDateTime() const {
  switch (GetType()) {
    case Type::Integer: return static_cast<double>(std::get<int64_t>(value_));
    case Type::Float: return std::get<double>(value_);
    case Type::Date: return std::get<DateValue>(value_).value;
    case Type::String: {
      TDateTime v = 0;
      if (TryStrToDateTime(std::get<std::string>(value_), v)) return v;
      break;
    }
    default: break;
  }
  ConvertError("Date");
}

size_t Variant::Count() const {
  if (IsArray()) return std::get<std::vector<Variant>>(value_).size();
  return 1;
}

// Index 0 of a single value, Null included, is the value itself. The reference points into this
// Variant and must not outlive it.
const Variant& Variant::operator[](size_t index) const {
  if (!IsArray()) {
    if (index != 0) throw ERangeError();
    return *this;
  }
  const auto& elements = std::get<std::vector<Variant>>(value_);
  if (index >= elements.size()) throw ERangeError();
  return elements[index];
}

}  // namespace db
