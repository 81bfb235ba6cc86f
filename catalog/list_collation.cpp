#include "catalog/list_collation.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/codepage.h"
#include "platform/locale.h"

namespace catalog {

namespace {

// Catalog fields hold at most 254 characters; longer texts are compared by
// their first kMaxUnits characters.
constexpr size_t kMaxUnits = 256;

// Windows-1252 byte -> UTF-16 unit. Every character of the page lies in the
// Basic Multilingual Plane, so each byte is one unit.
const std::array<UChar, 256>& Utf16Table() {
  static const std::array<UChar, 256> table = [] {
    std::array<UChar, 256> units{};
    for (size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<UChar>(platform::AnsiToUnicode(static_cast<unsigned char>(i)));
    }
    return units;
  }();
  return table;
}

// The text as UTF-16 in `units`; its length.
int32_t ToUtf16(std::string_view text, std::array<UChar, kMaxUnits>& units) {
  const std::array<UChar, 256>& table = Utf16Table();
  const size_t length = std::min(text.size(), units.size());
  for (size_t i = 0; i < length; ++i) {
    // Only 0x80 to 0x9F differ from their code points.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    units[i] = (c & 0xE0) == 0x80 ? table[c] : c;
  }
  return static_cast<int32_t>(length);
}

UCollator* OpenCollator(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(locale.c_str(), &status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    collator = ucol_open("", &status);
  }
  if (U_FAILURE(status)) return nullptr;
  // Numbers inside titles in their numeric order: "Part 2" before "Part 10".
  ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  // Windows-1252 text has only precomposed letters; no normalisation needed.
  ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_OFF, &status);
  return collator;
}

uint64_t BigEndian(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

ListCollation::ListCollation(const std::string& locale) : collator_(OpenCollator(locale)) {}

ListCollation::~ListCollation() {
  if (collator_ != nullptr) ucol_close(collator_);
}

ListCollation::ListCollation(ListCollation&& other) noexcept : collator_(std::exchange(other.collator_, nullptr)) {}

ListCollation& ListCollation::operator=(ListCollation&& other) noexcept {
  std::swap(collator_, other.collator_);
  return *this;
}

ListCollation ListCollation::ForUserLanguage() { return ListCollation(CollationLocaleFromEnvironment()); }

int ListCollation::Compare(std::string_view a, std::string_view b) const {
  if (a == b) return 0;
  std::array<UChar, kMaxUnits> a_units;
  std::array<UChar, kMaxUnits> b_units;
  const int32_t a_length = ToUtf16(a, a_units);
  const int32_t b_length = ToUtf16(b, b_units);
  if (collator_ == nullptr) {
    // No collator at all (ICU's data missing): code point order.
    return std::u16string_view(a_units.data(), a_length).compare(std::u16string_view(b_units.data(), b_length));
  }
  return ucol_strcoll(collator_, a_units.data(), a_length, b_units.data(), b_length);
}

SortKeyPrefix ListCollation::Prefix(std::string_view text) const {
  std::array<UChar, kMaxUnits> units;
  const int32_t length = ToUtf16(text, units);
  std::array<uint8_t, sizeof(SortKeyPrefix::words)> bytes{};
  if (collator_ != nullptr) {
    UCharIterator iterator;
    uiter_setString(&iterator, units.data(), length);
    uint32_t state[2] = {0, 0};
    UErrorCode status = U_ZERO_ERROR;
    ucol_nextSortKeyPart(collator_, &iterator, state, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) bytes.fill(0);
  }
  SortKeyPrefix prefix;
  for (size_t i = 0; i < prefix.words.size(); ++i) prefix.words[i] = BigEndian(bytes.data() + 8 * i);
  return prefix;
}

void ListCollation::AppendSortKey(std::string_view text, std::string& out) const {
  std::array<UChar, kMaxUnits> units;
  const int32_t length = ToUtf16(text, units);
  if (collator_ == nullptr) {
    // Code point order, as Compare has it then: the units big-endian.
    for (int32_t i = 0; i < length; ++i) {
      out += static_cast<char>(units[i] >> 8);
      out += static_cast<char>(units[i] & 0xFF);
    }
    return;
  }
  std::array<uint8_t, 1024> key;
  int32_t needed = ucol_getSortKey(collator_, units.data(), length, key.data(), static_cast<int32_t>(key.size()));
  if (needed <= static_cast<int32_t>(key.size())) {
    // Without the terminating zero, so that keys compare as plain bytes.
    out.append(reinterpret_cast<const char*>(key.data()), static_cast<size_t>(std::max(needed - 1, 0)));
    return;
  }
  std::string large(static_cast<size_t>(needed), '\0');
  needed = ucol_getSortKey(collator_, units.data(), length, reinterpret_cast<uint8_t*>(large.data()), needed);
  out.append(large.data(), static_cast<size_t>(std::max(needed - 1, 0)));
}

std::string ListCollation::RulesLocale() const {
  if (collator_ == nullptr) return "";
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucol_getLocaleByType(collator_, ULOC_ACTUAL_LOCALE, &status);
  if (U_FAILURE(status) || name == nullptr || std::string_view(name) == "root") return "";
  return name;
}

std::string CollationLocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const platform::UserLanguage language = platform::ParseLocaleName(value);
    if (language.language.empty()) return "";
    return language.territory.empty() ? language.language : language.language + "_" + language.territory;
  }
  return "";
}

}  // namespace catalog
