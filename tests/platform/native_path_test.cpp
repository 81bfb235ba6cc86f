// Engine text (Windows-1252) and the system's UTF-8 file names: the conversion
// both ways, and that it never lets two names meet.
#include "platform/native_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace platform {
namespace {

struct NameCase {
  std::string ansi;
  std::string native;
};

TEST(NativePath, NamesRoundTrip) {
  const NameCase cases[] = {
      {"", ""},
      {"/data/BOOKS.DBF", "/data/BOOKS.DBF"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\x7F", "\x7F"},
      {"/home/jos\xE9/B\xFC" "cher", "/home/jos\xC3\xA9/B\xC3\xBC" "cher"},
      {"B\xDC" "CHER", "B\xC3\x9C" "CHER"},
      {"\x80", "\xE2\x82\xAC"},   // euro sign
      {"\x8A", "\xC5\xA0"},       // S caron
      {"\x99", "\xE2\x84\xA2"},   // trade mark sign
      {"\x9F", "\xC5\xB8"},       // Y diaeresis
      {"\xA0", "\xC2\xA0"},       // no-break space
      {"\xDF", "\xC3\x9F"},       // sharp s
      {"\xFF", "\xC3\xBF"},       // y diaeresis
      // The five bytes the page leaves unassigned stand for the control
      // characters of the same value.
      {"\x81", "\xC2\x81"},
      {"\x8D", "\xC2\x8D"},
      {"\x8F", "\xC2\x8F"},
      {"\x90", "\xC2\x90"},
      {"\x9D", "\xC2\x9D"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ansi));
    EXPECT_EQ(NativePath(c.ansi), c.native);
    EXPECT_EQ(AnsiFromNative(c.native), std::optional<std::string>(c.ansi));
  }
}

TEST(NativePath, EveryByteHasANameOfItsOwn) {
  std::set<std::string> natives;
  for (int c = 1; c < 256; ++c) {
    const std::string ansi = "x" + std::string(1, static_cast<char>(c)) + ".dbf";
    const std::string native = NativePath(ansi);
    EXPECT_TRUE(natives.insert(native).second) << "byte " << c;
    EXPECT_EQ(AnsiFromNative(native), std::optional<std::string>(ansi)) << "byte " << c;
  }
}

TEST(NativePath, NamesThePageCannotSpellHaveNoEngineText) {
  const std::string cases[] = {
      "\xE4\xB9\xA6.dbf",                   // a Chinese character
      "B\xC3\xBC" "cher \xF0\x9F\x93\x9A",  // an emoji after letters the page has
      "\xC2\x80",                           // U+0080: 0x80 is the euro sign
      "\xC4\x80",                           // A macron
      "\xD0\x96",                           // a Cyrillic letter
      "\xE2\x80\xAF",                       // narrow no-break space
      "jos\xE9",                            // not UTF-8: a Windows-1252 byte on disk
      "\xC3",                               // cut short
      "\xC0\xAF" "etc",                     // an overlong '/'
      "\xED\xA0\x80",                       // a surrogate
  };
  for (const std::string& native : cases) {
    EXPECT_EQ(AnsiFromNative(native), std::nullopt) << testing::PrintToString(native);
  }
}

}  // namespace
}  // namespace platform
