/*
 * Checks the arithmetic on day-count dates and their conversion to and from text. The DateTimeTest
 * cases work on numbers alone: calendar parts are encoded into a day count with a fraction,
 * decoded again, and passed through time stamps that hold milliseconds and a day number. The
 * DateTextTest cases format and parse text, which depends on the shared format settings and on
 * today's date. Their fixture resets the settings and fixes today before each test, so a test may
 * change the settings without restoring them.
 */
#include "platform/db/datetime.h"

#include <gtest/gtest.h>

#include "platform/db/date_text.h"
#include "platform/db/errors.h"
#include "platform/format_settings.h"
#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;
using testing_db::DbTest;

// Ties three numberings of one day together. In each row stampDate is value + 693594, as in 36526
// + 693594 = 730120 for 2000-01-01, and dayOfWeek is stampDate % 7 + 1, here 6 + 1 = 7. A new row
// has to satisfy both.
struct KnownDate {
  int year, month, day;
  double value;       // days since 1899-12-30
  int32_t stampDate;  // days since 0001-01-01, that day being 1
  int dayOfWeek;      // 1 Sunday .. 7 Saturday
};

// Reference values computed independently (proleptic Gregorian calendar).
constexpr KnownDate kKnownDates[] = {
    {1899, 12, 30, 0, 693594, 7},        {1899, 12, 31, 1, 693595, 1},     {1900, 1, 1, 2, 693596, 2},
    {1900, 2, 28, 60, 693654, 4},        {1900, 3, 1, 61, 693655, 5},      {2000, 1, 1, 36526, 730120, 7},
    {2000, 2, 29, 36585, 730179, 3},     {2024, 2, 29, 45351, 738945, 5},  {2026, 5, 17, 46159, 739753, 1},
    {1, 1, 1, -693593, 1, 2},            {9999, 12, 31, 2958465, 3652059, 6}, {1600, 2, 29, -109512, 584082, 3},
    {1753, 1, 1, -53688, 639906, 2},
};

TEST(DateTimeTest, KnownDatesEncodeDecodeAndStamp) {
  for (const KnownDate& k : kKnownDates) {
    SCOPED_TRACE(std::to_string(k.year) + "-" + std::to_string(k.month) + "-" + std::to_string(k.day));
    TDateTime value = EncodeDate(k.year, k.month, k.day);
    // Exact comparison is fine here because whole day counts of this size have an exact double
    // representation.
    EXPECT_EQ(value, k.value);
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    EXPECT_EQ(y, k.year);
    EXPECT_EQ(m, k.month);
    EXPECT_EQ(d, k.day);
    TTimeStamp stamp = DateTimeToTimeStamp(value);
    EXPECT_EQ(stamp.Date, k.stampDate);
    EXPECT_EQ(stamp.Time, 0);
    EXPECT_EQ(TimeStampToDateTime(stamp), value);
    EXPECT_EQ(DayOfWeek(value), k.dayOfWeek);
  }
}

