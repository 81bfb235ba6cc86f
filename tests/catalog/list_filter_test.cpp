// The entry list's quick filter: every word somewhere in the entry, A-Z
// without regard to case and other letters only as themselves, narrowing
// while typing, and the kept rows following changes of the data.
#include "catalog/list_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace catalog {
namespace {

ListRow Entry(const std::string& title, const std::string& author, const std::string& publisher,
              const std::string& genre, int32_t year, const std::string& tags) {
  return {title, author, publisher, genre, year, tags, 0};
}

std::vector<ListRow> SampleRows() {
  return {
      Entry("The Left Hand of Darkness", "Ursula K. Le Guin", "Ace", "Science Fiction", 1969, "hugo nebula"),  // 0
      Entry("A Wizard of Earthsea", "Ursula K. Le Guin", "Parnassus", "Fantasy", 1968, ""),                 // 1
      Entry("\xC9milie et les loups", "Fran\xE7oise Morel", "Gallimard", "Jeunesse", 0, "loup"),          // 2
      Entry("\xE9milie", "", "", "", 2001, ""),                                                            // 3
      Entry("EMILIE", "", "", "", 1999, "rare"),                                                           // 4
      Entry("Dune", "Frank Herbert", "Chilton", "SCIENCE FICTION", 1965, "hugo"),                          // 5
  };
}

// The rows a fresh filter keeps.
std::vector<uint32_t> Kept(const ListColumns& columns, const ListFilter& filter) {
  std::vector<uint32_t> order(columns.Count());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  return VisibleRows(order, filter);
}

TEST(ListFilterTest, KeepsTheEntriesThatHoldEveryWord) {
  struct Case {
    const char* text;
    std::vector<uint32_t> rows;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5}},
      {"   ", {0, 1, 2, 3, 4, 5}},
      {"le guin", {0, 1}},                      // two words in one field
      {"guin 1969", {0}},                       // author and year
      {"hugo science", {0, 5}},                 // tags and genre, one of them in capitals
      {"fiction chilton 1965 dune", {5}},       // four fields
      {"GUIN   fantasy", {1}},                  // capitals, several blanks
      {"emilie", {4}},                          // A-Z only: "é" and "É" are not "e"
      {"\xE9MILIE", {3}},                       // é only as itself, the rest in any case
      {"\xC9milie", {2}},                       // É only as itself
      {"19", {0, 1, 4, 5}},                     // years as text
      {"0", {3}},                               // an entry without a year has no year text
      {"hugo nebula rare", {}},
      {"ursula darkness", {0}},
  };
  const ListColumns columns = ListColumnsFromRows(SampleRows());
  for (const Case& c : cases) {
    ListFilter filter;
    filter.Apply(columns, c.text);
    EXPECT_EQ(Kept(columns, filter), c.rows) << '"' << c.text << '"';
    EXPECT_EQ(filter.KeptCount(), c.rows.size()) << '"' << c.text << '"';
  }
}

TEST(ListFilterTest, TypingNarrowsOnlyTheRowsKeptBefore) {
  const ListColumns columns = ListColumnsFromRows(SampleRows());
  ListFilter filter;
  filter.Apply(columns, "u");
  EXPECT_EQ(filter.LastTested(), 6u);
  const size_t after_u = filter.KeptCount();
  EXPECT_EQ(after_u, 4u);  // every entry but the two without a "u"
  // One more letter, then one more word: only the kept rows are tested.
  filter.Apply(columns, "ur");
  EXPECT_EQ(filter.LastTested(), after_u);
  EXPECT_EQ(Kept(columns, filter), (std::vector<uint32_t>{0, 1}));
  filter.Apply(columns, "ur 1969");
  EXPECT_EQ(filter.LastTested(), 2u);
  EXPECT_EQ(Kept(columns, filter), (std::vector<uint32_t>{0}));
  // A letter taken back widens: every row is tested again.
  filter.Apply(columns, "ur 196");
  EXPECT_EQ(filter.LastTested(), 6u);
  EXPECT_EQ(Kept(columns, filter), (std::vector<uint32_t>{0, 1}));
  // Cleared: everything is listed again.
  filter.Apply(columns, "");
  EXPECT_FALSE(filter.Active());
  EXPECT_EQ(Kept(columns, filter).size(), 6u);
  filter.Apply(columns, "dune");
  filter.Clear();
  EXPECT_EQ(Kept(columns, filter).size(), 6u);
}

