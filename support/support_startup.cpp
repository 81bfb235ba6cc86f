/*
 * Fills the process settings from the user's language and, in a separate step, from the locale's
 * conventions. SupportStartupFor resets everything and derives separators and date type from the
 * country code. AdoptLocaleConventions has to run after it, since the reset would undo its work;
 * separators the locale lacks keep their earlier values.
 */
#include "support/support_startup.h"

#include <string>

#include "platform/clock.h"
#include "support/dates.h"
#include "support/errors.h"
#include "support/settings.h"
#include "support/text.h"

namespace support {

namespace {

// Italian, French, German and Spanish; Canadian French is 7 and so keeps the decimal point.
bool UsesDecimalComma(uint8_t country_code) { return country_code >= 3 && country_code <= 6; }

uint8_t DateTypeOfPattern(const platform::LocaleConventions& conventions) {
  // An empty pattern gives '\0', which matches no test and ends as type 0, like a month-first
  // pattern.
  char first = conventions.short_date_pattern.empty() ? '\0' : conventions.short_date_pattern.front();
  if (first == 'D' || first == 'd') {
    if (conventions.date_separator == '-') return 3;
    if (conventions.date_separator == '.') return 5;
    return 2;
  }
  if (first == 'Y' || first == 'y') return 1;
  return 0;
}

}  // namespace

uint8_t CountryCodeOf(const platform::UserLanguage& language) {
  const std::string& name = language.language;
  // English without a territory counts as US English.
  if (name == "en") return language.territory.empty() || language.territory == "US" ? 0 : 2;
  if (name == "it") return 3;
  if (name == "fr") return language.territory == "CA" ? 7 : 4;
  if (name == "de") return 5;
  if (name == "es") return 6;
  if (name == "ru") return 8;
  return 0;
}

void SupportStartup() { SupportStartupFor(platform::UserLanguageFromEnvironment()); }

void SupportStartupFor(const platform::UserLanguage& language) {
  ResetErrorState();
  // Must come before the assignments below, which it would otherwise overwrite.
  ResetSettings();
  Conventions& settings = Settings();
  settings.CountryCode = CountryCodeOf(language);
  if (UsesDecimalComma(settings.CountryCode)) {
    settings.DecimalChar = ',';
    settings.ThousandChar = '.';
  } else {
    settings.DecimalChar = '.';
    settings.ThousandChar = settings.CountryCode == 8 ? ' ' : ',';
  }
  settings.CenturyOn = false;
  // In 2030 this gives 1960, so two-digit years fall into 1960 to 2059.
  settings.Epoch = static_cast<uint16_t>(platform::Today().year - 70);
  SetDateFormat(settings.CountryCode);
}

void AdoptLocaleConventions(const platform::LocaleConventions& conventions) {
  Conventions& settings = Settings();
  if (conventions.thousands_separator) settings.ThousandChar = *conventions.thousands_separator;
  if (conventions.decimal_separator) settings.DecimalChar = *conventions.decimal_separator;
  // Upper-casing lets "yyyy" and "YYYY" both count as a four-digit year.
  settings.CenturyOn = UpperText(conventions.short_date_pattern).find("YYYY") != std::string::npos;
  SetDateFormat(DateTypeOfPattern(conventions));
}

void AdoptUserLocale() { AdoptLocaleConventions(platform::UserLocaleConventions()); }

}  // namespace support
