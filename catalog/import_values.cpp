#include "catalog/import_values.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace catalog {

namespace {

constexpr char kReplacement = '?';

bool IsEdgeBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsEdgeBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimEdges(std::string_view text) {
  text = TrimEnd(text);
  while (!text.empty() && IsEdgeBlank(text.front())) text.remove_prefix(1);
  return text;
}

bool IsControl(char32_t c) {
  if (c == '\t' || c == '\r' || c == '\n') return false;
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The byte the catalog stores for a code point, and whether it is the code
// point itself (both code pages have it) or only a look-alike.
char StoredByte(char32_t c, bool& exact) {
  const std::optional<unsigned char> ansi = platform::UnicodeToAnsi(c);
  if (!ansi) {
    exact = false;
    return kReplacement;
  }
  const unsigned char back = platform::OemToAnsiChar(platform::AnsiToOemChar(*ansi));
  exact = back == *ansi;
  return static_cast<char>(back);
}

// The digit runs of a text, in order.
std::vector<std::string_view> DigitRuns(std::string_view text) {
  std::vector<std::string_view> runs;
  size_t at = 0;
  while (at < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    runs.push_back(text.substr(start, at - start));
  }
  return runs;
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The year of a YYYYMMDD date, as dBASE tables and tomekeep-db dump write
// them.
std::optional<int> SortableDateYear(std::string_view digits) {
  const int month = Number(digits.substr(4, 2));
  const int day = Number(digits.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return Number(digits.substr(0, 4));
}

}  // namespace

CheckedText CheckText(std::string_view utf8, int field_length) {
  CheckedText checked;
  const std::string_view text = TrimEnd(utf8);
  checked.stored.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    // The text came through UTF-8 validation or was made from Windows-1252,
    // so every sequence is well-formed; a stray byte is taken as itself.
    const std::optional<char32_t> next = platform::NextUtf8CodePoint(text, at);
    const char32_t c = next ? *next : static_cast<unsigned char>(text[at++]);
    if (IsControl(c) && !checked.control_character) {
      checked.control_character = true;
      checked.control = c;
    }
    bool exact = true;
    const char byte = c < 0x80 ? static_cast<char>(c) : StoredByte(c, exact);
    if (!exact && !checked.unstorable) {
      checked.unstorable = true;
      checked.first_unstorable = c;
    }
    checked.stored.push_back(byte);
  }
  checked.length = checked.stored.size();
  if (checked.length > static_cast<size_t>(field_length)) {
    checked.too_long = true;
    checked.stored.resize(field_length);
  }
  return checked;
}

std::optional<int> ParseYear(std::string_view utf8) {
  const std::string_view text = TrimEdges(utf8);
  if (text.empty()) return 0;
  const std::vector<std::string_view> runs = DigitRuns(text);
  if (runs.size() == 1 && runs[0].size() == text.size()) {
    if (runs[0].size() <= 4) return Number(runs[0]);
    if (runs[0].size() == 8) return SortableDateYear(runs[0]);
    return std::nullopt;
  }
  std::optional<int> year;
  for (std::string_view run : runs) {
    if (run.size() == 4 && !year) {
      year = Number(run);
    } else if (run.size() > 2) {
      return std::nullopt;
    }
  }
  return year;
}

std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

}  // namespace catalog

