/*
 * Table-driven checks of how date text is parsed, reordered, validated and composed under each
 * date type, with two-digit and four-digit years. The routines read the date type, the century
 * flag and the epoch from shared settings, so a row has to store its settings before it makes its
 * call. Text in the order of the date type is turned into an internal month/day/year form and
 * back, and the calendar checks build on the same reading of the parts. The last tests leave text
 * behind and cover today's date and the packed 32-bit file stamp.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/format_settings.h"
#include "support/dates.h"
#include "tests/support/settings_fixture.h"

namespace {

using namespace std::string_literals;
using support::Settings;

constexpr bool kOff = false;
constexpr bool kOn = true;

class DateFormsTest : public testing_support::SettingsTest {};

// A text routine run under one date type and century setting.
struct FormCase {
  int date_type;
  bool century_on;
  // A std::string and not a C string, because one row carries a zero byte inside its text.
  std::string text;
  std::string expected;
};

// Requests outside 0 to 8 fall back to type 0: 9, 255 and -1 all end with the month-first pattern
// and '/'.
TEST_F(DateFormsTest, SetDateFormatSetsTypePatternAndSeparator) {
  struct Case {
    int requested;
    bool century_on;
    int date_type;
    const char* pattern;
    char separator;
  };
  const Case cases[] = {
      {0, kOff, 0, "MM/dd/yy", '/'},   {0, kOn, 0, "MM/dd/yyyy", '/'},  {1, kOff, 1, "yy.MM.dd", '.'},
      {1, kOn, 1, "yyyy.MM.dd", '.'},  {2, kOn, 2, "dd/MM/yyyy", '/'},  {3, kOff, 3, "dd-MM-yy", '-'},
      {4, kOff, 4, "dd.MM.yy", '.'},   {5, kOn, 5, "dd.MM.yyyy", '.'},  {6, kOff, 6, "dd.MM.yy", '.'},
      {7, kOff, 7, "dd.MM.yy", '.'},   {8, kOn, 8, "dd.MM.yyyy", '.'},  {9, kOff, 0, "MM/dd/yy", '/'},
      {255, kOn, 0, "MM/dd/yyyy", '/'}, {-1, kOff, 0, "MM/dd/yy", '/'},
  };
  for (const Case& c : cases) {
    // Starting from type 5 shows that a fallback really stores 0; a routine that merely ignored
    // the request 9 would leave 5 here.
    Settings().DateType = 5;
    // The flag has to be set before the call, because the pattern's year width follows it: type 1
    // gives "yy.MM.dd" with it off and "yyyy.MM.dd" with it on.
    Settings().CenturyOn = c.century_on;
    support::SetDateFormat(c.requested);
    EXPECT_EQ(Settings().DateType, c.date_type) << c.requested;
    EXPECT_EQ(platform::FormatSettings().ShortDateFormat, c.pattern) << c.requested;
    EXPECT_EQ(platform::FormatSettings().DateSeparator, c.separator) << c.requested;
  }
}

// The type comes in as an argument while the century flag is read from the settings. The flag
// widens the blank year from two spaces to four, at the front for type 1 and at the end for the
// others. Type 9 gets the template of type 0.
TEST_F(DateFormsTest, EmptyDateIsTheBlankTemplateOfEachType) {
  struct Case {
    int date_type;
    const char* without_century;
    const char* with_century;
  };
  const Case cases[] = {
      {0, "  /  /  ", "  /  /    "}, {1, "  .  .  ", "    .  .  "}, {2, "  /  /  ", "  /  /    "},
      {3, "  -  -  ", "  -  -    "}, {4, "  .  .  ", "  .  .    "}, {5, "  .  .  ", "  .  .    "},
      {6, "  .  .  ", "  .  .    "}, {7, "  .  .  ", "  .  .    "}, {8, "  .  .  ", "  .  .    "},
      {9, "  /  /  ", "  /  /    "},
  };
  for (const Case& c : cases) {
    Settings().CenturyOn = false;
    EXPECT_EQ(support::EmptyDate(c.date_type), c.without_century) << c.date_type;
    Settings().CenturyOn = true;
    EXPECT_EQ(support::EmptyDate(c.date_type), c.with_century) << c.date_type;
  }
}

// Parts are padded to two digits and cut at four characters, so "12345/6/7" becomes "1234/06/07".
// With the century on, a short year is completed through the epoch, so 3 becomes 2003 and 99
// becomes 1999; with it off, a year given in four digits still keeps them. The zero byte ends the
// text, which leaves "12/2"; as in "12/25", the second part is then taken as the year, giving
// "12/00/02".
TEST_F(DateFormsTest, DateToInternalReordersByDateType) {
  const FormCase cases[] = {
      {0, kOff, "12/25/24", "12/25/24"},
      {0, kOff, "1/2/60", "01/02/60"},
      {0, kOff, "12-25-24", "12/25/24"},
      {0, kOff, "12.25.24", "12/25/24"},
      {0, kOff, " 1 / 2 / 3 ", "01/02/03"},
      {0, kOn, "1/2/3", "01/02/2003"},
      {0, kOn, "1/2/99", "01/02/1999"},
      {0, kOff, "12/25/2024 and more", "12/25/2024"},
      {0, kOff, "12/25", "12/00/25"},  // the missing separator leaves the middle part empty
      {0, kOff, "12345/6/7", "1234/06/07"},
      {0, kOff, "12/2\0/24"s, "12/00/02"},
      {0, kOff, "20241225", "20241225"},  // no separator: unchanged
      {0, kOff, "", ""},
      {0, kOff, "  /  /  ", "  /  /  "},
      {5, kOn, "  .  .    ", "  /  /    "},
      {5, kOn, "25.12.2024", "12/25/2024"},
      {5, kOn, "25.12.24", "12/25/2024"},
      {5, kOff, "25.12.2024", "12/25/2024"},
      {1, kOff, "24.12.25", "12/25/24"},
      {1, kOn, "24.12.25", "12/25/2024"},
      {2, kOff, "25/12/24", "12/25/24"},
      {3, kOff, "25-12-24", "12/25/24"},
      {8, kOff, "25.12.24", "12/25/24"},
  };
  for (const FormCase& c : cases) {
    UseDates(c.date_type, c.century_on);
    // The routine rewrites its argument in place, so it works on a copy and the failure message
    // can still show the input.
    std::string text = c.text;
    support::DateToInternal(text);
    EXPECT_EQ(text, c.expected) << "type " << c.date_type << " '" << c.text << "'";
  }
}

// The input is month/day/year whatever the date type. For type 6, "1/2/3" is padded and turned
// round to "02.01.03". Blank and empty input both give the blank template of the type, unlike
// DateToInternal, which leaves an empty text empty. A four-digit year is not shortened when the
// century is off.
TEST_F(DateFormsTest, InternalToDateComposesTheDisplayForm) {
  const FormCase cases[] = {
      {0, kOff, "12/25/24", "12/25/24"},   {0, kOn, "12/25/24", "12/25/2024"}, {1, kOff, "12/25/24", "24.12.25"},
      {1, kOn, "12/25/24", "2024.12.25"},  {2, kOff, "12/25/24", "25/12/24"},  {3, kOff, "12/25/24", "25-12-24"},
      {4, kOff, "12/25/24", "25.12.24"},   {5, kOn, "12/25/2024", "25.12.2024"}, {6, kOff, "1/2/3", "02.01.03"},
      {7, kOff, "12/25/24", "25.12.24"},   {8, kOff, "12/25/24", "25.12.24"},  {9, kOff, "12/25/24", "12/25/24"},
      {5, kOff, "  /  /  ", "  .  .  "},   {1, kOn, "  /  /", "    .  .  "},   {3, kOff, "", "  -  -  "},
      {0, kOff, "12/25/2024 and more", "12/25/2024"},
  };
  for (const FormCase& c : cases) {
    UseDates(c.date_type, c.century_on);
    std::string text = c.text;
    support::InternalToDate(text);
    EXPECT_EQ(text, c.expected) << "type " << c.date_type << " '" << c.text << "'";
  }
}

// A two-digit year belongs to the hundred years that begin at the epoch. With 1956, 56 is 1956 and
// 55 is 2055; with 2026 the window runs to 2125, so 25 takes the base 2100. Text without digits
// counts as year 0, which is why "ab" and "" give the same result as "00".
TEST_F(DateFormsTest, TwoDigitYearsFallIntoTheEpochWindow) {
  struct Case {
    int epoch;
    const char* year;
    int base;
    const char* digits;
  };
  const Case cases[] = {
      {1956, "55", 2000, "20"}, {1956, "56", 1900, "19"}, {1956, "00", 2000, "20"}, {1956, "99", 1900, "19"},
      {1956, "ab", 2000, "20"}, {1956, "", 2000, "20"},   {1900, "00", 1900, "19"}, {1900, "99", 1900, "19"},
      {2000, "99", 2000, "20"}, {1980, "79", 2000, "20"}, {1980, "80", 1900, "19"}, {2026, "25", 2100, "21"},
  };
  for (const Case& c : cases) {
    Settings().Epoch = static_cast<uint16_t>(c.epoch);
    EXPECT_EQ(support::CenturyBase(c.year), c.base) << c.epoch << " " << c.year;
    EXPECT_EQ(support::CenturyDigits(c.year), c.digits) << c.epoch << " " << c.year;
  }

  // The loop above leaves the epoch at 2026, under which 60 would expand to 2060 instead of 1960.
  Settings().Epoch = 1956;
  // Just a year of exactly two digits receives a century. "5" and "124" are filled with zeros to
  // four places, and with the century off the text comes back unchanged.
  const FormCase expansions[] = {
      {0, kOn, "24", "2024"}, {0, kOn, "60", "1960"}, {0, kOn, "124", "0124"}, {0, kOn, "2024", "2024"},
      {0, kOn, "5", "0005"},  {0, kOff, "24", "24"},  {0, kOff, "5", "5"},
  };
  for (const FormCase& c : expansions) {
    UseDates(c.date_type, c.century_on);
    EXPECT_EQ(support::ExpandYear(c.text), c.expected) << c.text;
  }
}

// A valid date is written back in the form of the current settings, so "12/25/2024" becomes
// "12/25/24" with the century off; an invalid one leaves the text alone. A blank template is valid
// and is redrawn with the separator and width of the type, but an empty text is not valid. Years
// must have two or four digits here, and signs are refused. The two-digit leap days rely on the
// epoch 1956, which this test does not set itself.
TEST_F(DateFormsTest, ValidateDateAcceptsRealDatesAndNormalisesThem) {
  struct Case {
    int date_type;
    bool century_on;
    std::string text;
    bool valid;
    std::string after;  // the text afterwards (unchanged when invalid)
  };
  const Case cases[] = {
      {0, kOn, "02/29/2024", true, "02/29/2024"},
      {0, kOn, "02/29/2023", false, "02/29/2023"},
      {0, kOn, "02/29/1900", false, "02/29/1900"},
      {0, kOn, "02/29/2000", true, "02/29/2000"},
      {0, kOn, "04/31/2024", false, "04/31/2024"},
      {0, kOn, "06/31/2024", false, "06/31/2024"},
      {0, kOn, "09/31/2024", false, "09/31/2024"},
      {0, kOn, "11/31/2024", false, "11/31/2024"},
      {0, kOn, "12/31/2024", true, "12/31/2024"},
      {0, kOn, "02/30/2024", false, "02/30/2024"},
      {0, kOn, "13/01/2024", false, "13/01/2024"},
      {0, kOn, "00/10/2024", false, "00/10/2024"},
      {0, kOn, "10/00/2024", false, "10/00/2024"},
      {0, kOn, "10/32/2024", false, "10/32/2024"},
      {0, kOn, "12/25/24", true, "12/25/2024"},
      {0, kOff, "12/25/24", true, "12/25/24"},
      {0, kOff, "12/25/2024", true, "12/25/24"},
      {0, kOff, "02/29/00", true, "02/29/00"},  // 2000 by the epoch 1956
      {0, kOff, "02/29/56", true, "02/29/56"},    // 1956
      {0, kOff, "02/29/57", false, "02/29/57"},   // 1957
      {0, kOff, "1/2/3", true, "01/02/03"},
      {0, kOff, "", false, ""},
      {0, kOff, "  /  /  ", true, "  /  /  "},
      {0, kOn, "  /  /  ", true, "  /  /    "},
      {5, kOff, "  /  /  ", true, "  .  .  "},
      {5, kOn, "  .  .    ", true, "  .  .    "},
      {5, kOn, " 5.1.24 ", true, "05.01.2024"},
      {5, kOff, " 5.1.24 ", true, "05.01.24"},
      {5, kOn, "31.04.2024", false, "31.04.2024"},
      {1, kOn, "2024.02.29", true, "2024.02.29"},
      {2, kOff, "31/12/99", true, "31/12/99"},
      {3, kOn, "1-2-2024", true, "01-02-2024"},
      {0, kOff, "20241225", false, "20241225"},
      {0, kOff, "ab/cd/ef", false, "ab/cd/ef"},
      {0, kOff, "12/25/202", false, "12/25/202"},
      {0, kOff, "+1/02/24", false, "+1/02/24"},
      {0, kOff, "12/25/-4", false, "12/25/-4"},
  };
  for (const Case& c : cases) {
    UseDates(c.date_type, c.century_on);
    std::string text = c.text;
    EXPECT_EQ(support::ValidateDate(text), c.valid) << "type " << c.date_type << " '" << c.text << "'";
    EXPECT_EQ(text, c.after) << "type " << c.date_type << " '" << c.text << "'";
  }
}

// The Gregorian rule is applied to any year number, including 0 and 4: a year divisible by 100 is
// a leap year just when 400 divides it too.
TEST_F(DateFormsTest, LeapYears) {
  const std::pair<int, bool> cases[] = {{2024, true}, {2023, false}, {2000, true}, {1900, false},
                                        {2100, false}, {1600, true}, {4, true},     {0, true}};
  for (auto [year, leap] : cases) EXPECT_EQ(support::IsLeapYear(year), leap) << year;
}

// Days run from 1 for Sunday to 7 for Saturday. The dates after February in 1900 and at its end in
// 2100 catch a leap rule that forgets the century exception: a false 29 February 1900 would move 1
// March from 5 to 6. Two-digit years go through the epoch first, so "12/31/99" is a day of 1999.
TEST_F(DateFormsTest, DayOfWeekCountsFromSunday) {
  struct Case {
    int date_type;
    bool century_on;
    const char* text;
    int day;
  };
  const Case cases[] = {
      {0, kOn, "12/25/2024", 4},  {0, kOn, "01/01/2000", 7}, {0, kOn, "03/01/1900", 5},
      {0, kOn, "01/01/1900", 2},  {0, kOn, "02/28/2100", 1}, {0, kOn, "01/02/1600", 1},
      {0, kOn, "02/29/2000", 3},  {0, kOn, "12/31/1999", 6}, {0, kOff, "12/25/24", 4},
      {5, kOn, "29.02.2024", 5},  {1, kOff, "24.12.22", 1},  {0, kOff, "12/31/99", 6},
  };
  for (const Case& c : cases) {
    UseDates(c.date_type, c.century_on);
    EXPECT_EQ(support::DayOfWeekOf(c.text), c.day) << c.text;
  }
}

// Year, month and day stand in that order at fixed width, so comparing the texts compares the
// dates. The year is always completed, even with the century off: "1/2/60" gives "19600102". A
// blank date gives eight spaces, which sort before any digit.
TEST_F(DateFormsTest, DateToSortableGivesYearMonthDay) {
  const FormCase cases[] = {
      {0, kOff, "12/25/24", "20241225"},  {0, kOff, "1/2/60", "19600102"},   {0, kOn, "12/25/2024", "20241225"},
      {0, kOff, "12/25/2024", "20241225"}, {5, kOn, "25.12.2024", "20241225"}, {1, kOff, "99.01.31", "19990131"},
      {0, kOff, "  /  /  ", "        "},  {0, kOn, "  /  /    ", "        "}, {0, kOn, "  /  /  ", "        "},
      {5, kOff, "  .  .  ", "        "},
  };
  for (const FormCase& c : cases) {
    UseDates(c.date_type, c.century_on);
    EXPECT_EQ(support::DateToSortable(c.text), c.expected) << c.text;
  }
}

// The date type decides which part is which, but the year is returned as written: 24 stays 24 and
// is not completed to 2024. Blank, empty or unreadable text gives zero for each part.
TEST_F(DateFormsTest, PartsOfADate) {
  struct Case {
    int date_type;
    bool century_on;
    const char* text;
    int month;
    int day;
    int year;
  };
  const Case cases[] = {
      {0, kOff, "12/25/24", 12, 25, 24},   {5, kOn, "25.12.2024", 12, 25, 2024}, {1, kOff, "24.12.25", 12, 25, 24},
      {0, kOff, "  /  /  ", 0, 0, 0},      {0, kOff, "ab", 0, 0, 0},             {0, kOff, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    UseDates(c.date_type, c.century_on);
    EXPECT_EQ(support::MonthOf(c.text), c.month) << c.text;
    EXPECT_EQ(support::DayOf(c.text), c.day) << c.text;
    EXPECT_EQ(support::YearOf(c.text), c.year) << c.text;
  }
}

TEST_F(DateFormsTest, TodayPartsComeFromTheClock) {
  platform::FixTodayForTests({2024, 12, 25});
  support::DateParts today = support::TodayParts();
  EXPECT_EQ(today.year, 2024);
  EXPECT_EQ(today.month, 12);
  EXPECT_EQ(today.day, 25);
  // The weekday is not part of the fixed date; it is worked out, with Sunday as 1, so a Wednesday
  // gives 4.
  EXPECT_EQ(today.day_of_week, 4);
}

TEST_F(DateFormsTest, FileStampsPackAndUnpackLocalTime) {
  std::tm local = {};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 25;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // A negative value lets mktime decide whether summer time applies. Left at zero it would claim
  // standard time, and the hour could come back shifted in a zone where December is in summer.
  local.tm_isdst = -1;
  uint32_t stamp = platform::PackFileStamp(std::mktime(&local));
  // The date fills the upper 16 bits, with years counted from 1980, so 2024 is stored as 44. The
  // time fills the lower 16 bits in steps of two seconds: 31 is stored as 15 and unpacks to 30.
  EXPECT_EQ(stamp, (((2024u - 1980) << 9 | 12u << 5 | 25u) << 16) | (13u << 11 | 45u << 5 | 15u));
  support::FileDateTime parts = support::FileDateParts(stamp);
  EXPECT_EQ(parts.year, 2024);
  EXPECT_EQ(parts.month, 12);
  EXPECT_EQ(parts.day, 25);
  EXPECT_EQ(parts.hour, 13);
  EXPECT_EQ(parts.minute, 45);
  EXPECT_EQ(parts.second, 30);

  // Time 0 lies around the start of 1970, before the first year a stamp can hold, so packing
  // raises it to 1 January 1980.
  support::FileDateTime earliest = support::FileDateParts(platform::PackFileStamp(0));
  EXPECT_EQ(earliest.year, 1980);
  EXPECT_EQ(earliest.month, 1);
  EXPECT_EQ(earliest.day, 1);
  // Unpacking does no such adjustment: a stamp of zero gives month 0, which is not a real date.
  support::FileDateTime zero = support::FileDateParts(0);
  EXPECT_EQ(zero.year, 1980);
  EXPECT_EQ(zero.month, 0);
}

}  // namespace
