/*
 * Checks the day and month names that date text leads to, in each of the six languages the date
 * types select. A table holds the expected bytes, and a helper writes dates in the order of the
 * current date type, so that one loop can run through all types. The names are compared with their
 * padding, because callers receive fixed-width slots. The date type lives in the shared settings
 * and has to be stored before a date is composed or looked up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dates.h"
#include "tests/support/settings_fixture.h"

namespace {

using support::Settings;

class DateNamesTest : public testing_support::SettingsTest {};

// The names of one language as stored: OEM bytes (code page 850 for French and
// German accents, 866 for Russian), padded to the slot width.
struct Language {
  const char* name;
  // More than one type can share a language: 0, 1 and 2 are English, and 4 and 7 are both French.
  // Together the entries cover types 0 to 8 once each.
  std::vector<int> date_types;
  std::vector<std::string> days;    // Sunday first
  std::vector<std::string> months;  // January first
};

// Within one list the names have equal width, but the width differs between lists: German days
// take 10 bytes and German months 9, Russian days 11 and Russian months 8. Some literals are
// split, as in "D\x82" "cembre ", because a hex escape swallows every hex digit that follows and
// the letter c is one.
std::vector<Language> Languages() {
  return {
      {"English",
       {0, 1, 2},
       {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday", "Thursday ", "Friday   ", "Saturday "},
       {"January  ", "February ", "March    ", "April    ", "May      ", "June     ", "July     ", "August   ",
        "September", "October  ", "November ", "December "}},
      {"Italian",
       {3},
       {"Domenica ", "Lunedi   ", "Martedi  ", "Mercoledi", "Giovedi  ", "Venerdi  ", "Sabato   "},
       {"Gennaio  ", "Febbraio ", "Marzo    ", "Aprile   ", "Maggio   ", "Giugno   ", "Luglio   ", "Agosto   ",
        "Settembre", "Ottobre  ", "Novembre ", "Dicembre "}},
      {"French",
       {4, 7},
       {"Dimanche", "Lundi   ", "Mardi   ", "Mercredi", "Jeudi   ", "Vendredi", "Samedi  "},
       {"Janvier  ", "F\x82vrier  ", "Mars     ", "Avril    ", "Mai      ", "Juin     ", "Juillet  ",
        "Ao\x96t     ", "Septembre", "Octobre  ", "Novembre ", "D\x82" "cembre "}},
      {"German",
       {5},
       {"Sonntag   ", "Montag    ", "Dienstag  ", "Mittwoch  ", "Donnerstag", "Freitag   ", "Samstag   "},
       {"Januar   ", "Februar  ", "M\x84rz     ", "April    ", "Mai      ", "Juni     ", "Juli     ",
        "August   ", "September", "Oktober  ", "November ", "Dezember "}},
      {"Spanish",
       {6},
       {"Domingo  ", "Lunes    ", "Martes   ", "Miercoles", "Jueves   ", "Viernes  ", "Sabado   "},
       {"Enero     ", "Febrero   ", "Marzo     ", "Abril     ", "Mayo      ", "Junio     ", "Julio     ",
        "Agosto    ", "Septiembre", "Octubre   ", "Noviembre ", "Diciembre "}},
      {"Russian",
       {8},
       {"\x82\xAE\xE1\xAA\xE0\xA5\xE1\xA5\xAD\xEC\xA5",  // Voskresenye
        "\x8F\xAE\xAD\xA5\xA4\xA5\xAB\xEC\xAD\xA8\xAA",  // Ponedelnik
        "\x82\xE2\xAE\xE0\xAD\xA8\xAA    ", "\x91\xE0\xA5\xA4\xA0      ", "\x97\xA5\xE2\xA2\xA5\xE0\xA3    ",
        "\x8F\xEF\xE2\xAD\xA8\xE6\xA0    ", "\x91\xE3\xA1\xA1\xAE\xE2\xA0    "},
       {"\x9F\xAD\xA2\xA0\xE0\xEC  ", "\x94\xA5\xA2\xE0\xA0\xAB\xEC ", "\x8C\xA0\xE0\xE2    ",
        "\x80\xAF\xE0\xA5\xAB\xEC  ", "\x8C\xA0\xA9     ", "\x88\xEE\xAD\xEC    ", "\x88\xEE\xAB\xEC    ",
        "\x80\xA2\xA3\xE3\xE1\xE2  ", "\x91\xA5\xAD\xE2\xEF\xA1\xE0\xEC", "\x8E\xAA\xE2\xEF\xA1\xE0\xEC ",
        "\x8D\xAE\xEF\xA1\xE0\xEC  ", "\x84\xA5\xAA\xA0\xA1\xE0\xEC "}},
  };
}

// The display form of a date in the current date type.
std::string Display(int month, int day, int year) {
  // The text is first built in the internal month/day/year order, with a zero before single
  // digits.
  std::string text = (month < 10 ? "0" : "") + std::to_string(month) + "/" + (day < 10 ? "0" : "") +
                     std::to_string(day) + "/" + std::to_string(year);
  // The conversion reads the date type at this moment: 12/25/2024 becomes "25.12.2024" under type
  // 5. A type changed between this call and the lookup would make day and month change places.
  support::InternalToDate(text);
  return text;
}

TEST_F(DateNamesTest, EveryDateTypeNamesEveryDayAndMonthInItsSlot) {
  // With the century on, the composed year keeps four digits and the result does not depend on the
  // epoch.
  Settings().CenturyOn = true;
  for (const Language& language : Languages()) {
    for (int date_type : language.date_types) {
      Settings().DateType = static_cast<uint8_t>(date_type);
      // Day 0 is Sunday the 22nd and day 6 is Saturday the 28th, so the week stays inside December
      // and the index matches the order of the table.
      for (int day = 0; day < 7; ++day) {
        // 22 December 2024 was a Sunday.
        EXPECT_EQ(support::DayName(Display(12, 22 + day, 2024)), language.days[day])
            << language.name << " type " << date_type << " day " << day + 1;
      }
      // Months count from 1 and the list from 0, hence the subtraction in the lookup.
      for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(support::MonthName(Display(month, 1, 2024)), language.months[month - 1])
            << language.name << " type " << date_type << " month " << month;
      }
    }
  }
}

// A blank date gives ten spaces for the day and nine for the month whatever the language, even for
// type 8, whose own slots are 11 and 8 wide.
TEST_F(DateNamesTest, NamesOfSingleDates) {
  struct Case {
    int date_type;
    bool century_on;
    const char* text;
    std::string day;
    std::string month;
  };
  const Case cases[] = {
      {0, true, "12/25/2024", "Wednesday", "December "},
      {5, true, "25.12.2024", "Mittwoch  ", "Dezember "},
      {6, true, "01.02.2024", "Jueves   ", "Febrero   "},
      {0, false, "12/25/24", "Wednesday", "December "},
      {0, false, "  /  /  ", std::string(10, ' '), std::string(9, ' ')},
      {5, true, "  .  .    ", std::string(10, ' '), std::string(9, ' ')},
      {8, false, "  .  .  ", std::string(10, ' '), std::string(9, ' ')},
  };
  for (const Case& c : cases) {
    Settings().DateType = static_cast<uint8_t>(c.date_type);
    Settings().CenturyOn = c.century_on;
    EXPECT_EQ(support::DayName(c.text), c.day) << c.text;
    EXPECT_EQ(support::MonthName(c.text), c.month) << c.text;
  }
  // A month the tables do not have gives blanks of the slot width.
  Settings().DateType = 6;
  // Type 6 writes the day first, so 13 and 00 are the months here. Its month slot is ten wide,
  // which tells this case from the nine spaces of a blank date.
  EXPECT_EQ(support::MonthName("01.13.24"), std::string(10, ' '));
  EXPECT_EQ(support::MonthName("01.00.24"), std::string(10, ' '));
}

}  // namespace
