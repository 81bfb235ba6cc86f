// The dataset layer's start-up: the user's conventions become the engine's
// and the platform's.
#include <gtest/gtest.h>

#include "dataset/dataset_startup.h"
#include "platform/format_settings.h"
#include "support/settings.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

// DatasetTest resets the platform's format settings before and after each test, so conventions
// adopted here do not reach later tests.
class DatasetStartupTest : public testing_dataset::DatasetTest {};

TEST_F(DatasetStartupTest, ConventionsOfTheLocaleAreAdopted) {
  struct Case {
    platform::LocaleConventions conventions;
    char decimal, thousands;
    bool century;
    uint8_t dateType;
    // The expected pattern follows the date type that was chosen, not the locale's own text:
    // "M/d/yy" becomes "MM/dd/yy", and "yyyy-MM-dd" becomes type 1 with "yyyy.MM.dd".
    const char* pattern;
  };
  const Case cases[] = {
      {{',', '.', "dd.MM.yyyy", '.'}, ',', '.', true, 5, "dd.MM.yyyy"},
      {{'.', ',', "M/d/yy", '/'}, '.', ',', false, 0, "MM/dd/yy"},
      {{',', ' ', "dd/MM/yyyy", '/'}, ',', ' ', true, 2, "dd/MM/yyyy"},
      {{'.', ',', "dd-MM-yy", '-'}, '.', ',', false, 3, "dd-MM-yy"},
      {{'.', ',', "yyyy-MM-dd", '-'}, '.', ',', true, 1, "yyyy.MM.dd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conventions.short_date_pattern);
    // Nothing is reset between rows, so each call must replace what the row before it left. The
    // century flag, for example, goes on, off, on, off, on.
    dataset::DatasetStartupWith(c.conventions);
    EXPECT_EQ(support::Settings().DecimalChar, c.decimal);
    EXPECT_EQ(support::Settings().ThousandChar, c.thousands);
    EXPECT_EQ(support::Settings().CenturyOn, c.century);
    EXPECT_EQ(support::Settings().DateType, c.dateType);
    EXPECT_EQ(platform::FormatSettings().ShortDateFormat, c.pattern);
    EXPECT_EQ(platform::FormatSettings().DecimalSeparator, c.decimal);
    EXPECT_EQ(platform::FormatSettings().ThousandSeparator, c.thousands);
  }
}

TEST_F(DatasetStartupTest, SeparatorsTheLocaleLacksAreKept) {
  platform::LocaleConventions conventions;
  // Only the pattern is filled in; the separators keep their default state, which start-up must
  // take as absent and leave the '.' in place.
  conventions.short_date_pattern = "MM/dd/yyyy";
  dataset::DatasetStartupWith(conventions);
  EXPECT_EQ(support::Settings().DecimalChar, '.');
  EXPECT_EQ(platform::FormatSettings().DecimalSeparator, '.');
}

}  // namespace
