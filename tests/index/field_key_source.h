// A key source over one field of the table, standing in for a compiled key
// expression where tests want to give keys directly: the key expression names
// a field ("TITLE") or a field in UPPER(...); the FOR expression "FIELD=VALUE"
// passes the records whose field, trimmed, equals VALUE. A C key may be given
// a length other than the field's with "FIELD:n" (cut or blank-padded).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/internal/work_area.h"
#include "index/key_encoding.h"
#include "index/make_index.h"
#include "platform/ansi_case.h"
#include "support/errors.h"

namespace testing_support {

// Julian day number of a date, the way the expression language counts it.
inline double JulianDay(int year, int month, int day) {
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int y = year - 1;
  const int day_of_year = kBefore[month - 1] + day + (leap && month > 2 ? 1 : 0);
  return day_of_year + y * 365.0 + y / 4 - y / 100 + y / 400 + 1721425;
}

class FieldKeySource : public mdx::KeySource {
 public:
  static std::unique_ptr<FieldKeySource> Make(const engine::WorkArea& area, const mdx::IndexTagDef& definition) {
    auto source = std::unique_ptr<FieldKeySource>(new FieldKeySource);
    std::string key = platform::AnsiUpper(definition.key_expression);
    key.erase(key.find_last_not_of(' ') + 1);
    if (key.rfind("UPPER(", 0) == 0 && key.back() == ')') {
      source->upper_ = true;
      key = key.substr(6, key.size() - 7);
    }
    if (const size_t colon = key.find(':'); colon != std::string::npos) {
      source->length_ = std::atoi(key.c_str() + colon + 1);
      key.resize(colon);
    }
    if (!source->Find(area, key, source->key_field_)) return nullptr;
    if (!definition.for_expression.empty()) {
      const size_t equals = definition.for_expression.find('=');
      if (equals == std::string::npos ||
          !source->Find(area, platform::AnsiUpper(definition.for_expression.substr(0, equals)), source->for_field_)) {
        return nullptr;
      }
      source->for_value_ = definition.for_expression.substr(equals + 1);
      source->has_for_ = true;
    }
    return source;
  }

  char KeyType() const override { return key_field_.type; }

  uint16_t KeyLength(const engine::WorkArea&) override {
    if (key_field_.type == 'N' || key_field_.type == 'F') return 12;
    if (key_field_.type == 'D') return 8;
    return static_cast<uint16_t>(length_ >= 0 ? length_ : key_field_.length);
  }

  bool PassesFor(const engine::WorkArea& area) override {
    if (!has_for_) return true;
    std::string value = Text(area, for_field_);
    value.erase(value.find_last_not_of(' ') + 1);
    return value == for_value_;
  }

  void MakeKey(const engine::WorkArea& area, uint16_t length, uint8_t* key) override {
    const std::string text = Text(area, key_field_);
    switch (key_field_.type) {
      case 'N':
      case 'F': {
        const mdx::NumericKey packed = mdx::NumericKeyOf(std::strtod(text.c_str(), nullptr), key_field_.decimals);
        std::copy(packed.begin(), packed.end(), key);
        break;
      }
      case 'D':
        mdx::PutDateKey(DateValue(text), key);
        break;
      default:
        mdx::PutCharacterKey(upper_ ? platform::AnsiUpper(text) : text, length, area.oem, key);
    }
  }

 private:
  FieldKeySource() = default;

  static bool Find(const engine::WorkArea& area, const std::string& name, engine::FieldEntry& field) {
    for (const engine::FieldEntry& entry : area.fields) {
      if (entry.name == name) {
        field = entry;
        return true;
      }
    }
    support::SetError(222, "no field " + name);
    return false;
  }

  static std::string Text(const engine::WorkArea& area, const engine::FieldEntry& field) {
    return area.record.substr(field.offset, field.length);
  }

  static double DateValue(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return mdx::kEmptyDateKey;
    return JulianDay(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2)));
  }

  engine::FieldEntry key_field_;
  engine::FieldEntry for_field_;
  bool upper_ = false;
  int length_ = -1;  // the field's length
  bool has_for_ = false;
  std::string for_value_;
};

inline mdx::KeySourceFactory FieldKeys() {
  return [](const mdx::IndexTagDef& definition, engine::WorkArea& area) -> std::unique_ptr<mdx::KeySource> {
    return FieldKeySource::Make(area, definition);
  };
}

}  // namespace testing_support
