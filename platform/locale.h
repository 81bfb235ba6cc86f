// The user's language and number and date conventions, read from the POSIX
// locale: the language from LC_ALL or LANG, the separators from LC_NUMERIC and
// the short date pattern from LC_TIME (nl_langinfo). Nothing here changes the
// process's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct UserLanguage {
  std::string language;   // "fr"; empty for "C", "POSIX" or nothing set
  std::string territory;  // "CA"; empty when the name has none
};

// "fr_CA.UTF-8@euro" -> {"fr", "CA"}.
UserLanguage ParseLocaleName(std::string_view name);

// The language that LC_ALL names, else LANG.
UserLanguage UserLanguageFromEnvironment();

struct LocaleConventions {
  // As Windows-1252 characters; nothing when the locale has none (or one the
  // page cannot hold).
  std::optional<char> decimal_separator;
  std::optional<char> thousands_separator;
  // In the Windows picture form, for example "dd.MM.yyyy".
  std::string short_date_pattern;
  char date_separator = '/';
};

// The conventions of the locale the environment selects (LC_ALL, LC_NUMERIC,
// LC_TIME, LANG); the "C" conventions when that locale is not installed.
LocaleConventions UserLocaleConventions();

// The conventions of a named locale; nothing when it is not installed.
std::optional<LocaleConventions> LocaleConventionsOf(const std::string& locale_name);

// The pieces of the above, from the texts nl_langinfo gives (RADIXCHAR,
// THOUSEP, D_FMT, CODESET).
LocaleConventions ConventionsFromLangInfo(std::string_view radix, std::string_view thousands,
                                          std::string_view date_format, std::string_view codeset);

// A strftime date format as a Windows picture: "%d.%m.%Y" -> "dd.MM.yyyy",
// "%D" -> "MM/dd/yy", "%F" -> "yyyy-MM-dd"; literal letters are quoted.
std::string WindowsDatePattern(std::string_view strftime_format);

// The character between the first two fields of a Windows date picture; '/'
// when there is none that the ANSI page shares with ASCII.
char DateSeparatorOf(std::string_view pattern);

// A separator text in the given codeset as one Windows-1252 character. The
// typographic blanks some locales use map to the non-breaking blank (160) or
// the blank.
std::optional<char> SeparatorToAnsi(std::string_view text, std::string_view codeset);

}  // namespace platform
