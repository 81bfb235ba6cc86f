// Searching the table component by its active index: Find, FindExact, Locate
// with and without an index order, IsSequenced, and where the cursor stands
// afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "index/index_order.h"
#include "tests/common/run_program.h"
#include "support/errors.h"
#include "support/text.h"
#include "tests/dataset/indexed_fixture.h"

namespace {

using testing_support::DbfBuilder;

class IndexSearchTest : public testing_dataset::IndexedDatasetTest {
 protected:
  // NAMES.DBF: NAME C(8), CODE C(100); records 1 to 5 out of name order. CODE
  // is a 100-character key: "K" followed by the record's digit 99 times.
  std::unique_ptr<dataset::TVxDbf> OpenNames(const std::vector<std::string>& indexList) {
    DbfBuilder table;
    table.Field("NAME", 'C', 8).Field("CODE", 'C', 100);
    const char* names[] = {"BETA", "ALPHA", "ABBEY", "GAMMA", "AB"};
    for (int i = 0; i < 5; ++i) {
      std::string name = names[i];
      name.resize(8, ' ');
      table.Record(name + "K" + std::string(99, static_cast<char>('1' + i)));
    }
    table.WriteTo(PathOf("NAMES.DBF"));
    auto dbf = std::make_unique<dataset::TVxDbf>();
    dbf->SetName("dbf");
    dbf->IndexList = indexList;
    dbf->SetShowProgress(false);
    dbf->SetDbfFileName(PathOf("NAMES.DBF"));
    dbf->Open();
    return dbf;
  }

  static std::string Name(dataset::TVxDbf& dbf) { return support::TrimBlanks(dbf.GetFieldStr("NAME")); }
};

const std::vector<std::string> kNameTags = {"NAME,F,F,NAME", "", "BACKWARDS,T,F,NAME", "", "CODE,F,F,CODE", ""};

// One search on the active order: what it answers and where it leaves the cursor.
struct SearchCase {
  const char* order;
  const char* key;
  bool exact;
  bool found;
  const char* name;  // the active record afterwards
};

TEST_F(IndexSearchTest, FindAndFindExactOnAscendingAndDescendingTags) {
  auto dbf = OpenNames(kNameTags);
  const SearchCase cases[] = {
      {"NAME", "AB", false, true, "AB"},       // the first key that begins with AB
      {"NAME", "ABB", false, true, "ABBEY"},
      {"NAME", "AB", true, true, "AB"},        // AB and six blanks
      {"NAME", "ALP", true, false, "GAMMA"},   // only a whole key matches: at the last record
      {"NAME", "ALPHA", true, true, "ALPHA"},
      {"NAME", "ZULU", false, false, "GAMMA"},
      {"NAME", "B", false, true, "BETA"},
      {"BACKWARDS", "AB", false, true, "ABBEY"},  // the first in descending order
      {"BACKWARDS", "A", false, true, "ALPHA"},
      {"BACKWARDS", "AB", true, true, "AB"},
      {"BACKWARDS", "DELTA", false, false, "AB"},  // the last record in descending order
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + c.key + (c.exact ? " exact" : ""));
    mdx::SetOrderToTag(c.order);
    const bool found = c.exact ? dbf->FindExact(c.key) : dbf->Find(c.key);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(support::ErrorCode(), 0);
    EXPECT_EQ(Name(*dbf), c.name);
  }
}

TEST_F(IndexSearchTest, AKeyOverOneHundredCharactersIsSearchedByItsFirstHundred) {
  auto dbf = OpenNames(kNameTags);
  mdx::SetOrderToTag("CODE");
  const std::string stored = "K" + std::string(99, '4');
  EXPECT_TRUE(dbf->Find(stored + "whatever follows"));
  EXPECT_EQ(Name(*dbf), "GAMMA");
  EXPECT_TRUE(dbf->FindExact(stored + std::string(50, 'x')));
  EXPECT_EQ(Name(*dbf), "GAMMA");
  EXPECT_FALSE(dbf->Find("K" + std::string(98, '4') + "5"));
}

TEST_F(IndexSearchTest, LocateWithAnIndexSearchesTheIndexAndIgnoresTheFieldNames) {
  auto dbf = OpenNames(kNameTags);
  EXPECT_TRUE(dbf->Locate("NO_SUCH_FIELD", std::string("ALPHA"), 0));
  EXPECT_EQ(Name(*dbf), "ALPHA");
  EXPECT_FALSE(dbf->Locate("NAME", std::string("ABB"), 0));
  EXPECT_TRUE(dbf->Locate("NAME", std::string("ABB"), db::loPartialKey));
  EXPECT_EQ(Name(*dbf), "ABBEY");
  // The whole text, cut to 255 characters, then to the key's 100.
  mdx::SetOrderToTag("CODE");
  EXPECT_TRUE(dbf->Locate("CODE", "K" + std::string(299, '2'), db::loPartialKey));
  EXPECT_EQ(Name(*dbf), "ALPHA");
}

