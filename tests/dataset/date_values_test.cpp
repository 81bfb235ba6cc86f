// Dates between the engine's display texts and date values, under the date
// types and the century setting.
#include <gtest/gtest.h>

#include <string>

#include "dataset/date_values.h"
#include "platform/db/errors.h"
#include "platform/format_settings.h"
#include "support/dates.h"
#include "support/settings.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

using dataset::DateTextToValue;
using dataset::DateValueToText;

class DateValuesTest : public testing_dataset::DatasetTest {
 protected:
  // The settings are shared by the whole program, so each test calls this before converting. Epoch
  // 1950 puts two-digit years between 1950 and 2049.
  void UseDateType(int type, bool century) {
    support::Settings().CenturyOn = century;
    support::Settings().Epoch = 1950;
    support::SetDateFormat(type);
  }
};

TEST_F(DateValuesTest, DisplayTextsOfEachDateTypeReadAsTheirDate) {
  struct Case {
    int type;
    bool century;
    const char* text;
  };
  // Type 0 puts the month first, type 1 the year, and types 2, 3 and 5 the day, with different
  // separators. Each text means 17 May 2024; as 17 cannot be a month, a mixed-up order would not
  // pass.
  const Case cases[] = {
      {0, false, "05/17/24"}, {0, true, "05/17/2024"}, {1, false, "24.05.17"}, {1, true, "2024.05.17"},
      {2, false, "17/05/24"}, {3, false, "17-05-24"},  {5, false, "17.05.24"}, {5, true, "17.05.2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UseDateType(c.type, c.century);
    EXPECT_EQ(DateTextToValue(c.text, false), db::EncodeDate(2024, 5, 17));
    // Blanks around the text do not matter.
    EXPECT_EQ(DateTextToValue(std::string("  ") + c.text + " ", false), db::EncodeDate(2024, 5, 17));
  }
}

TEST_F(DateValuesTest, TwoDigitYearsTakeTheirCenturyFromTheEpoch) {
  UseDateType(0, false);
  // 1949 would lie before the epoch, so 49 becomes 2049, while 50 is the epoch year itself and
  // stays 1950.
  EXPECT_EQ(DateTextToValue("12/31/49", false), db::EncodeDate(2049, 12, 31));
  EXPECT_EQ(DateTextToValue("01/01/50", false), db::EncodeDate(1950, 1, 1));
}

TEST_F(DateValuesTest, BlankAndRefusedTextsGiveNoDate) {
  UseDateType(0, false);
  EXPECT_EQ(DateTextToValue("  /  /  ", false), 0);
  // Month 13 is refused and gives 0, the same value as a blank date.
  EXPECT_EQ(DateTextToValue("13/45/24", false), 0);
  EXPECT_EQ(DateTextToValue("junk", false), 0);
  // The second argument decides how a bad text ends: false gives 0, true throws.
  EXPECT_THROW(DateTextToValue("junk", true), db::EConvertError);
}

TEST_F(DateValuesTest, ValuesBecomeNormalisedDisplayTexts) {
  UseDateType(0, false);
  std::string text;
  EXPECT_TRUE(DateValueToText(db::EncodeDate(2024, 5, 17), text));
  EXPECT_EQ(text, "05/17/24");
  EXPECT_TRUE(DateValueToText(0, text));
  EXPECT_EQ(text, "  /  /  ");
  UseDateType(5, true);
  EXPECT_TRUE(DateValueToText(db::EncodeDate(1999, 12, 31), text));
  EXPECT_EQ(text, "31.12.1999");
  EXPECT_TRUE(DateValueToText(0, text));
  // The blank text keeps the separators and the width of the date type: ten characters here, as in
  // "31.12.1999", and eight for "  /  /  " above.
  EXPECT_EQ(text, "  .  .    ");
}

}  // namespace