TEST(DateTimeTest, EveryDayOfFourCenturiesRoundTrips) {
  // 1601-01-01 .. 2000-12-31 holds every leap-year rule; consecutive days must
  // decode to consecutive calendar dates.
  TDateTime first = EncodeDate(1601, 1, 1);
  // This calendar is stepped by hand with DaysInMonth, so DecodeDate is compared with something
  // other than its own inverse.
  int y = 1601, m = 1, d = 1;
  // 400 years hold 400 * 365 days plus 97 leap days (100 years divisible by 4, less 4 centuries,
  // plus the year 2000), which gives 146097.
  for (int i = 0; i < 146097; ++i) {
    int yy = 0, mm = 0, dd = 0;
    DecodeDate(first + i, yy, mm, dd);
    // Folds a date into one number, 2000-02-29 becoming 20000229, so one comparison covers all
    // three parts. ASSERT ends the test at the first wrong day instead of reporting every later
    // one too.
    ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d) << "day " << i;
    if (++d > DaysInMonth(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(DateTimeTest, LeapYears) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(1600));
  // 1900 and 2100 divide by 100 but not by 400, unlike 1600 and 2000 above.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  // A month outside the calendar yields 0 days rather than an exception.
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

TEST(DateTimeTest, InvalidDatesAndTimesAreRefused) {
  // Each row breaks one rule: a February 29 outside a leap year, a year outside 1..9999, a month
  // outside 1..12, or a day outside its month. TryEncodeDate answers with false, while EncodeDate
  // below raises for the same kind of input.
  const int bad[][3] = {{1900, 2, 29}, {2023, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2000, 0, 1}, {2000, 13, 1},
                        {2000, 4, 31}, {2000, 1, 0}};
  for (const auto& date : bad) {
    TDateTime value = 0;
    EXPECT_FALSE(TryEncodeDate(date[0], date[1], date[2], value)) << date[0] << "-" << date[1] << "-" << date[2];
  }
  EXPECT_DB_ERROR(EncodeDate(2023, 2, 29), EConvertError, "Invalid argument to date encode");
  EXPECT_DB_ERROR(EncodeTime(24, 0, 0, 0), EConvertError, "Invalid argument to time encode");
  EXPECT_DB_ERROR(EncodeTime(0, 60, 0, 0), EConvertError, "Invalid argument to time encode");
}

TEST(DateTimeTest, TimeOfDayAndNegativeDays) {
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // 12:30:15.5 is 45015.5 seconds, divided by the 86400 seconds of a day.
  EXPECT_DOUBLE_EQ(EncodeTime(12, 30, 15, 500), (12 * 3600 + 30 * 60 + 15.5) / 86400.0);
  int h = 0, n = 0, s = 0, ms = 0;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  // Both sides fold to 235959999. The last millisecond of the day must survive being held as a
  // binary fraction.
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 23 * 10000000 + 59 * 100000 + 59 * 1000 + 999);

  // The fraction is the time of day even before day 0: -1.25 is 1899-12-29 06:00.
  TTimeStamp stamp = DateTimeToTimeStamp(-1.25);
  EXPECT_EQ(stamp.Date, DateDelta - 1);
  EXPECT_EQ(stamp.Time, MSecsPerDay / 4);
  EXPECT_EQ(TimeStampToDateTime(stamp), -1.25);
  // The day part is cut towards zero; rounding down would give -2 and shift every time before day
  // 0 by a day.
  EXPECT_EQ(DateOf(-1.25), -1.0);
  EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
  stamp = DateTimeToTimeStamp(2.75);
  EXPECT_EQ(stamp.Date, DateDelta + 2);
  EXPECT_EQ(stamp.Time, MSecsPerDay * 3 / 4);
}

TEST(DateTimeTest, MillisecondsAndTimeStamps) {
  // The initializer takes the time first and the date second.
  TTimeStamp stamp{43200000, 730120};  // 2000-01-01 12:00
  double msecs = TimeStampToMSecs(stamp);
  // The factor is a double because the product, about 6.3e13, does not fit 32 bits. It is still
  // exact in a double, so plain equality works.
  EXPECT_EQ(msecs, 730120.0 * MSecsPerDay + 43200000);
  EXPECT_EQ(MSecsToTimeStamp(msecs), stamp);
  EXPECT_DOUBLE_EQ(TimeStampToDateTime(stamp), 36526.5);
  // Day numbers start at 1, so date 0 is refused. The message shows the stamp as time, dot, date.
  EXPECT_DB_ERROR(TimeStampToDateTime(TTimeStamp{0, 0}), EConvertError, "'0.0' is not a valid timestamp");
  // The time must stay below a full day; 86400000 ms would already be the next midnight.
  EXPECT_DB_ERROR(TimeStampToDateTime(TTimeStamp{MSecsPerDay, 5}), EConvertError,
                  "'86400000.5' is not a valid timestamp");
  EXPECT_THROW(MSecsToTimeStamp(-1), EConvertError);
  EXPECT_THROW(MSecsToTimeStamp(1e300), EConvertError);
  // Garbage values never overflow: they give a stamp that is invalid.
  EXPECT_FALSE(IsValidTimeStamp(DateTimeToTimeStamp(-1e300)));
  EXPECT_FALSE(IsValidTimeStamp(DateTimeToTimeStamp(1e300)));
}

class DateTextTest : public DbTest {};

TEST_F(DateTextTest, FormatsPatterns) {
  TDateTime value = EncodeDate(2024, 2, 9) + EncodeTime(14, 5, 7, 42);
  // In these patterns mm means the month unless it follows an hour: "h:mm" gives 14:05, not 14:02.
  // An am/pm marker switches the hour to the 12-hour clock and keeps the case it was written in,
  // and quoted text is copied as it stands.
  struct Case {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"yyyy-mm-dd", "2024-02-09"},  {"d/m/yy", "9/2/24"},          {"dd.mm.yyyy", "09.02.2024"},
      {"ddd dddd", "Fri Friday"},    {"mmm mmmm", "Feb February"},  {"hh:nn:ss.zzz", "14:05:07.042"},
      {"h:mm", "14:05"},             {"hh:mm am/pm", "02:05 pm"},   {"h AM/PM", "2 PM"},
      {"'at' hh\"h\"", "at 14h"},    {"c", "02/09/2024 14:05:07"},  {"ddddd", "02/09/2024"},
      {"t", "14:05"},                {"tt", "14:05:07"},            {"a/p", "p"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, value), c.text) << c.pattern;
  // At midnight the time part is left out.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 2, 9)), "02/09/2024");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", EncodeDate(1, 1, 1)), "0001-01-01");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", EncodeDate(9999, 12, 31)), "9999-12-31");
}