TEST_F(IndexSearchTest, InRecordOrderLocateComparesFieldsAndTheDatasetIsSequenced) {
  auto dbf = OpenNames(kNameTags);
  EXPECT_FALSE(dbf->IsSequenced());
  mdx::Set_Order_To(0);
  EXPECT_TRUE(dbf->IsSequenced());
  EXPECT_TRUE(dbf->Locate("NAME", std::string("ALP"), db::loPartialKey));
  EXPECT_EQ(Name(*dbf), "ALPHA");
  EXPECT_EQ(dbf->RecNo(), 2);
  dbf->OnFilterRecord = [](db::TDataSet&, bool& accept) { accept = true; };
  dbf->SetFiltered(true);
  EXPECT_FALSE(dbf->IsSequenced());
}

TEST_F(IndexSearchTest, FindInRecordOrderIsRefusedAndLeavesTheCursor) {
  auto dbf = OpenNames(kNameTags);
  dbf->Last();
  mdx::Set_Order_To(0);
  EXPECT_FALSE(dbf->Find("AB"));
  EXPECT_EQ(support::ErrorCode(), 254);
  EXPECT_EQ(support::TakeErrorDetail(), "Cannot use Find() with index order 0 (natural order) [Find]");
  EXPECT_EQ(Name(*dbf), "GAMMA");
}

TEST_F(IndexSearchTest, WithoutAnIndexFindIsRefused) {
  auto dbf = OpenNames({});
  EXPECT_FALSE(dbf->Find("AB"));
  EXPECT_EQ(support::ErrorCode(), 221);
  EXPECT_TRUE(dbf->Locate("NAME", std::string("GAMMA"), db::loPartialKey));
  EXPECT_EQ(dbf->RecNo(), 4);
}

TEST_F(IndexSearchTest, AnEditInProgressIsPostedBeforeTheCursorMoves) {
  auto dbf = OpenNames(kNameTags);
  ASSERT_TRUE(dbf->Find("GAMMA"));
  dbf->SetFieldStr("NAME", "DELTA");
  ASSERT_TRUE(dbf->Find("AB"));
  EXPECT_EQ(dbf->State(), db::dsBrowse);
  EXPECT_FALSE(dbf->FindExact("GAMMA"));
  EXPECT_TRUE(dbf->FindExact("DELTA"));
  EXPECT_EQ(dbf->RecNo(), 4);
}

TEST_F(IndexSearchTest, RecordsAddedAndChangedThroughTheDatasetAreFoundByTheirKeys) {
  auto dbf = OpenNames(kNameTags);
  dbf->Append();
  dbf->FieldByName("NAME").SetAsString("ACORN");
  dbf->Post();
  ASSERT_TRUE(dbf->Find("GAM"));
  dbf->Edit();
  dbf->FieldByName("NAME").SetAsString("OMEGA");
  dbf->Post();
  EXPECT_TRUE(dbf->FindExact("ACORN"));
  EXPECT_EQ(dbf->RecNo(), 6);
  EXPECT_FALSE(dbf->Find("GAM"));
  EXPECT_TRUE(dbf->Find("OM"));
  EXPECT_EQ(dbf->RecNo(), 4);
  std::vector<std::string> names;
  for (dbf->First(); !dbf->Eof(); dbf->Next()) names.push_back(Name(*dbf));
  EXPECT_EQ(names, (std::vector<std::string>{"AB", "ABBEY", "ACORN", "ALPHA", "BETA", "OMEGA"}));
  dbf->Close();
  // Every tag of the file holds what its records give, as tomekeep-db checks it.
  const char* tool = std::getenv("TOMEKEEP_DB");
  ASSERT_NE(tool, nullptr) << "TOMEKEEP_DB names the tomekeep-db program (ctest sets it)";
  const testing_support::ProgramResult check = testing_support::RunProgram({tool, "check", PathOf("NAMES.DBF")});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  EXPECT_EQ(check.out,
            "NAME: 6 keys, in order, as the records give them\n"
            "BACKWARDS: 6 keys, in order, as the records give them\n"
            "CODE: 6 keys, in order, as the records give them\n");
}

}  // namespace
