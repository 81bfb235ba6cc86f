// The entry list's order: text by the language's collation with case and
// accents folded as the language does, years as numbers with empty years
// last, ties in record order both ways, and the order kept through added,
// changed and removed entries.
#include "catalog/list_sort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace catalog {
namespace {

ListRow Row(const std::string& title, int32_t year, const std::string& author = "") {
  ListRow row;
  row.title = title;
  row.author = author;
  row.year = year;
  return row;
}

// Titles with accents, case, numbers and a repeated title; some years empty.
std::vector<ListRow> SampleRows() {
  return {
      Row("Zola", 1990, "Zeta"),        // 0
      Row("\xE9mile", 0, "alpha"),      // 1  émile
      Row("Emile", 2001, ""),           // 2
      Row("apple", 1990, "Alpha"),      // 3
      Row("Apple", 0, "\xC1lpha"),      // 4  Álpha
      Row("\xC9mile", 1990, "beta"),    // 5  Émile
      Row("Part 10", 0, "alpha"),       // 6
      Row("Part 2", 2001, "Beta"),      // 7
      Row("apple", 1985, "alpha  "),    // 8  trailing blanks are not stored
  };
}

struct SortCase {
  const char* name;
  std::optional<ListColumn> column;
  SortDirection direction;
  std::vector<uint32_t> rows;
};

class ListSortTest : public ::testing::Test {
 protected:
  ListCollation root_{""};
};

TEST_F(ListSortTest, OrdersByEachKindOfColumnBothWays) {
  const SortCase cases[] = {
      {"record order", std::nullopt, SortDirection::kAscending, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      // Small letters before capitals, unaccented before accented, all of them
      // side by side; numbers inside titles by value; equal titles in record
      // order.
      {"title ascending", ListColumn::kTitle, SortDirection::kAscending, {3, 8, 4, 2, 1, 5, 7, 6, 0}},
      // Reversed, but equal titles still in record order.
      {"title descending", ListColumn::kTitle, SortDirection::kDescending, {0, 6, 7, 5, 1, 2, 4, 3, 8}},
      // "alpha" three times (one with trailing blanks), then "Alpha", "Álpha";
      // the empty author first.
      {"author ascending", ListColumn::kAuthor, SortDirection::kAscending, {2, 1, 6, 8, 3, 4, 5, 7, 0}},
      {"author descending", ListColumn::kAuthor, SortDirection::kDescending, {0, 7, 5, 4, 3, 1, 6, 8, 2}},
      {"year ascending", ListColumn::kYear, SortDirection::kAscending, {8, 0, 3, 5, 2, 7, 1, 4, 6}},
      // Empty years stay last when descending too.
      {"year descending", ListColumn::kYear, SortDirection::kDescending, {2, 7, 0, 3, 5, 8, 1, 4, 6}},
  };
  const ListColumns columns = ListColumnsFromRows(SampleRows());
  for (const SortCase& sort_case : cases) {
    ListSorter sorter(columns, root_);
    sorter.SortBy({sort_case.column, sort_case.direction});
    EXPECT_EQ(sorter.Rows(), sort_case.rows) << sort_case.name;
  }
}

TEST_F(ListSortTest, SwitchingColumnsAndDirectionsGivesWhatAFreshSortGives) {
  const ListColumns columns = ListColumnsFromRows(SampleRows());
  ListSorter sorter(columns, root_);
  const std::vector<ListOrder> sequence = {
      {ListColumn::kTitle, SortDirection::kAscending},  {ListColumn::kTitle, SortDirection::kDescending},
      {ListColumn::kAuthor, SortDirection::kAscending}, {std::nullopt, SortDirection::kAscending},
      {ListColumn::kTitle, SortDirection::kAscending},  {ListColumn::kYear, SortDirection::kDescending},
      {ListColumn::kAuthor, SortDirection::kDescending}};
  for (const ListOrder& order : sequence) {
    sorter.SortBy(order);
    ListSorter fresh(columns, root_);
    fresh.SortBy(order);
    EXPECT_EQ(sorter.Rows(), fresh.Rows());
    EXPECT_EQ(sorter.Order(), order);
  }
}

TEST_F(ListSortTest, AHeaderClickSortsAscendingThenDescendingThenAscending) {
  ListOrder order;
  order = OrderAfterHeaderClick(order, ListColumn::kGenre);
  EXPECT_EQ(order, (ListOrder{ListColumn::kGenre, SortDirection::kAscending}));
  order = OrderAfterHeaderClick(order, ListColumn::kGenre);
  EXPECT_EQ(order, (ListOrder{ListColumn::kGenre, SortDirection::kDescending}));
  order = OrderAfterHeaderClick(order, ListColumn::kGenre);
  EXPECT_EQ(order, (ListOrder{ListColumn::kGenre, SortDirection::kAscending}));
  order = OrderAfterHeaderClick(order, ListColumn::kYear);
  EXPECT_EQ(order, (ListOrder{ListColumn::kYear, SortDirection::kAscending}));
}

// An edit of the data followed by the matching sorter call, checked against
// a sorter made from scratch on the changed data.
struct EditCase {
  const char* name;
  enum class Kind { kAppend, kChange, kErase } kind;
  uint32_t row;
  ListRow values;
};

TEST_F(ListSortTest, AddedChangedAndRemovedEntriesKeepTheOrder) {
  const EditCase edits[] = {
      {"add a title between others", EditCase::Kind::kAppend, 0, Row("Bach", 1990, "alpha")},
      {"add a title equal to others", EditCase::Kind::kAppend, 0, Row("apple", 0, "alpha")},
      {"add an entry without a year", EditCase::Kind::kAppend, 0, Row("", 0, "")},
      {"change a title to sort first", EditCase::Kind::kChange, 6, Row("aardvark", 2001, "Zeta")},
      {"change a title to one equal to others", EditCase::Kind::kChange, 0, Row("Emile", 1985, "alpha")},
      {"change the year to none", EditCase::Kind::kChange, 2, Row("Emile", 0, "")},
      {"remove the first record", EditCase::Kind::kErase, 0, {}},
      {"remove a middle record", EditCase::Kind::kErase, 4, {}},
      {"remove the last record", EditCase::Kind::kErase, 8, {}},
  };
  const std::vector<ListOrder> orders = {
      {std::nullopt, SortDirection::kAscending},       {ListColumn::kTitle, SortDirection::kAscending},
      {ListColumn::kTitle, SortDirection::kDescending}, {ListColumn::kAuthor, SortDirection::kAscending},
      {ListColumn::kYear, SortDirection::kAscending},   {ListColumn::kYear, SortDirection::kDescending}};
  for (const EditCase& edit : edits) {
    for (const ListOrder& order : orders) {
      ListColumns columns = ListColumnsFromRows(SampleRows());
      ListSorter sorter(columns, root_);
      sorter.SortBy(order);
      switch (edit.kind) {
        case EditCase::Kind::kAppend:
          columns.Append(edit.values);
          sorter.RowAppended();
          break;
        case EditCase::Kind::kChange:
          columns.Replace(edit.row, edit.values);
          sorter.RowChanged(edit.row);
          break;
        case EditCase::Kind::kErase:
          columns.Erase(edit.row);
          sorter.RowErased(edit.row);
          break;
      }
      ListSorter fresh(columns, root_);
      fresh.SortBy(order);
      EXPECT_EQ(sorter.Rows(), fresh.Rows()) << edit.name << ", column " << (order.column ? int(*order.column) : -1)
                                             << " direction " << int(order.direction);
      // Another column asked for after the edit is sorted from the new data.
      sorter.SortBy({ListColumn::kAuthor, SortDirection::kDescending});
      fresh.SortBy({ListColumn::kAuthor, SortDirection::kDescending});
      EXPECT_EQ(sorter.Rows(), fresh.Rows()) << edit.name;
    }
  }
}

TEST_F(ListSortTest, FindsWhereARecordStands) {
  ListColumns columns = ListColumnsFromRows(SampleRows());
  ListSorter sorter(columns, root_);
  sorter.SortBy({ListColumn::kTitle, SortDirection::kAscending});
  EXPECT_EQ(sorter.PositionOf(static_cast<uint32_t>(columns.RowOfRecord(2))), 4);  // émile
  EXPECT_EQ(sorter.PositionOf(0), 8);
  EXPECT_EQ(sorter.PositionOf(99), -1);
  // Removing record 1 (Zola) moves the records behind it up by one: Emile
  // is record 2 now, and still fourth.
  columns.Erase(0);
  sorter.RowErased(0);
  EXPECT_EQ(columns.RowOfRecord(9), -1);
  EXPECT_EQ(columns.RecordNumber(1), 2);
  EXPECT_EQ(sorter.PositionOf(static_cast<uint32_t>(columns.RowOfRecord(2))), 3);
}

TEST_F(ListSortTest, TheUsersLanguageDecidesWhereAccentedLettersGo) {
  // In Swedish "ö" is a letter of its own after "z"; elsewhere an "o".
  const ListCollation swedish("sv");
  EXPECT_GT(swedish.Compare("\xF6l", "zebra"), 0);
  EXPECT_LT(root_.Compare("\xF6l", "zebra"), 0);
  EXPECT_EQ(swedish.RulesLocale(), "sv");
  EXPECT_EQ(root_.RulesLocale(), "");
  // An unknown language falls back to the root rules.
  EXPECT_LT(ListCollation("xx_YY").Compare("\xF6l", "zebra"), 0);
}

TEST_F(ListSortTest, ThePrefixOrderAgreesWithComparison) {
  const std::vector<std::string> texts = {"", "a", "A", "\xE1", "ab", "Part 2", "Part 10", "The Lord of the Rings",
                                          "The Lord of the Rings II", "zz"};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const SortKeyPrefix pa = root_.Prefix(a);
      const SortKeyPrefix pb = root_.Prefix(b);
      if (pa < pb) {
        EXPECT_LT(root_.Compare(a, b), 0) << a << " / " << b;
      }
      if (root_.Compare(a, b) == 0) {
        EXPECT_EQ(pa, pb) << a << " / " << b;
      }
    }
  }
}

// Sets environment values for one test and puts the old ones back.
class EnvironmentValues {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentValues() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
  }

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST_F(ListSortTest, TheLanguageComesFromLcAllThenLcCollateThenLang) {
  struct Case {
    const char* lc_all;
    const char* lc_collate;
    const char* lang;
    const char* locale;
  };
  const Case cases[] = {
      {"fr_CA.UTF-8", "de_DE.UTF-8", "sv_SE.UTF-8", "fr_CA"},
      {nullptr, "de_DE.UTF-8@euro", "sv_SE.UTF-8", "de_DE"},
      {"", "", "sv.UTF-8", "sv"},
      {nullptr, nullptr, "C.UTF-8", ""},
      {"POSIX", nullptr, "sv_SE.UTF-8", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EnvironmentValues environment;
    environment.Set("LC_ALL", c.lc_all);
    environment.Set("LC_COLLATE", c.lc_collate);
    environment.Set("LANG", c.lang);
    EXPECT_EQ(CollationLocaleFromEnvironment(), c.locale) << (c.lang != nullptr ? c.lang : "(none)");
  }
}

}  // namespace
}  // namespace catalog
