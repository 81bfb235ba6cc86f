// An index open in a work area: the engine's navigation in a tag's order,
// Find and FindExact on each kind of key, the order routines and their
// error texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/pack.h"
#include "index/expression_key_source.h"
#include "index/reindex.h"
#include "memo/memo_startup.h"
#include "parser/parser_startup.h"
#include "tests/index/open_index_fixture.h"

namespace testing_support {
namespace {

using Records = std::vector<int32_t>;

// Builds one record's text at fixed widths: name 8, age 4, born 8, kind 1, 21 characters in all.
// Row("CAROL", 40, "19850607", "A") gives "CAROL     4019850607A". The text fields are cut as well
// as padded, but %4d only pads, so an age of five digits would push the later fields out of place.
std::string Row(const std::string& name, int age, const std::string& born, const std::string& kind) {
  char text[64];
  std::snprintf(text, sizeof text, "%-8.8s%4d%-8.8s%-1.1s", name.c_str(), age, born.c_str(), kind.c_str());
  return text;
}

// Holds the table that most tests here share. Record numbers and orders in the tests are all
// worked out from OpenPeople's five rows, so changing or adding a row changes the expected values
// throughout.
class IndexOrderTest : public OpenIndexTest {
 protected:
  // Five people, record 4 deleted. Name order: 5 ABEL, 2 ABIGAIL, 1 CAROL,
  // 4 DAVE, 3 ZED.
  void OpenPeople(const std::string& options = " exclusive") {
    DbfBuilder table = PeopleTable();
    table.Record(Row("CAROL", 40, "19850607", "A"))
        .Record(Row("ABIGAIL", 25, "20000101", "B"))
        .Record(Row("ZED", 7, "19991231", "A"))
        .Record(Row("DAVE", 33, "19700101", "B"), true)
        .Record(Row("ABEL", 61, "19600229", "A"));
    OpenTable(table, options);
    // The place in this list is the order number the tests pass to Set_Order_To: 1 NAME, 2 AGE, 3
    // BORN, 4 NAMEDESC (descending), 5 KINDC. The rows have only kinds A and B, so KINDC holds no
    // entry.
    BuildAndOpen({Tag("NAME", "NAME"), Tag("AGE", "AGE"), Tag("BORN", "BORN"), Tag("NAMEDESC", "NAME", "", true),
                  Tag("KINDC", "NAME", "KIND=C")});
  }
};

// Record 5 is ABEL, the lowest name. Standing on record 1 would mean that opening the index had
// left the table in record order.
TEST_F(IndexOrderTest, OpeningStandsOnTheFirstRecordOfTheFirstTag) {
  OpenPeople();
  EXPECT_EQ(engine::RecNo(), 5);
  EXPECT_EQ(mdx::CurrentOrder(), 1);
}

TEST_F(IndexOrderTest, MissingIndexFileIsError2) {
  OpenTable(PeopleTable());
  EXPECT_FALSE(mdx::SetIndexTo("other"));
  ExpectError(2, "SetIndexTo(" + EnginePath(temp_.Path()) + "/other.MDX)");
  EXPECT_EQ(mdx::CurrentOrder(), 0);
}

TEST_F(IndexOrderTest, EngineWalksEachTagsOrderBothWays) {
  OpenPeople();
  struct Case {
    int order;
    Records down;
  };
  // Order 2 runs by age 7, 25, 33, 40, 61, order 3 by birth date from 1960 to 2000, and order 4 is
  // order 1 backwards. Order 0 is the plain record order. Record 4 is in each list because deleted
  // records are not hidden here.
  for (const Case& c : {Case{1, {5, 2, 1, 4, 3}}, Case{2, {3, 2, 4, 1, 5}}, Case{3, {5, 4, 1, 3, 2}},
                        Case{4, {3, 4, 1, 2, 5}}, Case{0, {1, 2, 3, 4, 5}}}) {
    mdx::Set_Order_To(c.order);
    ExpectNoError();
    EXPECT_EQ(WalkDown(), c.down) << "order " << c.order;
    // The way up must be the exact reverse of the way down, so its expected list is made from the
    // same case.
    EXPECT_EQ(WalkUp(), Records(c.down.rbegin(), c.down.rend())) << "order " << c.order;
  }
}

TEST_F(IndexOrderTest, HiddenDeletedRecordsArePassed) {
  OpenPeople();
  // Hiding takes effect in the walk, with no rebuild of the index: record 4 drops out between 1
  // and 3 in both directions.
  engine::SetIgnoreDel(true);
  EXPECT_EQ(WalkDown(), (Records{5, 2, 1, 3}));
  EXPECT_EQ(WalkUp(), (Records{3, 1, 2, 5}));
}

TEST_F(IndexOrderTest, NextAtTheLastKeySetsEndOfFile) {
  OpenPeople();
  engine::GoBottom();
  EXPECT_EQ(engine::RecNo(), 3);
  EXPECT_FALSE(engine::dEOF());
  // Moving past the last key goes to record 6, one more than the five in the table. The step back
  // then has to return to the last key, ZED in record 3, and not to record 5, which is last only
  // in record order.
  engine::Skip(1);
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(engine::RecNo(), 6);
  engine::Skip(-1);
  EXPECT_EQ(engine::RecNo(), 3);
}

TEST_F(IndexOrderTest, GoToARecordContinuesInIndexOrderFromIt) {
  OpenPeople();
  // GO takes a record number, so the position in the tag must be found from the record. In name
  // order 5, 2, 1, 4, 3 the next after 1 is 4, and two back from 4 is 2.
  engine::GO(1);  // CAROL
  engine::Skip(1);
  EXPECT_EQ(engine::RecNo(), 4);
  engine::Skip(-2);
  EXPECT_EQ(engine::RecNo(), 2);
}

TEST_F(IndexOrderTest, FindOnCharacterNumberAndDateTags) {
  OpenPeople();
  struct Case {
    int order;
    std::string text;
    bool exact;
    bool found;
    int32_t record;  // 6: end of file
  };
  // A search that fails ends at end of file, not on the next higher key: age 34 lies between 33
  // and 40 and still gives 6. The text is written in the form of the key's type, with dates as
  // month/day/year, and only character keys are tried with a shortened text.
  const Case cases[] = {
      {1, "AB", false, true, 5},      // first key beginning with AB
      {1, "ABI", false, true, 2},
      {1, "ABIGAIL", false, true, 2},
      {1, "AB", true, false, 6},      // only "AB      " would do
      {1, "ABEL", true, true, 5},
      {1, "B", false, false, 6},      // absent: CAROL follows, not a match
      {1, "ZZ", false, false, 6},     // beyond the last key
      {4, "AB", false, true, 2},      // descending: ABIGAIL before ABEL
      {4, "C", false, true, 1},
      {4, "ABEL", true, true, 5},
      {4, "B", false, false, 6},
      {2, "33", false, true, 4},
      {2, "34", false, false, 6},
      {2, "7", false, true, 3},
      {3, "02/29/1960", false, true, 5},
      {3, "12/31/1999", false, true, 3},
      {3, "01/01/1999", false, false, 6},
  };
  for (const Case& c : cases) {
    mdx::Set_Order_To(c.order);
    const bool found = c.exact ? mdx::FindExact(c.text) : mdx::Find(c.text);
    ExpectNoError();
    EXPECT_EQ(found, c.found) << c.order << " '" << c.text << "'";
    // The return value, the Found flag, the record and end of file are checked together, since a
    // caller may rely on any of them after a search.
    EXPECT_EQ(mdx::Found(), c.found) << c.order << " '" << c.text << "'";
    EXPECT_EQ(engine::RecNo(), c.record) << c.order << " '" << c.text << "'";
    EXPECT_EQ(engine::dEOF(), !c.found) << c.order << " '" << c.text << "'";
  }
}

TEST_F(IndexOrderTest, FindPassesHiddenRecordsAndTheWalkGoesOnFromTheFoundKey) {
  OpenPeople();
  engine::SetIgnoreDel(true);
  EXPECT_FALSE(mdx::Find("DAVE"));  // deleted and hidden: the next key, ZED, is no match
  EXPECT_TRUE(mdx::Find("CAROL"));
  // From CAROL the next key is DAVE in hidden record 4, so one step has to go on to ZED in record
  // 3.
  engine::Skip(1);
  EXPECT_EQ(engine::RecNo(), 3);
  EXPECT_TRUE(mdx::Find("ABI"));
  engine::Skip(-1);
  EXPECT_EQ(engine::RecNo(), 5);
}

// Being moved to end of file is the mark of a failed search, so an empty text must be told apart
// from one: it returns false, reports no error and leaves record 3 current.
TEST_F(IndexOrderTest, EmptyFindTextFindsNothingAndStaysPut) {
  OpenPeople();
  engine::GO(3);
  EXPECT_FALSE(mdx::Find(""));
  ExpectNoError();
  EXPECT_EQ(engine::RecNo(), 3);
}

TEST_F(IndexOrderTest, OrderByTagNamePrefixAndItsErrors) {
  OpenPeople();
  mdx::SetOrderToTag("nam");  // NAME comes before NAMEDESC in descriptor order
  ExpectNoError();
  EXPECT_EQ(mdx::CurrentOrder(), 1);
  // Five letters are enough to pass over NAME and reach NAMEDESC, and the blanks after them do not
  // count. A name of blanks alone, as in the next call, selects the natural order 0.
  mdx::SetOrderToTag("NAMED     ");
  EXPECT_EQ(mdx::CurrentOrder(), 4);
  mdx::SetOrderToTag("  ");
  EXPECT_EQ(mdx::CurrentOrder(), 0);
  const std::string table = table_path_;
  mdx::SetOrderToTag("XYZ");
  ExpectError(220, "Invalid Index Order Specified: SET_ORDER_TO. [SetOrderToTag(XYZ)] (DBF=" + table + ")");
  // The index has five tags, so 6 is the first number out of range. The error text repeats the
  // call with its argument, which is how the two routines can be told apart.
  mdx::Set_Order_To(6);
  ExpectError(220, "Invalid Index Order Specified: SET_ORDER_TO. [Set_Order_To(6)] (DBF=" + table + ")");
  mdx::Set_Order_To(0);
  mdx::Find("ABEL");
  ExpectError(254, "Cannot use Find() with index order 0 (natural order) [Find]");
}

// A new order changes the neighbours of the current record but not the record itself. CAROL,
// record 1, is followed by 4 in name order and by 5 in age order.
TEST_F(IndexOrderTest, OrderChangeKeepsTheCurrentRecordAndTheFoundFlag) {
  OpenPeople();
  ASSERT_TRUE(mdx::Find("CAROL"));
  mdx::Set_Order_To(2);  // age order: 3, 2, 4, 1, 5
  EXPECT_EQ(engine::RecNo(), 1);
  EXPECT_TRUE(mdx::Found());
  engine::Skip(1);
  EXPECT_EQ(engine::RecNo(), 5);
}

// Each routine reports the same error 221 with its own name and argument at the end, and the order
// still reads as 0.
TEST_F(IndexOrderTest, WithoutAnIndexTheRoutinesSayItIsNotOpen) {
  OpenTable(PeopleTable());
  const std::string table = table_path_;
  mdx::Find("A");
  ExpectError(221, "Index not open. (DBF=" + table + ") [Find]");
  mdx::Set_Order_To(1);
  ExpectError(221, "Index not open. (DBF=" + table + ") [Set_Order_To(1)]");
  mdx::SetOrderToTag("NAME");
  ExpectError(221, "Index not open. (DBF=" + table + ") [SetOrderToTag(NAME)]");
  EXPECT_EQ(mdx::CurrentOrder(), 0);
}

// An empty tag behaves as an empty table would: top and bottom both lead to end of file at record
// 6, although the table has five records. CAROL exists but is not in this tag, so Find fails.
TEST_F(IndexOrderTest, TagWhoseForExpressionNeverMatchedIsAtEndOfFile) {
  OpenPeople();
  mdx::SetOrderToTag("KINDC");
  engine::GoTop();
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(engine::RecNo(), 6);
  engine::GoBottom();
  EXPECT_TRUE(engine::dEOF());
  EXPECT_FALSE(mdx::Find("CAROL"));
}

// With no records there is no first key to stand on, so opening must settle at end of file, and a
// walk and a search must both end at once.
TEST_F(IndexOrderTest, EmptyTableOpensAtEndOfFile) {
  OpenTable(PeopleTable());
  BuildAndOpen({Tag("NAME", "NAME")});
  EXPECT_TRUE(engine::dEOF());
  EXPECT_TRUE(WalkDown().empty());
  EXPECT_FALSE(mdx::Find("A"));
}

TEST_F(IndexOrderTest, IndexFileWithoutTagsKeepsTheRecordOrder) {
  // A file of full length whose tag count is 0 (a 2048-byte file of no tags
  // is too short to open).
  OpenTable(PeopleTable());
  // Only builds the file, so that its bytes can be altered before the index is opened.
  ASSERT_TRUE(Build({Tag("NAME", "NAME")}));
  auto bytes = ReadAllBytes(IndexPath());
  bytes[28] = 0;
  WriteAllBytes(IndexPath(), bytes);
  ASSERT_TRUE(mdx::SetIndexTo("")) << support::TakeErrorDetail();
  EXPECT_EQ(mdx::CurrentOrder(), 0);
  // B is appended before A, so name order would give 2, 1. The walk 1, 2 shows that the record
  // order is in use. Find then answers as if no index were open, even though SetIndexTo succeeded.
  AppendRow({"B"});
  AppendRow({"A"});
  EXPECT_EQ(WalkDown(), (Records{1, 2}));
  EXPECT_EQ(WalkUp(), (Records{2, 1}));
  mdx::Find("A");
  ExpectError(221, "Index not open. (DBF=" + table_path_ + ") [Find]");
}

TEST_F(IndexOrderTest, ClosingTheTableClosesTheIndex) {
  OpenPeople();
  engine::CloseDbf();
  ExpectNoError();
  EXPECT_EQ(mdx::CurrentIndex(), nullptr);
  // Opening the table again does not bring its index back: the order is 0 and the walk follows
  // record numbers.
  engine::Use(table_path_ + " exclusive");
  EXPECT_EQ(mdx::CurrentOrder(), 0);
  EXPECT_EQ(WalkDown(), (Records{1, 2, 3, 4, 5}));
}

TEST_F(IndexOrderTest, SharedTableLogsInAndOutOfTheSemaphoreFile) {
  // Leaving out " exclusive" opens the table shared, which is what makes the semaphore file come
  // into play.
  OpenPeople("");
  EXPECT_TRUE(mdx::SemaphoreState(1).logged_in);
  EXPECT_EQ(mdx::SemaphoreState(1).record[0], 1);
  EXPECT_EQ(WalkDown(), (Records{5, 2, 1, 4, 3}));
  EXPECT_TRUE(mdx::Find("DAVE"));
  // Walks and searches must leave as many read sections as they enter. A count left above 0 would
  // keep this reader in the way of writers.
  EXPECT_EQ(mdx::SemaphoreState(1).read_nesting, 0);
  mdx::CloseIndexes();
  EXPECT_FALSE(mdx::SemaphoreState(1).logged_in);
  EXPECT_FALSE(platform::FileExists(mdx::SemaphoreFileName(EnginePath(table_path_))));
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// The program's own start-up: keys and FOR conditions from the expression
// language.
class ExpressionIndexTest : public OpenIndexTest {
 protected:
  void SetUp() override {
    OpenIndexTest::SetUp();
    parser::ParserStartup();
    memo::MemoStartup();
    mdx::IndexStartup();
  }
};

// The tags are built on an empty table, so every entry comes from an append or a change and none
// from the build.
TEST_F(ExpressionIndexTest, TagsOfExpressionsFollowAppendsAndChanges) {
  OpenTable(PeopleTable());
  ASSERT_TRUE(mdx::MakeIndexWith({Tag("UNAME", "upper(name)"), Tag("KINDA", "NAME", "kind = 'A'"),
                                  Tag("AGENAME", "STR(AGE,4)+NAME", "", true)},
                                 "", mdx::ExpressionKeySources()))
      << support::TakeErrorDetail();
  ASSERT_TRUE(mdx::SetIndexTo("")) << support::TakeErrorDetail();
  AppendRow({"carol", "40", "", "A"});
  AppendRow({"Abel", "61", "", "B"});
  AppendRow({"ZED", "7", "", "A"});
  AppendRow({"abigail", "25", "", "A"});
  // UNAME ignores case: ABEL, ABIGAIL, CAROL, ZED. For the same reason Find("ABI") reaches the
  // record typed as "abigail".
  EXPECT_EQ(WalkDown(), (std::vector<int32_t>{2, 4, 1, 3}));
  EXPECT_TRUE(mdx::Find("ABI"));
  EXPECT_EQ(engine::RecNo(), 4);
  ReplaceRow(2, {"Abel", "61", "", "A"});  // starts to pass KINDA with the same key
  mdx::SetOrderToTag("KINDA");
  // KINDA keeps the names as typed, and capitals sort before small letters: Abel, ZED, abigail,
  // carol. Record 2 is there only since its kind became A.
  EXPECT_EQ(WalkDown(), (std::vector<int32_t>{2, 3, 4, 1}));
  mdx::SetOrderToTag("AGENAME");
  // STR pads the age to four places, so 7 sorts below 25 as text too. Descending, the ages run 61,
  // 40, 25, 7.
  EXPECT_EQ(WalkDown(), (std::vector<int32_t>{2, 1, 4, 3}));
  ExpectTagsSound();
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// The forms that take a work area act on its table whichever work area is
// current: the key expressions name that table's fields (the current table
// has none of those names), the semaphore login is that table's, and the
// current table keeps its place and its order.
TEST_F(ExpressionIndexTest, FormsWithAWorkAreaLeaveTheCurrentOneAlone) {
  DbfBuilder people = PeopleTable();
  people.Record(Row("CAROL", 40, "19850607", "A"))
      .Record(Row("ABIGAIL", 25, "20000101", "B"))
      .Record(Row("ABEL", 61, "19600229", "A"));
  OpenTable(people, "");
  DbfBuilder codes;
  codes.Field("CODE", 'C', 4).Record("X001").Record("X002");
  // Area 2 becomes the current one and stands on its record 2. From here on, each call names area
  // 1 through `table`.
  engine::Select(2);
  engine::Use(codes.WriteTo(temp_.File("U.DBF")));
  ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  engine::GO(2);
  engine::WorkArea& table = *engine::AreaInSlot(1);

  ASSERT_TRUE(mdx::MakeIndex(table, {Tag("UNAME", "upper(name)"), Tag("AGE", "AGE")}, ""))
      << support::TakeErrorDetail();
  ASSERT_TRUE(mdx::Reindex(table)) << support::TakeErrorDetail();
  ASSERT_TRUE(mdx::SetIndexTo(table, "")) << support::TakeErrorDetail();
  EXPECT_TRUE(mdx::SemaphoreState(1).logged_in);
  EXPECT_FALSE(mdx::SemaphoreState(2).logged_in);
  EXPECT_EQ(mdx::CurrentOrder(table), 1);
  // UNAME order is ABEL 3, ABIGAIL 2, CAROL 1, so opening the index stands on record 3 of that
  // table.
  EXPECT_EQ(table.current_record, 3);
  EXPECT_TRUE(mdx::Find(table, "ABI"));
  EXPECT_EQ(table.current_record, 2);
  EXPECT_TRUE(mdx::Found(table));
  EXPECT_TRUE(mdx::SetOrderToTag(table, "age"));
  EXPECT_EQ(mdx::CurrentOrder(table), 2);
  EXPECT_TRUE(mdx::FindExact(table, "61"));
  EXPECT_EQ(table.current_record, 3);
  EXPECT_TRUE(mdx::Set_Order_To(table, 0));
  EXPECT_EQ(mdx::CurrentOrder(table), 0);
  ExpectNoError();

  // Area 2 must be as it was left: still current, on record 2, with no index and no order.
  EXPECT_EQ(engine::CurrentArea(), 2);
  EXPECT_EQ(engine::RecNo(), 2);
  EXPECT_EQ(mdx::CurrentOrder(), 0);
  EXPECT_EQ(mdx::CurrentIndex(), nullptr);

  EXPECT_TRUE(mdx::CloseIndexes(table));
  EXPECT_EQ(mdx::IndexOf(table), nullptr);
  EXPECT_FALSE(mdx::SemaphoreState(1).logged_in);
}

TEST_F(ExpressionIndexTest, PackRebuildsTheTagsAndKeepsTheOrder) {
  DbfBuilder table = PeopleTable();
  table.Record("CAROL").Record("ABEL", true).Record("ZED").Record("BEA");
  OpenTable(table);
  ASSERT_TRUE(mdx::MakeIndexWith({Tag("AGE", "AGE"), Tag("NAME", "NAME")}, "", mdx::ExpressionKeySources()));
  ASSERT_TRUE(mdx::SetIndexTo(""));
  mdx::SetOrderToTag("NAME");
  engine::Pack();
  ExpectNoError();
  EXPECT_EQ(mdx::CurrentOrder(), 2);
  // Packing drops ABEL and renumbers the rest: CAROL 1, ZED 2, BEA 3. Name order is then 3, 1, 2,
  // and entries with the old record numbers would give another walk.
  EXPECT_EQ(WalkDown(), (std::vector<int32_t>{3, 1, 2}));
  ExpectTagsSound();
}

}  // namespace
}  // namespace testing_support