TEST_F(DateTextTest, SeparatorsFollowTheSettings) {
  // A slash in the short pattern stands for the separator set here, which is why the output has
  // dots and the text with slashes is refused.
  platform::FormatSettings().DateSeparator = '.';
  platform::FormatSettings().ShortDateFormat = "dd/MM/yyyy";
  EXPECT_EQ(DateToStr(EncodeDate(2024, 2, 9)), "09.02.2024");
  EXPECT_EQ(StrToDate("31.12.1999"), EncodeDate(1999, 12, 31));
  EXPECT_DB_ERROR(StrToDate("31/12/1999"), EConvertError, "'31/12/1999' is not a valid date");
}

TEST_F(DateTextTest, ReadsDatesInTheOrderOfTheShortPattern) {
  // Today is fixed at 2026-05-17, so "3/4" gets the year 2026. Two-digit years fall into
  // 1976..2075, a window starting 50 years before 2026: 75 becomes 2075 and 76 becomes 1976. The
  // four-digit "0001" stays year 1.
  struct Case {
    const char* pattern;
    char separator;
    const char* text;
    int year, month, day;
  } cases[] = {
      {"MM/dd/yyyy", '/', "02/29/2024", 2024, 2, 29}, {"MM/dd/yyyy", '/', " 1/2/2000 ", 2000, 1, 2},
      {"dd-MM-yyyy", '-', "29-02-2024", 2024, 2, 29}, {"yyyy.MM.dd", '.', "2024.02.29", 2024, 2, 29},
      {"MM/dd/yy", '/', "12/31/99", 1999, 12, 31},    {"MM/dd/yy", '/', "01/01/30", 2030, 1, 1},
      {"MM/dd/yy", '/', "01/01/75", 2075, 1, 1},      {"MM/dd/yy", '/', "01/01/76", 1976, 1, 1},
      {"MM/dd/yyyy", '/', "3/4", 2026, 3, 4},         {"MM/dd/yyyy", '/', "01/01/0001", 1, 1, 1},
  };
  for (const Case& c : cases) {
    platform::FormatSettings().ShortDateFormat = c.pattern;
    platform::FormatSettings().DateSeparator = c.separator;
    TDateTime value = 0;
    ASSERT_TRUE(TryStrToDate(c.text, value)) << c.text;
    EXPECT_EQ(value, EncodeDate(c.year, c.month, c.day)) << c.text;
  }
}

TEST_F(DateTextTest, RefusesBadDateAndTimeTexts) {
  const char* badDates[] = {"", "   ", "02/30/2024", "13/01/2024", "1/2/3/4", "a/b/c", "02/29/2023", "12/31/99999",
                            "1/1/2000x"};
  for (const char* text : badDates) {
    TDateTime value = 0;
    EXPECT_FALSE(TryStrToDate(text, value)) << text;
  }
  EXPECT_DB_ERROR(StrToTime("25:00"), EConvertError, "'25:00' is not a valid time");
  // A lone number is no time: the minutes are required, as in "6:00".
  EXPECT_DB_ERROR(StrToTime("7"), EConvertError, "'7' is not a valid time");
  EXPECT_DB_ERROR(StrToDateTime("xyz"), EConvertError, "'xyz' is not a valid date and time");
}

TEST_F(DateTextTest, ReadsTimesAndDateTimes) {
  EXPECT_DOUBLE_EQ(StrToTime("6:00"), 0.25);
  // On the 12-hour clock 12 AM is hour 0 and 12 PM is hour 12, so the two texts give 0.0 and 0.5.
  EXPECT_DOUBLE_EQ(StrToTime("12:00:00 AM"), 0.0);
  EXPECT_DOUBLE_EQ(StrToTime("12:00 pm"), 0.5);
  EXPECT_DOUBLE_EQ(StrToTime("1:30 PM"), EncodeTime(13, 30, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("23:59:59.999"), EncodeTime(23, 59, 59, 999));
  EXPECT_DOUBLE_EQ(StrToDateTime("02/09/2024 14:05:07"), EncodeDate(2024, 2, 9) + EncodeTime(14, 5, 7, 0));
  // Either half may be missing: a date alone means midnight, and a time alone falls on day 0.
  EXPECT_DOUBLE_EQ(StrToDateTime("02/09/2024"), EncodeDate(2024, 2, 9));
  EXPECT_DOUBLE_EQ(StrToDateTime("14:05"), EncodeTime(14, 5, 0, 0));
  // Before day 0 the time of day is subtracted: -x.75 is 18:00 of day -x.
  TDateTime value = EncodeDate(1850, 6, 1) - EncodeTime(18, 0, 0, 0);
  EXPECT_EQ(DateTimeToStr(value), "06/01/1850 18:00:00");
  EXPECT_DOUBLE_EQ(StrToDateTime("06/01/1850 18:00:00"), value);
}

}  // namespace
