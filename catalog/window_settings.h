// The main window's size, place, list columns and list order, kept in the
// settings file in a section of their own, "Window", beside the audio
// player's "Audio" section:
//
//   [Window]
//   Geometry=LEFT,TOP,WIDTH,HEIGHT     the window's frame, device-independent pixels
//   Maximized=0|1
//   ColumnWidths=W1,W2,W3,W4,W5,W6     the entry list's six columns
//   SortColumn=Title|Author|Publisher|Genre|Year|Tags   (missing: record order)
//   SortDescending=0|1
//
// A value that is missing or cannot be read leaves its part at the default;
// nothing in this section can stop the program from starting.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "catalog/list_columns.h"
#include "catalog/list_sort.h"

namespace catalog {

struct WindowGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

struct WindowSettings {
  std::optional<WindowGeometry> geometry;
  bool maximized = false;
  // 0: the column's default width.
  std::array<int, kListColumnCount> column_widths{};
  ListOrder order;
  bool operator==(const WindowSettings&) const = default;
};

// The settings kept in `settingsFile`; defaults where nothing usable is kept.
WindowSettings ReadWindowSettings(const std::string& settingsFile);

// Writes the whole section, creating the file when needed. Returns 0 or the
// I/O result of the first write that failed (support::ErrorMessageFor tells
// it); a window's layout is not worth a message at the program's end.
int StoreWindowSettings(const std::string& settingsFile, const WindowSettings& settings);

// The name of a column in "SortColumn" ("Title", ..., "Tags"), and back.
const char* SortColumnName(ListColumn column);
std::optional<ListColumn> SortColumnNamed(const std::string& name);

}  // namespace catalog
