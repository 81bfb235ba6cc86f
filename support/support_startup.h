// Start-up of the support library and the adoption of the user's locale
// conventions that the dataset layer runs after it.
#pragma once

#include <cstdint>

#include "platform/locale.h"

namespace support {

// Country code of a language: 0 US English and every language not listed,
// 2 other English, 3 Italian, 4 French, 5 German, 6 Spanish, 7 Canadian French,
// 8 Russian. (1 stands for the year-first date order and is never chosen.)
uint8_t CountryCodeOf(const platform::UserLanguage& language);

// Start-up values: error state cleared, settings at their defaults, country
// code from the user's language (LC_ALL, else LANG), decimal and thousands
// characters and date type from the country code, CenturyOn off, Epoch the
// current year minus 70.
void SupportStartup();
// The same for a given language (tests and tools that must not depend on the
// environment).
void SupportStartupFor(const platform::UserLanguage& language);

// Takes over the locale's separators (those it has) and its short date
// pattern: CenturyOn when the pattern has a four-digit year, the date type from
// the pattern's first field and the date separator, then SetDateFormat.
void AdoptLocaleConventions(const platform::LocaleConventions& conventions);
// AdoptLocaleConventions with the conventions of the user's locale.
void AdoptUserLocale();

}  // namespace support
