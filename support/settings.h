// The engine-wide settings: number and date conventions and the table-language
// switch. One instance per process; SupportStartup (support_startup.h) gives
// them their start-up values and tests set them explicitly.
#pragma once

#include <cstdint>
#include <string>

namespace support {

struct Conventions {
  // 0..8, chosen from the user's language at start-up; the first date type.
  uint8_t CountryCode = 0;
  // Decimal and thousands characters of number texts (Windows-1252).
  char DecimalChar = '.';
  char ThousandChar = ',';
  // Tables opened from now on store ANSI text (true) or OEM text (false).
  bool AnsiTables = false;

  // 0..8: order, separator and name tables of displayed dates.
  uint8_t DateType = 0;
  // Displayed dates carry four-digit years.
  bool CenturyOn = false;
  // First year of the hundred-year window that two-digit years fall into.
  uint16_t Epoch = 1900;
};

// The one settings object of the process.
Conventions& Settings();

// Puts every setting back to the values above (not the start-up values, which
// depend on the user's language and today's date).
void ResetSettings();

}  // namespace support
