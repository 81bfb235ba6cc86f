/*
 * Checks how the support library picks its country code, separators, date format and epoch when it
 * starts, and how it later adopts a locale's conventions. The tests pass a language and territory,
 * an environment variable or a conventions record, then read the results from the global settings
 * and the platform's format settings. As both are shared by the whole process, the fixture resets
 * the support settings around each test, and the tables spoil certain values before each case so
 * that leftovers can't pass.
 */
#include "platform/format_settings.h"
#include "support/support_startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/support/settings_fixture.h"

namespace {

using support::Settings;

class SupportStartupTest : public testing_support::SettingsTest {
 protected:
  // Start-up tests touch the error state, which the base fixture doesn't reset. The base TearDown
  // has to be called by hand because this override replaces it; it also clears the fixed date.
  void TearDown() override {
    support::ResetErrorState();
    SettingsTest::TearDown();
  }
};

TEST_F(SupportStartupTest, CountryCodeFollowsLanguageAndTerritory) {
  struct Case {
    const char* language;
    const char* territory;
    int country;
  };
  // The territory matters only for some languages: fr gives 4 for FR and BE but 7 for CA, and en
  // gives 2 for GB and AU but 0 for US or no territory. Languages without a code of their own,
  // such as nl, get 0.
  const Case cases[] = {
      {"en", "US", 0}, {"en", "", 0},   {"en", "GB", 2}, {"en", "AU", 2}, {"it", "IT", 3},
      {"it", "CH", 3}, {"fr", "FR", 4}, {"fr", "BE", 4}, {"fr", "CA", 7}, {"de", "AT", 5},
      {"es", "MX", 6}, {"ru", "RU", 8}, {"pt", "BR", 0}, {"", "", 0},     {"nl", "NL", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(support::CountryCodeOf({c.language, c.territory}), c.country) << c.language << "_" << c.territory;
  }
}

TEST_F(SupportStartupTest, StartUpValuesFollowTheCountry) {
  struct Case {
    const char* language;
    const char* territory;
    int country;
    char decimal;
    char thousand;
    const char* pattern;
    char separator;
  };
  const Case cases[] = {
      {"en", "US", 0, '.', ',', "MM/dd/yy", '/'}, {"en", "GB", 2, '.', ',', "dd/MM/yy", '/'},
      {"it", "IT", 3, ',', '.', "dd-MM-yy", '-'}, {"fr", "FR", 4, ',', '.', "dd.MM.yy", '.'},
      {"de", "DE", 5, ',', '.', "dd.MM.yy", '.'}, {"es", "ES", 6, ',', '.', "dd.MM.yy", '.'},
      {"fr", "CA", 7, '.', ',', "dd.MM.yy", '.'}, {"ru", "RU", 8, '.', ' ', "dd.MM.yy", '.'},
  };
  // The epoch follows the current year, 70 years back: 2026 gives the 1956 checked below.
  platform::FixTodayForTests({2026, 3, 15});
  for (const Case& c : cases) {
    // These values are the opposite of what start-up must leave behind, set again for each case
    // because the previous start-up has just reset them.
    Settings().CenturyOn = true;
    Settings().AnsiTables = true;
    support::SetAutoReport(false);
    support::SetError(5, "left over [Test]");
    support::SupportStartupFor({c.language, c.territory});
    EXPECT_EQ(Settings().CountryCode, c.country) << c.language;
    // The date type takes the same number as the country code.
    EXPECT_EQ(Settings().DateType, c.country) << c.language;
    EXPECT_EQ(Settings().DecimalChar, c.decimal) << c.language;
    EXPECT_EQ(Settings().ThousandChar, c.thousand) << c.language;
    EXPECT_EQ(platform::FormatSettings().ShortDateFormat, c.pattern) << c.language;
    EXPECT_EQ(platform::FormatSettings().DateSeparator, c.separator) << c.language;
    EXPECT_FALSE(Settings().CenturyOn);
    EXPECT_FALSE(Settings().AnsiTables);
    EXPECT_EQ(Settings().Epoch, 1956);
    EXPECT_EQ(support::ErrorCode(), 0);
    EXPECT_TRUE(support::Errors().AutoReport);
  }
}

TEST_F(SupportStartupTest, StartUpReadsTheLanguageFromTheEnvironment) {
  // The value is copied because setenv may invalidate the pointer from getenv. The optional keeps
  // an unset variable apart from an empty one, so the right state can be restored.
  std::optional<std::string> saved;
  if (const char* old = std::getenv("LC_ALL")) saved = old;
  setenv("LC_ALL", "fr_CA.UTF-8", 1);
  platform::FixTodayForTests({2030, 1, 1});
  support::SupportStartup();
  if (saved) {
    setenv("LC_ALL", saved->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  EXPECT_EQ(Settings().CountryCode, 7);
  EXPECT_EQ(Settings().Epoch, 1960);
}

TEST_F(SupportStartupTest, LocaleAdoptionTakesSeparatorsAndDateOrder) {
  struct Case {
    const char* pattern;
    char date_separator;
    int date_type;
    bool century_on;
    const char* short_pattern;
    char separator;
  };
  // The order of day, month and year picks the type, and for day-first patterns the separator
  // decides too: '.' gives 5, '-' gives 3 and others 2. Four year digits turn the century on, in
  // either letter case. The resulting pattern is the type's own, so "yyyy-MM-dd" becomes
  // "yyyy.MM.dd". An empty pattern or one opening with a quote falls back to type 0.
  const Case cases[] = {
      {"MM/dd/yyyy", '/', 0, true, "MM/dd/yyyy", '/'}, {"M/d/yy", '/', 0, false, "MM/dd/yy", '/'},
      {"dd.MM.yyyy", '.', 5, true, "dd.MM.yyyy", '.'}, {"d.M.yyyy", '.', 5, true, "dd.MM.yyyy", '.'},
      {"dd/MM/yy", '/', 2, false, "dd/MM/yy", '/'},    {"dd-MM-yyyy", '-', 3, true, "dd-MM-yyyy", '-'},
      {"dd MMM yy", ' ', 2, false, "dd/MM/yy", '/'},   {"yyyy-MM-dd", '-', 1, true, "yyyy.MM.dd", '.'},
      {"YY.MM.DD", '.', 1, false, "yy.MM.dd", '.'},    {"'x'dd.MM.yy", '.', 0, false, "MM/dd/yy", '/'},
      {"", '/', 0, false, "MM/dd/yy", '/'},            {"ddd, MMMM d, yYyY", ',', 2, true, "dd/MM/yyyy", '/'},
  };
  for (const Case& c : cases) {
    // No case expects type 8, and the century starts out opposite to the expected value, so a
    // setting left untouched fails.
    Settings().DateType = 8;
    Settings().CenturyOn = !c.century_on;
    platform::LocaleConventions conventions;
    conventions.decimal_separator = ',';
    conventions.thousands_separator = '\xA0';
    conventions.short_date_pattern = c.pattern;
    conventions.date_separator = c.date_separator;
    support::AdoptLocaleConventions(conventions);
    EXPECT_EQ(Settings().DateType, c.date_type) << c.pattern;
    EXPECT_EQ(Settings().CenturyOn, c.century_on) << c.pattern;
    EXPECT_EQ(platform::FormatSettings().ShortDateFormat, c.short_pattern) << c.pattern;
    EXPECT_EQ(platform::FormatSettings().DateSeparator, c.separator) << c.pattern;
    EXPECT_EQ(Settings().DecimalChar, ',');
    EXPECT_EQ(Settings().ThousandChar, '\xA0');
  }
}

TEST_F(SupportStartupTest, LocaleWithoutSeparatorsKeepsTheCurrentOnes) {
  // This pair is the reverse of the one en_US starts with, so a fallback to those values would
  // show.
  Settings().DecimalChar = ',';
  Settings().ThousandChar = '.';
  platform::LocaleConventions conventions;
  conventions.short_date_pattern = "MM/dd/yy";
  support::AdoptLocaleConventions(conventions);
  EXPECT_EQ(Settings().DecimalChar, ',');
  EXPECT_EQ(Settings().ThousandChar, '.');
}

}  // namespace
