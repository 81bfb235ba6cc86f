/*
 * Checks the translation between Windows-1252 and code page 850, both for strings, which return a
 * new text, and for buffers, which are changed in place. Both go through a pair of tables
 * installed for the whole process, so a test that swaps the tables has to put the defaults back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/codepage.h"
#include "support/oem.h"
#include "tests/support/settings_fixture.h"

namespace {

class OemTextTest : public testing_support::SettingsTest {};

std::string AllBytes() {
  std::string text;
  for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
  return text;
}

TEST_F(OemTextTest, TranslationKeepsLengthAndPrintableAscii) {
  std::string all = AllBytes();
  EXPECT_EQ(support::AnsiToOemStr(all).size(), 256u);
  EXPECT_EQ(support::OemToAnsiStr(all).size(), 256u);
  // Codes 32 to 126, the range that is the same in both pages.
  std::string ascii = all.substr(32, 95);
  EXPECT_EQ(support::AnsiToOemStr(ascii), ascii);
  EXPECT_EQ(support::OemToAnsiStr(ascii), ascii);
}

TEST_F(OemTextTest, AccentedTextTranslatesBothWays) {
  struct Case {
    std::string ansi;
    std::string oem;
  };
  const Case cases[] = {
      {"Caf\xE9", "Caf\x82"},
      {"M\xE4rz", "M\x84rz"},
      {"Stra\xDF" "e", "Stra\xE1" "e"},
      {"\xC4\xD6\xDC\xE4\xF6\xFC", "\x8E\x99\x9A\x84\x94\x81"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(support::AnsiToOemStr(c.ansi), c.oem);
    EXPECT_EQ(support::OemToAnsiStr(c.oem), c.ansi);
  }
}

TEST_F(OemTextTest, BufferFormsTranslateExactlyTheGivenBytesInPlace) {
  // The buffer is exactly as long as the text, so a write past it shows under
  // the sanitizer; the byte after the range must stay.
  const std::string ansi = "x\xE9\xE4\xDF";
  auto buffer = std::make_unique<char[]>(ansi.size());
  ansi.copy(buffer.get(), ansi.size());
  // Three of the four bytes: the last, 0xDF, has to stay as it is.
  support::AnsiToOemBuffer(buffer.get(), 3);
  EXPECT_EQ(std::string(buffer.get(), ansi.size()), "x\x82\x84\xDF");
  support::OemToAnsiBuffer(buffer.get(), 3);
  EXPECT_EQ(std::string(buffer.get(), ansi.size()), ansi);
  support::AnsiToOemBuffer(buffer.get(), 0);
  EXPECT_EQ(std::string(buffer.get(), ansi.size()), ansi);
}

TEST_F(OemTextTest, TranslationUsesTheInstalledCodePages) {
  platform::CodePagePair swapped = platform::Windows1252And850();
  swapped.ansi_to_oem['A'] = 'B';
  platform::InstallCodePages(swapped);
  EXPECT_EQ(support::AnsiToOemStr("AA"), "BB");
  // Without this, later tests in the same process would still turn 'A' into 'B'. The check above
  // is an EXPECT, so a failure there does not skip the restore.
  platform::RestoreDefaultCodePages();
  EXPECT_EQ(support::AnsiToOemStr("AA"), "AA");
}

}  // namespace
