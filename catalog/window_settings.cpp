/*
 * Converts a WindowSettings value to and from the text entries of one settings-file section.
 * Reading starts from a default-constructed value and replaces a part only when its text passes
 * the checks, so an unusable list of widths does not cost the geometry. Storing writes the same
 * parts under the same keys, and Joined produces the comma-separated form that NumberList accepts.
 */
#include "catalog/window_settings.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/ini_file.h"

namespace catalog {

namespace {

constexpr char kSection[] = "Window";
constexpr char kGeometryKey[] = "Geometry";
constexpr char kMaximizedKey[] = "Maximized";
constexpr char kColumnWidthsKey[] = "ColumnWidths";
constexpr char kSortColumnKey[] = "SortColumn";
constexpr char kSortDescendingKey[] = "SortDescending";

// Sizes beyond this are no window's and no column's.
constexpr int kLargestSize = 100000;

// Indexed by the numeric value of ListColumn, so the order must follow that enumeration. The names
// are also the stored text: after a renaming, files holding the old name no longer match a column.
constexpr const char* kColumnNames[kListColumnCount] = {"Title", "Author", "Publisher", "Genre", "Year", "Tags"};

// Whole numbers separated by commas; nothing when any part is not a number
// or the count differs.
std::optional<std::vector<int>> NumberList(const std::string& text, size_t count) {
  std::vector<int> numbers;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (true) {
    while (at < end && *at == ' ') ++at;
    int value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    // from_chars reports an empty part and an overflow as errors, so "", "1,,2" and "1,2," all
    // give nothing.
    if (error != std::errc() || value < -kLargestSize || value > kLargestSize) return std::nullopt;
    numbers.push_back(value);
    at = next;
    while (at < end && *at == ' ') ++at;
    if (at == end) break;
    if (*at != ',') return std::nullopt;
    ++at;
  }
  if (numbers.size() != count) return std::nullopt;
  return numbers;
}

std::string Joined(const int* values, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

std::string Read(const char* key, const std::string& settingsFile) {
  return platform::GetPrivateProfileString(kSection, key, "", settingsFile);
}

}  // namespace

const char* SortColumnName(ListColumn column) { return kColumnNames[static_cast<size_t>(column)]; }

// The comparison is exact, including case; an empty or unknown text gives nothing, which
// ReadWindowSettings keeps as no sort column.
std::optional<ListColumn> SortColumnNamed(const std::string& name) {
  for (ListColumn column : kListColumns) {
    if (name == SortColumnName(column)) return column;
  }
  return std::nullopt;
}

WindowSettings ReadWindowSettings(const std::string& settingsFile) {
  WindowSettings settings;
  // Left and top may be negative, width and height must be above zero: "-8,0,800,600" is taken,
  // "0,0,0,600" leaves the geometry unset.
  if (const auto geometry = NumberList(Read(kGeometryKey, settingsFile), 4);
      geometry && (*geometry)[2] > 0 && (*geometry)[3] > 0) {
    settings.geometry = WindowGeometry{(*geometry)[0], (*geometry)[1], (*geometry)[2], (*geometry)[3]};
  }
  settings.maximized = platform::GetPrivateProfileInt(kSection, kMaximizedKey, 0, settingsFile) != 0;
  if (const auto widths = NumberList(Read(kColumnWidthsKey, settingsFile), kListColumnCount)) {
    // A negative width becomes 0, the default width, without rejecting the other columns.
    for (size_t i = 0; i < kListColumnCount; ++i) settings.column_widths[i] = std::max(0, (*widths)[i]);
  }
  settings.order.column = SortColumnNamed(Read(kSortColumnKey, settingsFile));
  // The direction counts only together with a recognised column; otherwise it keeps its default.
  if (settings.order.column &&
      platform::GetPrivateProfileInt(kSection, kSortDescendingKey, 0, settingsFile) != 0) {
    settings.order.direction = SortDirection::kDescending;
  }
  return settings;
}

int StoreWindowSettings(const std::string& settingsFile, const WindowSettings& settings) {
  std::optional<std::string> geometry;
  if (settings.geometry) {
    const WindowGeometry& g = *settings.geometry;
    const int values[] = {g.left, g.top, g.width, g.height};
    geometry = Joined(values, 4);
  }
  std::optional<std::string> sort_column;
  if (settings.order.column) sort_column = SortColumnName(*settings.order.column);
  const bool descending = settings.order.column && settings.order.direction == SortDirection::kDescending;
  const std::pair<const char*, std::optional<std::string>> values[] = {
      {kGeometryKey, geometry},
      {kMaximizedKey, settings.maximized ? "1" : "0"},
      {kColumnWidthsKey, Joined(settings.column_widths.data(), kListColumnCount)},
      {kSortColumnKey, sort_column},
      {kSortDescendingKey, descending ? "1" : "0"},
  };
  for (const auto& [key, value] : values) {
    // Stops at the first failure without undoing earlier entries: if ColumnWidths fails, Geometry
    // and Maximized have already been written.
    if (const int result = platform::WritePrivateProfileString(kSection, key, value, settingsFile); result != 0) {
      return result;
    }
  }
  return 0;
}

}  // namespace catalog
