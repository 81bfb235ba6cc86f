/*
 * Checks the packing of a moment into a 32-bit date and time stamp and the unpacking into its
 * parts. Inputs are built as UTC moments, while packing goes through the local time zone, so the
 * fixture sets the zone before each test and puts the old one back afterwards.
 */
#include "platform/file_stamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs each test in a fixed time zone so that local times are predictable.
class FileStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is copied into a string before setenv replaces it, as the pointer from getenv
    // may not outlive that call.
    if (const char* value = std::getenv("TZ")) saved_ = value;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      // A TZ that was absent must become absent again, since an empty value is a different
      // setting.
      unsetenv("TZ");
    }
    tzset();
  }

  // timegm ignores the TZ setting, so the same arguments give the same moment in every test.
  static std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
  }

  std::optional<std::string> saved_;
};

struct StampCase {
  int year, month, day, hour, minute, second;
  uint32_t stamp;
  // Seconds are kept in steps of two, so 31 comes back as 30.
  int stored_second;
};

// From the top bit down: year less 1980 (7 bits), month (4), day (5), hour (5), minute (6), half
// the seconds (5). For 2024-03-05 the high half is 44, 3, 5, which gives 0x5865.
TEST_F(FileStampTest, PacksDateHighAndTimeLow) {
  const StampCase cases[] = {
      {1980, 1, 1, 0, 0, 0, 0x00210000u, 0},
      {2024, 3, 5, 14, 27, 31, 0x5865736Fu, 30},
      {2107, 12, 31, 23, 59, 58, 0xFF9FBF7Du, 58},
      {1999, 12, 31, 23, 59, 59, 0x279FBF7Du, 58},
  };
  for (const StampCase& c : cases) {
    const uint32_t stamp = platform::PackFileStamp(Utc(c.year, c.month, c.day, c.hour, c.minute, c.second));
    EXPECT_EQ(stamp, c.stamp) << c.year;
    const platform::FileStampParts parts = platform::UnpackFileStamp(stamp);
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.month, c.month);
    EXPECT_EQ(parts.day, c.day);
    EXPECT_EQ(parts.hour, c.hour);
    EXPECT_EQ(parts.minute, c.minute);
    EXPECT_EQ(parts.second, c.stored_second);
  }
}

// Too early gives the first moment of 1980, too late the last even second of 2107.
TEST_F(FileStampTest, MomentsOutsideTheRangeAreClamped) {
  EXPECT_EQ(platform::PackFileStamp(Utc(1970, 1, 1, 0, 0, 0)), 0x00210000u);
  EXPECT_EQ(platform::PackFileStamp(Utc(2200, 6, 1, 12, 0, 0)), 0xFF9FBF7Du);
}

TEST_F(FileStampTest, UsesLocalTime) {
  setenv("TZ", "EST5", 1);  // five hours behind UTC, no summer time
  tzset();
  // 02:00 UTC on the 6th is 21:00 on the 5th in this zone, so the day must change along with the
  // hour.
  const platform::FileStampParts parts = platform::UnpackFileStamp(platform::PackFileStamp(Utc(2024, 3, 6, 2, 0, 0)));
  EXPECT_EQ(parts.day, 5);
  EXPECT_EQ(parts.hour, 21);
}

}  // namespace
