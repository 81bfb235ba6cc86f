// Every text, number and date helper run over texts of every length from 0 to
// 255 made of every byte value, under every date type and both decimal
// characters. Each text lives in a heap block of exactly its length, so a read
// or write outside it shows under the sanitizer build; the checks here are the
// promises that hold for any input.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/dates.h"
#include "support/numbers.h"
#include "support/oem.h"
#include "support/text.h"
#include "tests/support/settings_fixture.h"

namespace {

using support::Settings;

// A text in a heap block of exactly its size.
class ExactText {
 public:
  explicit ExactText(const std::string& text) : size_(text.size()), bytes_(new char[text.size()]) {
    text.copy(bytes_.get(), size_);
  }
  std::string_view View() const { return {bytes_.get(), size_}; }
  char* Data() { return bytes_.get(); }
  std::size_t Size() const { return size_; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// Texts of every length: random bytes, all byte values in turn, and texts drawn
// from the characters that steer the number and date parsers.
std::vector<std::string> SampleTexts() {
  std::mt19937 random(20240229);
  const std::string steering = std::string("0123456789/-.,$+ \t", 18) + std::string(1, '\0') + "ab\xE9";
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 255; ++length) {
    std::string any(length, '\0');
    std::string cycle(length, '\0');
    std::string steered(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
      any[i] = static_cast<char>(random() & 0xFF);
      cycle[i] = static_cast<char>((i * 37 + length) & 0xFF);
      steered[i] = steering[random() % steering.size()];
    }
    texts.push_back(any);
    texts.push_back(cycle);
    texts.push_back(steered);
  }
  return texts;
}

class BoundsTest : public testing_support::SettingsTest {};

TEST_F(BoundsTest, TextAndNumberHelpersStayInsideTheirTexts) {
  for (const std::string& sample : SampleTexts()) {
    ExactText text(sample);
    ExactText pattern(sample.substr(sample.size() / 2, 3));
    for (char decimal : {'.', ','}) {
      Settings().DecimalChar = decimal;
      EXPECT_LE(support::TrimBlanks(text.View()).size(), text.Size());
      EXPECT_LE(support::TrimLeading(text.View()).size(), text.Size());
      EXPECT_LE(support::TrimTrailing(text.View()).size(), text.Size());
      EXPECT_EQ(support::UpperText(text.View()).size(), text.Size());
      support::IsAlphaStart(text.View());
      EXPECT_LE(support::CountOccurrences(pattern.View(), text.View()), static_cast<int>(text.Size()));
      for (int n : {1, 2, 255}) {
        int position = support::FindOccurrence(n, pattern.View(), text.View());
        EXPECT_LE(position + static_cast<int>(pattern.Size()) - 1, static_cast<int>(text.Size()));
      }
      std::string option(text.View());
      support::RemoveOption(std::string(" ") + std::string(pattern.View()), option);
      support::TextToSmallInt(text.View());
      support::TextToInteger(text.View());
      std::string number(text.View());
      support::NormalizeNumberText(number);
      EXPECT_EQ(number.find_first_not_of("-.0123456789"), std::string::npos) << number;
      EXPECT_EQ(support::AnsiToOemStr(text.View()).size(), text.Size());
      EXPECT_EQ(support::OemToAnsiStr(text.View()).size(), text.Size());
      support::AnsiToOemBuffer(text.Data(), text.Size());
      support::OemToAnsiBuffer(text.Data(), text.Size());
    }
  }
}

TEST_F(BoundsTest, NumberFormattingHoldsForAnyWidthAndDecimals) {
  for (int width : {-1, 0, 1, 29, 30, 31, 255, 256}) {
    for (int decimals : {-1, 0, 1, 15, 30, 255, 256}) {
      for (long double value : {0.0L, -1.5L, 1e300L, -1e-300L}) {
        EXPECT_LE(support::FloatToText(value, width, decimals).size(), 30u);
      }
      EXPECT_LE(support::IntToText(-2147483647 - 1, width).size(), 255u);
    }
  }
}

TEST_F(BoundsTest, DateRoutinesStayInsideTheirTexts) {
  for (const std::string& sample : SampleTexts()) {
    ExactText text(sample);
    for (int date_type = 0; date_type <= 9; ++date_type) {
      for (bool century_on : {false, true}) {
        UseDates(date_type, century_on);
        std::string internal(text.View());
        support::DateToInternal(internal);
        EXPECT_TRUE(internal == text.View() || internal.size() <= 10);
        std::string display(text.View());
        support::InternalToDate(display);
        EXPECT_LE(display.size(), 10u);
        std::string checked(text.View());
        if (!support::ValidateDate(checked)) {
          EXPECT_EQ(checked, text.View());
        }
        int day_of_week = support::DayOfWeekOf(text.View());
        EXPECT_GE(day_of_week, 1);
        EXPECT_LE(day_of_week, 7);
        EXPECT_LE(support::DateToSortable(text.View()).size(), 8u);
        EXPECT_GE(support::DayName(text.View()).size(), 8u);
        EXPECT_GE(support::MonthName(text.View()).size(), 8u);
        support::MonthOf(text.View());
        support::DayOf(text.View());
        support::YearOf(text.View());
        EXPECT_LE(support::ExpandYear(text.View().substr(0, 4)).size(), 4u);
        support::CenturyDigits(text.View());
      }
    }
  }
}

}  // namespace