TEST(ListFilterTest, VisibleRowsFollowTheListsOrder) {
  const ListColumns columns = ListColumnsFromRows(SampleRows());
  ListFilter filter;
  filter.Apply(columns, "hugo");
  EXPECT_EQ(VisibleRows({5, 4, 3, 2, 1, 0}, filter), (std::vector<uint32_t>{5, 0}));
}

// Many rows, so that removals move kept bits across 64-row words.
std::vector<ListRow> ManyRows() {
  std::vector<ListRow> rows;
  for (int i = 0; i < 200; ++i) {
    rows.push_back(Entry("Title " + std::to_string(i), i % 3 == 0 ? "Smith" : "Jones", "", "", 1900 + i, ""));
  }
  return rows;
}

TEST(ListFilterTest, KeptRowsFollowAddedChangedAndRemovedEntries) {
  struct Case {
    const char* name;
    enum class Kind { kAppend, kChange, kErase } kind;
    uint32_t row;
    ListRow values;
  };
  const Case cases[] = {
      {"add a kept entry", Case::Kind::kAppend, 0, Entry("New", "smith", "", "", 0, "")},
      {"add an entry that is not kept", Case::Kind::kAppend, 0, Entry("New", "Brown", "", "", 0, "")},
      {"change an entry to be kept", Case::Kind::kChange, 1, Entry("Title 1", "SMITH", "", "", 0, "")},
      {"change an entry to be left out", Case::Kind::kChange, 0, Entry("Title 0", "Brown", "", "", 0, "")},
      {"remove the first entry", Case::Kind::kErase, 0, {}},
      {"remove an entry before a word's end", Case::Kind::kErase, 62, {}},
      {"remove an entry at a word's end", Case::Kind::kErase, 63, {}},
      {"remove an entry at a word's start", Case::Kind::kErase, 128, {}},
      {"remove the last entry", Case::Kind::kErase, 199, {}},
  };
  for (const Case& c : cases) {
    for (const char* text : {"smith", ""}) {
      ListColumns columns = ListColumnsFromRows(ManyRows());
      ListFilter filter;
      filter.Apply(columns, text);
      switch (c.kind) {
        case Case::Kind::kAppend:
          columns.Append(c.values);
          filter.RowAppended(columns);
          break;
        case Case::Kind::kChange:
          columns.Replace(c.row, c.values);
          filter.RowChanged(columns, c.row);
          break;
        case Case::Kind::kErase:
          columns.Erase(c.row);
          filter.RowErased(c.row);
          break;
      }
      ListFilter fresh;
      fresh.Apply(columns, text);
      EXPECT_EQ(Kept(columns, filter), Kept(columns, fresh)) << c.name << " / \"" << text << '"';
      EXPECT_EQ(filter.KeptCount(), fresh.KeptCount()) << c.name << " / \"" << text << '"';
      // Typing on after the change narrows from the right rows.
      filter.Apply(columns, std::string(text) + " 19");
      fresh.Apply(columns, std::string(text) + " 19");
      EXPECT_EQ(Kept(columns, filter), Kept(columns, fresh)) << c.name << " / \"" << text << '"';
    }
  }
}

TEST(ListFilterTest, FilterWordsAreSplitAtBlanksWithOnlyAToZLowered) {
  EXPECT_EQ(FilterWords(" Le\tGUIN  \xC9T\xC9 "), (std::vector<std::string>{"le", "guin", "\xC9t\xC9"}));
  EXPECT_TRUE(FilterWords("  ").empty());
}

}  // namespace
}  // namespace catalog
