/*
 * Stores window settings in an ini file in a temporary folder and reads them back, also from
 * sections written by hand. What cannot be read falls back to its default part by part, and other
 * sections of the file stay as they were.
 */
#include "catalog/window_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ini_file.h"
#include "tests/common/engine_fixture.h"

namespace {

using catalog::ListColumn;
using catalog::SortDirection;
using catalog::WindowSettings;

class WindowSettingsTest : public testing::Test {
 protected:
  std::string File() const { return dir_.Path() + "/tomekeep.ini"; }
  void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  testing_support::TempFolder dir_;
};

TEST_F(WindowSettingsTest, NothingKeptGivesTheDefaults) {
  EXPECT_EQ(catalog::ReadWindowSettings(File()), WindowSettings{});
}

TEST_F(WindowSettingsTest, StoredSettingsReadBackBesideTheAudioSection) {
  // A section of another part of the program, which must come through the storing byte for byte.
  Write("[Audio]\r\nPlayerType=1\r\nUserPlayer=\r\n");
  WindowSettings settings;
  // A position may be negative, unlike a size.
  settings.geometry = catalog::WindowGeometry{-10, 20, 1400, 900};
  settings.maximized = true;
  settings.column_widths = {300, 120, 0, 80, 50, 200};
  settings.order = {ListColumn::kGenre, SortDirection::kDescending};
  ASSERT_EQ(catalog::StoreWindowSettings(File(), settings), 0);
  EXPECT_EQ(catalog::ReadWindowSettings(File()), settings);
  std::ifstream in(File(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "[Audio]\r\nPlayerType=1\r\nUserPlayer=\r\n\r\n[Window]\r\nGeometry=-10,20,1400,900\r\nMaximized=1\r\n"
            "ColumnWidths=300,120,0,80,50,200\r\nSortColumn=Genre\r\nSortDescending=1\r\n");
  // Storing no order has to replace the Genre written before, or the old column would be read
  // back.
  settings.order = {};
  ASSERT_EQ(catalog::StoreWindowSettings(File(), settings), 0);
  EXPECT_FALSE(catalog::ReadWindowSettings(File()).order.column);
}

TEST_F(WindowSettingsTest, ValuesThatCannotBeReadLeaveTheirPartAtTheDefault) {
  struct Case {
    const char* section;
    WindowSettings expected;
  };
  WindowSettings columns_only;
  columns_only.column_widths = {1, 2, 3, 4, 5, 6};
  WindowSettings by_title;
  by_title.order.column = ListColumn::kTitle;
  // Geometry needs exactly four numbers, each within range, and a width above 0. An unknown sort
  // column drops the direction with it, yet the widths beside it are kept. Three widths instead of
  // six are refused as a whole, while the sort by title stays.
  const Case cases[] = {
      {"Geometry=1,2,3\r\n", {}},
      {"Geometry=1,2,3,4,5\r\n", {}},
      {"Geometry=a,b,c,d\r\n", {}},
      {"Geometry=1,2,0,10\r\n", {}},
      {"Geometry=1,2,99999999999,10\r\n", {}},
      {"ColumnWidths=1,2,3,4,5,6\r\nSortColumn=Colour\r\nSortDescending=1\r\n", columns_only},
      {"ColumnWidths=1,2,3\r\nSortColumn=Title\r\n", by_title},
  };
  for (const Case& c : cases) {
    Write(std::string("[Window]\r\n") + c.section);
    EXPECT_EQ(catalog::ReadWindowSettings(File()), c.expected) << c.section;
  }
}

}  // namespace
