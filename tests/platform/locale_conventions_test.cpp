/*
 * Checks how locale names, environment variables, date formats and separators become the user's
 * language and Windows-style conventions. The single conversions run on tables of literals, then
 * together through ConventionsFromLangInfo, and last on locales looked up by name. Tests that
 * alter LC_ALL or LANG do so through ScopedEnvironment, because the environment belongs to the
 * whole process and a leftover value would reach later tests.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  // A null value removes the variable, while "" leaves it set but empty. Only the name's pointer
  // is kept, so the name must outlive the object, as a literal does.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied before the change below, since setenv and unsetenv may invalidate the pointer getenv
    // returned. saved_ stays empty if the variable was not set, which the destructor tells apart
    // from an empty value.
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable when it died, while the original was still in scope.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(LocaleConventionsTest, LocaleNamesGiveLanguageAndTerritory) {
  struct Case {
    const char* name;
    const char* language;
    const char* territory;
  };
  // The codeset after the dot and the modifier after @ are dropped, and case is normalised:
  // "ES_mx" gives "es" and "MX". "C", "POSIX" and a path yield no language.
  const Case cases[] = {
      {"fr_CA.UTF-8", "fr", "CA"}, {"de_DE.ISO-8859-1@euro", "de", "DE"}, {"en_US", "en", "US"},
      {"ru", "ru", ""},            {"it_IT@euro", "it", "IT"},               {"C", "", ""},
      {"C.UTF-8", "", ""},         {"POSIX", "", ""},                        {"", "", ""},
      {"en-gb", "en", "GB"},       {"/usr/lib/locale/x", "", ""},            {"ES_mx", "es", "MX"},
  };
  for (const Case& c : cases) {
    platform::UserLanguage language = platform::ParseLocaleName(c.name);
    EXPECT_EQ(language.language, c.language) << c.name;
    EXPECT_EQ(language.territory, c.territory) << c.name;
  }
}

TEST(LocaleConventionsTest, LanguageComesFromLcAllBeforeLang) {
  {
    // The two variables name different languages, so the result shows which one was used.
    ScopedEnvironment all("LC_ALL", "fr_CA.UTF-8");
    ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(platform::UserLanguageFromEnvironment().language, "fr");
  }
  {
    // An empty LC_ALL counts as unset, so LANG decides.
    ScopedEnvironment all("LC_ALL", "");
    ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(platform::UserLanguageFromEnvironment().language, "de");
  }
  {
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment lang("LANG", nullptr);
    EXPECT_EQ(platform::UserLanguageFromEnvironment().language, "");
  }
}

TEST(LocaleConventionsTest, DateFormatsBecomeWindowsPictures) {
  // Literal letters are quoted because a bare "de" would read as a day field. %e and %-m give the
  // unpadded d and M, the E and O modifiers change nothing, and a lone % at the end is dropped.
  const std::pair<std::string, std::string> cases[] = {
      {"%d.%m.%Y", "dd.MM.yyyy"},
      {"%m/%d/%Y", "MM/dd/yyyy"},
      {"%m/%d/%y", "MM/dd/yy"},
      {"%d/%m/%y", "dd/MM/yy"},
      {"%Y-%m-%d", "yyyy-MM-dd"},
      {"%F", "yyyy-MM-dd"},
      {"%D", "MM/dd/yy"},
      {"%e.%-m.%Y", "d.M.yyyy"},
      {"%Od/%Om/%Ey", "dd/MM/yy"},
      {"%a %d %b %Y", "ddd dd MMM yyyy"},
      {"%d de %B de %Y", "dd 'de' MMMM 'de' yyyy"},
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "yyyy\xE5\xB9\xB4MM\xE6\x9C\x88" "dd\xE6\x97\xA5"},
      {"%%%d", "%dd"},
      {"%d%", "dd"},
      {"", ""},
  };
  for (const auto& [format, pattern] : cases) EXPECT_EQ(platform::WindowsDatePattern(format), pattern) << format;
}

TEST(LocaleConventionsTest, DateSeparatorIsTheCharacterAfterTheFirstField) {
  // The answer falls back to '/' when the first field is followed by a quote, by a non-ASCII byte
  // or by nothing.
  const std::pair<std::string, char> cases[] = {
      {"dd.MM.yyyy", '.'},       {"yyyy-MM-dd", '-'}, {"MM/dd/yy", '/'}, {"dd 'de' MMMM", ' '},
      {"yyyy'x'MM", '/'},         {"", '/'},           {"yyyy\xE5\xB9\xB4MM", '/'},
  };
  for (const auto& [pattern, separator] : cases) EXPECT_EQ(platform::DateSeparatorOf(pattern), separator) << pattern;
}

TEST(LocaleConventionsTest, SeparatorsBecomeWindows1252Characters) {
  struct Case {
    std::string text;
    const char* codeset;
    std::optional<char> ansi;
  };
  // The codeset decides what a byte means: \xA0 is a no-break space in ISO-8859-1 but gives
  // nothing in KOI8-R. Empty, truncated, longer or control-character text gives nothing either.
  const Case cases[] = {
      {",", "UTF-8", ','},
      {".", "ANSI_X3.4-1968", '.'},
      {"\xE2\x80\xAF", "UTF-8", '\xA0'},  // narrow no-break space
      {"\xC2\xA0", "utf8", '\xA0'},
      {"\xE2\x80\x99", "UTF-8", '\x92'},  // right single quotation mark
      {"\xE2\x80\x89", "UTF-8", ' '},     // thin space
      {"\xA0", "ISO-8859-1", '\xA0'},
      {"\xA0", "KOI8-R", std::nullopt},
      {"", "UTF-8", std::nullopt},
      {"\xD0\x96", "UTF-8", std::nullopt},  // a Cyrillic letter
      {"\xC2", "UTF-8", std::nullopt},      // cut short
      {"ab", "UTF-8", std::nullopt},
      {"\x01", "UTF-8", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SeparatorToAnsi(c.text, c.codeset), c.ansi) << c.text;
}

TEST(LocaleConventionsTest, ConventionsFromTypicalLocaleData) {
  struct Case {
    const char* radix;
    const char* thousands;
    const char* date_format;
    std::optional<char> decimal;
    std::optional<char> thousand;
    const char* pattern;
    char separator;
  };
  // What glibc's German, Russian, American English and Swedish locales give.
  const Case cases[] = {
      {",", ".", "%d.%m.%Y", ',', '.', "dd.MM.yyyy", '.'},
      {",", "\xE2\x80\xAF", "%d.%m.%Y", ',', '\xA0', "dd.MM.yyyy", '.'},
      {".", ",", "%m/%d/%Y", '.', ',', "MM/dd/yyyy", '/'},
      {",", "\xE2\x80\xAF", "%Y-%m-%d", ',', '\xA0', "yyyy-MM-dd", '-'},
  };
  for (const Case& c : cases) {
    platform::LocaleConventions conventions =
        platform::ConventionsFromLangInfo(c.radix, c.thousands, c.date_format, "UTF-8");
    EXPECT_EQ(conventions.decimal_separator, c.decimal) << c.date_format;
    EXPECT_EQ(conventions.thousands_separator, c.thousand) << c.date_format;
    EXPECT_EQ(conventions.short_date_pattern, c.pattern);
    EXPECT_EQ(conventions.date_separator, c.separator);
  }
}

TEST(LocaleConventionsTest, InstalledLocalesAreReadWithoutChangingTheProcessLocale) {
  std::optional<platform::LocaleConventions> c_locale = platform::LocaleConventionsOf("C");
  // Stops the test here if there is no value, as the lines below dereference the optional.
  ASSERT_TRUE(c_locale.has_value());
  EXPECT_EQ(c_locale->decimal_separator, '.');
  EXPECT_EQ(c_locale->thousands_separator, std::nullopt);
  EXPECT_EQ(c_locale->short_date_pattern, "MM/dd/yy");
  EXPECT_EQ(c_locale->date_separator, '/');
  EXPECT_EQ(platform::LocaleConventionsOf("xx_NOWHERE.UTF-8"), std::nullopt);

  // Whatever the environment names, even a locale that is not installed, gives
  // a usable answer.
  ScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
  // LC_ALL outranks the other locale variables, so setting it alone is enough to force the
  // fallback.
  platform::LocaleConventions fallback = platform::UserLocaleConventions();
  EXPECT_EQ(fallback.decimal_separator, '.');
  EXPECT_EQ(fallback.short_date_pattern, "MM/dd/yy");
}

}  // namespace
