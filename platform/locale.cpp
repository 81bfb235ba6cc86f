/*
 * Builds Windows-style date and separator conventions from the texts nl_langinfo gives for a
 * locale, and separately splits the locale name found in the environment into language and
 * territory. For the conventions, LocaleConventionsOf opens a locale object and passes its four
 * texts to ConventionsFromLangInfo, which turns each separator into one ANSI character and the
 * date format into a picture, then reads the date separator off that finished picture. No state is
 * kept between calls.
 */
#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace platform {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string AsciiCase(std::string_view text, bool upper) {
  std::string result(text);
  for (char& c : result) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool IsUtf8Codeset(std::string_view codeset) {
  std::string name = AsciiCase(codeset, true);
  return name == "UTF-8" || name == "UTF8";
}

// The one code point a UTF-8 text holds, or nothing.
std::optional<char32_t> SingleUtf8CodePoint(std::string_view text) {
  std::size_t at = 0;
  std::optional<char32_t> code_point = NextUtf8CodePoint(text, at);
  // A text with a second character leaves at short of the end, so it counts as no separator
  // instead of being cut to its first character.
  if (at != text.size()) return std::nullopt;
  return code_point;
}

std::optional<char32_t> SingleCodePoint(std::string_view text, std::string_view codeset) {
  if (text.empty()) return std::nullopt;
  if (IsUtf8Codeset(codeset)) return SingleUtf8CodePoint(text);
  // Other codesets: only what every 8-bit page agrees on, ASCII and the
  // non-breaking blank of the ISO 8859 pages.
  if (text.size() != 1) return std::nullopt;
  unsigned char c = static_cast<unsigned char>(text.front());
  if (c < 0x80 || (c == 0xA0 && AsciiCase(codeset, true).starts_with("ISO-8859"))) return c;
  return std::nullopt;
}

// Appends literal text of a date format; runs of letters go in quotes so that
// they do not read as fields.
void AppendLiteral(std::string& pattern, std::string_view literal) {
  // Quotes open and close where letters meet other characters: in "%d de %B" the literal " de "
  // becomes " 'de' ", giving "dd 'de' MMMM".
  bool quoted = false;
  for (char c : literal) {
    if (IsAsciiLetter(c) != quoted) {
      pattern += '\'';
      quoted = !quoted;
    }
    if (c == '\'') {
      pattern += "''";
    } else {
      pattern += c;
    }
  }
  // A literal that ends in a letter still has its quote open here; left open, it would turn the
  // next field into text.
  if (quoted) pattern += '\'';
}

// The picture of one strftime conversion; `unpadded` for glibc's '-' flag.
std::string FieldPicture(char conversion, bool unpadded) {
  switch (conversion) {
    case 'd': return unpadded ? "d" : "dd";
    case 'e': return "d";
    case 'm': return unpadded ? "M" : "MM";
    case 'y': return "yy";
    case 'Y': return "yyyy";
    case 'b':
    case 'h': return "MMM";
    case 'B': return "MMMM";
    case 'a': return "ddd";
    case 'A': return "dddd";
    case 'D':
    case 'x': return "MM/dd/yy";
    case 'F': return "yyyy-MM-dd";
    // A conversion not listed, such as the weekday number %u, adds nothing, while the literal text
    // around it stays.
    default: return {};
  }
}

// This codeset name is not UTF-8, so the separators take the single-byte route: "." is kept, the
// empty thousands text becomes nothing, and the date pattern comes out as MM/dd/yy.
LocaleConventions CConventions() { return ConventionsFromLangInfo(".", "", "%m/%d/%y", "ANSI_X3.4-1968"); }

}  // namespace

UserLanguage ParseLocaleName(std::string_view name) {
  // Cutting off codeset and modifier first lets "C.UTF-8" match "C" below and give an empty
  // result.
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX" || name.front() == '/') return {};
  std::size_t split = name.find_first_of("_-");
  UserLanguage result;
  result.language = AsciiCase(name.substr(0, split), false);
  if (split != std::string_view::npos) result.territory = AsciiCase(name.substr(split + 1), true);
  return result;
}

