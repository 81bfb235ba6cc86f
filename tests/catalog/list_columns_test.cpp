// The entry list's column store: filled from a catalog table by one block
// scan (the values GetFieldStr and GetFieldInt give, trailing blanks
// removed, in Windows-1252 from the table's code page 850) and changed in
// place as entries are added, changed and removed.
#include "catalog/list_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dataset/dataset_fixture.h"

namespace catalog {
namespace {

// A row's cells in the list's column order, the year and the record number.
std::string Describe(const ListColumns& columns, size_t row) {
  std::string text;
  // The year has its own accessor because it is held as a number, so an entry without one shows as
  // 0 here and not as an empty cell.
  for (const ListColumn column : kListColumns) {
    text += column == ListColumn::kYear ? std::to_string(columns.Year(row)) : std::string(columns.Text(column, row));
    text += '|';
  }
  return text + "#" + std::to_string(columns.RecordNumber(row));
}

std::vector<std::string> DescribeAll(const ListColumns& columns) {
  std::vector<std::string> rows;
  for (size_t row = 0; row < columns.Count(); ++row) rows.push_back(Describe(columns, row));
  return rows;
}

class ListColumnsTableTest : public testing_dataset::DatasetTest {
 protected:
  // The record number in the row is not used, since the table gives the new record its place. The
  // append runs under ALock; if the lock fails, ASSERT_TRUE leaves only this helper and the test
  // itself goes on.
  void Add(dataset::TVxDbf& dbf, const ListRow& row) {
    dbf.ClearRecord();
    dbf.SetFieldStr("title", row.title);
    dbf.SetFieldStr("author", row.author);
    dbf.SetFieldStr("publisher", row.publisher);
    dbf.SetFieldStr("genre", row.genre);
    dbf.SetFieldInt("year", row.year);
    dbf.SetFieldStr("tags", row.tags);
    dbf.SetFieldStr("file", "/music/x.mp3");
    ASSERT_TRUE(dbf.ALock());
    dbf.AppendRec();
    dbf.UnLock();
  }
};

TEST_F(ListColumnsTableTest, ReadsWhatTheListShowsOfEveryEntry) {
  auto dbf = OpenDbf("list.dbf");
  Add(*dbf, {"Dune", "Frank Herbert", "Chilton", "SF", 1965, "hugo", 0});
  Add(*dbf, {"\xC9milie  ", "", "", "", 0, "", 0});  // Émilie, trailing blanks
  // Long values with no blank at the end must come back whole and must not run into the
  // neighbouring cells.
  Add(*dbf, {std::string(80, 'W'), "M\xFCller", "Suhrkamp", "Drama", 2001, std::string(254, 't'), 0});
  const ListColumns columns = ReadListColumns(*dbf);
  EXPECT_EQ(DescribeAll(columns),
            (std::vector<std::string>{"Dune|Frank Herbert|Chilton|SF|1965|hugo|#1", "\xC9milie||||0||#2",
                                      std::string(80, 'W') + "|M\xFCller|Suhrkamp|Drama|2001|" +
                                          std::string(254, 't') + "|#3"}));
  dbf->Close();
  // The opened table is a temporary that lasts until the end of this statement, so the scan is
  // done before it goes away.
  EXPECT_TRUE(ReadListColumns(*OpenDbf("empty.dbf")).Empty());
}

TEST_F(ListColumnsTableTest, HiddenDeletedRecordsAreLeftOutWithTheirNumbers) {
  auto dbf = OpenDbf("hidden.dbf");
  for (const char* title : {"one", "two", "three"}) Add(*dbf, {title, "", "", "", 0, "", 0});
  // Record numbers start at 1, so this is "two", which would otherwise be row 1 of the list.
  dbf->Go(2);
  ASSERT_TRUE(dbf->RLock());
  dbf->DeleteRec();
  dbf->UnLock();
  dbf->SetHideDeletedRecs(true);
  const ListColumns columns = ReadListColumns(*dbf);
  EXPECT_EQ(DescribeAll(columns), (std::vector<std::string>{"one||||0||#1", "three||||0||#3"}));
  // Row and record number part ways once a record is hidden: record 3 stands in row 1, so the row
  // cannot be worked out as the number less one.
  EXPECT_EQ(columns.RowOfRecord(3), 1);
  EXPECT_EQ(columns.RowOfRecord(2), -1);
}

TEST(ListColumnsTest, ChangesMoveTheCellsBehindThem) {
  ListColumns columns = ListColumnsFromRows({{"a", "b", "c", "d", 1, "e", 0},
                                             {"long title", "author", "", "genre", 2, "tags", 0},
                                             {"z", "", "p", "", 3, "", 0}});
  // The first title grows from 1 to 19 bytes, so the titles behind it shift by 18, and the next
  // call shrinks a title again. The blanks after "e" are dropped just as they are when reading a
  // table.
  columns.Replace(0, {"a much longer title", "", "publisher", "d", 10, "e  ", 0});
  columns.Replace(1, {"t", "a", "", "", 0, "", 0});
  EXPECT_EQ(DescribeAll(columns),
            (std::vector<std::string>{"a much longer title||publisher|d|10|e|#1", "t|a|||0||#2", "z||p||3||#3"}));
  columns.Append({"new", "", "", "", 4, "", 0});
  // Erase takes a row, not a record number, and renumbers what follows: "z" goes from #3 to #2 and
  // "new" from #4 to #3.
  columns.Erase(1);
  EXPECT_EQ(DescribeAll(columns), (std::vector<std::string>{"a much longer title||publisher|d|10|e|#1",
                                                            "z||p||3||#2", "new||||4||#3"}));
  // The higher row goes first, so that the second call's row number is not shifted by the first.
  columns.Erase(2);
  columns.Erase(0);
  EXPECT_EQ(DescribeAll(columns), (std::vector<std::string>{"z||p||3||#1"}));
  // The column's bytes hold nothing but the remaining title, so erased and replaced text leaves no
  // gaps behind.
  EXPECT_EQ(columns.TextOf(ListColumn::kTitle).Bytes(), "z");
}

}  // namespace
}  // namespace catalog