UserLanguage UserLanguageFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty LC_ALL counts as unset and LANG is tried, but LC_ALL=C ends the search with an
    // empty language.
    if (value != nullptr && *value != '\0') return ParseLocaleName(value);
  }
  return {};
}

std::optional<char> SeparatorToAnsi(std::string_view text, std::string_view codeset) {
  std::optional<char32_t> code_point = SingleCodePoint(text, codeset);
  if (!code_point || *code_point < 0x20) return std::nullopt;
  if (std::optional<unsigned char> ansi = UnicodeToAnsi(*code_point)) return static_cast<char>(*ansi);
  if (*code_point == 0x202F || *code_point == 0x2007) return static_cast<char>(0xA0);
  if ((*code_point >= 0x2000 && *code_point <= 0x200A) || *code_point == 0x205F || *code_point == 0x3000) return ' ';
  return std::nullopt;
}

std::string WindowsDatePattern(std::string_view format) {
  std::string pattern;
  std::string literal;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      literal += format[i];
      continue;
    }
    bool unpadded = false;
    std::size_t at = i + 1;
    for (; at < format.size() && std::string_view("-_0^#").find(format[at]) != std::string_view::npos; ++at) {
      unpadded = unpadded || format[at] == '-';
    }
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') ++at;
    if (at < format.size() && (format[at] == 'E' || format[at] == 'O')) ++at;
    if (at >= format.size()) break;
    // The loop's own ++i then steps past the conversion character. A format that ends inside a
    // conversion leaves the loop before this, dropping the unfinished part, yet the literal
    // gathered so far is still appended below.
    i = at;
    char conversion = format[at];
    if (conversion == '%' || conversion == 'n' || conversion == 't') {
      literal += conversion == '%' ? '%' : ' ';
      continue;
    }
    AppendLiteral(pattern, literal);
    literal.clear();
    pattern += FieldPicture(conversion, unpadded);
  }
  AppendLiteral(pattern, literal);
  return pattern;
}

char DateSeparatorOf(std::string_view pattern) {
  bool quoted = false;
  bool after_field = false;
  for (char c : pattern) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (IsAsciiLetter(c)) {
      after_field = true;
    } else if (after_field) {
      // For "dd.MM.yyyy" this is the dot; for "d 'de' MMMM" it is the blank before the quote.
      return c >= 0x20 && c < 0x7F ? c : '/';
    }
  }
  return '/';
}

LocaleConventions ConventionsFromLangInfo(std::string_view radix, std::string_view thousands,
                                          std::string_view date_format, std::string_view codeset) {
  LocaleConventions conventions;
  conventions.decimal_separator = SeparatorToAnsi(radix, codeset);
  conventions.thousands_separator = SeparatorToAnsi(thousands, codeset);
  conventions.short_date_pattern = WindowsDatePattern(date_format);
  conventions.date_separator = DateSeparatorOf(conventions.short_date_pattern);
  return conventions;
}

std::optional<LocaleConventions> LocaleConventionsOf(const std::string& locale_name) {
  locale_t locale = newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_TIME_MASK, locale_name.c_str(), locale_t{});
  if (locale == locale_t{}) return std::nullopt;
  LocaleConventions conventions = ConventionsFromLangInfo(nl_langinfo_l(RADIXCHAR, locale), nl_langinfo_l(THOUSEP, locale),
                                                          nl_langinfo_l(D_FMT, locale), nl_langinfo_l(CODESET, locale));
  // The texts from nl_langinfo_l belong to the locale object, so it can be freed only once they
  // have been converted into the result's own characters and strings.
  freelocale(locale);
  return conventions;
}

LocaleConventions UserLocaleConventions() { return LocaleConventionsOf("").value_or(CConventions()); }

}  // namespace platform
