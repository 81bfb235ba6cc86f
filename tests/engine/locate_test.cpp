// Locate, LocateField and Continue: search texts by field type, the
// comparison options, alternatives, hidden records, the move flag and memos.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/hooks.h"
#include "engine/locate.h"
#include "engine/internal/navigation.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/dates.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using engine::SearchValue;

// Searches a six-record table by field and checks which record each search lands on. Search values
// are turned into the stored text form of the field and then compared with the records; memo
// fields are instead read line by line through a replaceable reader. A successful search leaves
// state behind that Continue uses to look for the next match. The record order, the deleted fourth
// record and the repeated names are chosen so that each option gives a different record number,
// and a change to the rows therefore affects many tests.
class LocateTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The settings are made before a test opens the table, and the date tests rely on the
    // four-digit years that CenturyOn allows.
    support::Settings().AnsiTables = true;
    support::Settings().CenturyOn = true;
    support::SetDateFormat(0);
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 10).Field("AUTHOR", 'C', 6).Field("PUB", 'C', 6).Field("BORN", 'D', 8);
    builder.Field("N", 'N', 4).Field("PRICE", 'N', 7, 2).Field("OK", 'L', 1).Field("NOTES", 'M', 10);
    builder.Record(Row("Jones", "Bob", "Ann", "19990101", "7", "1.50", "F", "0"));
    builder.Record(Row("Smith", "Zed", "Annex", "20241225", "42", "12.25", "T", "5"));
    builder.Record(Row("smithers", "Annie", "Pat", "20000229", "8", "100.00", "F", "12"));
    // This is the one deleted record. It matches many of the same searches as records 2 and 5, so
    // it shows whether hidden records are skipped.
    builder.Record(Row("Smith", "Ann", "Gone", "20241225", "42", "12.25", "T", "0"), true);
    builder.Record(Row("Smith", "Ann", "Zed", "20101010", "42", "0.00", "T", "0"));
    // Code page 850 a-umlaut in NAME, Windows-1252 a-umlaut in AUTHOR.
    builder.Record(Row("M\x84ller", "\xE4", "Ann", "", "0", "0.00", "F", "0"));
    WriteTable("people.dbf", builder);
  }

  // The stored text of one record: texts padded on the right, numbers on the left.
  static std::string Row(const std::string& name, const std::string& author, const std::string& pub,
                         const std::string& born, const std::string& n, const std::string& price,
                         const std::string& ok, const std::string& notes) {
    // Each value must fit its width: the subtraction is unsigned, so a longer text would wrap
    // round to a huge count of padding characters.
    auto left = [](const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); };
    auto right = [](const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; };
    return left(name, 10) + left(author, 6) + left(pub, 6) + left(born, 8) + right(n, 4) + right(price, 7) + ok +
           right(notes, 10);
  }

  // Record number that Locate with move lands on, 0 when nothing is found.
  static int32_t Find(const std::string& fields, std::vector<SearchValue> values, bool nocase = false,
                      bool exact = false) {
    // Record numbers start at 1, so 0 can stand for "not found" without clashing with a real
    // record.
    const bool found = engine::Locate(fields, values, nocase, exact, true);
    return found ? engine::RecNo() : 0;
  }
};

TEST_F(LocateTest, TextMatchesByItsStartUnlessExact) {
  OpenTable();
  EXPECT_EQ(Find("name", {std::string("Smi")}), 2);
  EXPECT_EQ(Find("name", {std::string("smith")}, true), 2);
  // An exact search compares the whole ten-character field, padding included, so "Smith" alone
  // fails and the form with five blanks succeeds.
  EXPECT_EQ(Find("name", {std::string("Smith")}, false, true), 0);
  EXPECT_EQ(Find("name", {std::string("Smith     ")}, false, true), 2);
  EXPECT_EQ(Find("name", {std::string("smithers")}), 3);
  EXPECT_EQ(Find("name", {std::string("SMITHERS")}), 0);
  ExpectNoError();
}

TEST_F(LocateTest, TrailingBlanksOfTheSearchTextCountOnlyWhenExact) {
  OpenTable();
  EXPECT_EQ(Find("name", {std::string("Jones   ")}), 1);
  // The search text has three trailing blanks and the field has five, so it matches as a start of
  // the field but not as the whole field.
  EXPECT_EQ(Find("name", {std::string("Jones   ")}, false, true), 0);
}

TEST_F(LocateTest, AnEmptySearchTextMatchesTheFirstRecord) {
  OpenTable();
  // The search begins at the top of the table rather than at the current record; otherwise the
  // result would be 3.
  engine::GO(3);
  EXPECT_EQ(Find("name", {std::string("")}), 1);
}

TEST_F(LocateTest, DatesAreComparedInTheirStoredForm) {
  OpenTable();
  EXPECT_EQ(Find("born", {std::string("12/25/2024")}), 2);
  // The date typed as 12/25/2024 is turned into year, month, day order before comparing, the way
  // the record holds it.
  EXPECT_EQ(engine::Search().SearchText, "20241225");
  EXPECT_EQ(Find("born", {std::string("02/29/2000")}), 3);
}

TEST_F(LocateTest, NumbersAreComparedRightAlignedInTheFieldsLength) {
  OpenTable();
  EXPECT_EQ(Find("n", {42.0}), 2);
  // N is four characters wide, so 42 becomes two blanks and "42"; without the alignment it would
  // not match the stored digits.
  EXPECT_EQ(engine::Search().SearchText, "  42");
  // A number may also be given as text, and it is aligned in the same way.
  EXPECT_EQ(Find("n", {std::string("8")}), 3);
  EXPECT_EQ(Find("price", {100.0}), 3);
  EXPECT_EQ(engine::Search().SearchText, " 100.00");
}

TEST_F(LocateTest, NumbersWithDecimalsMatchWhateverTheDecimalCharacter) {
  // The records hold a period whatever this setting says, so the search text must not take the
  // comma over.
  support::Settings().DecimalChar = ',';
  OpenTable();
  EXPECT_EQ(Find("price", {12.25}), 2);
}

TEST_F(LocateTest, LogicalsAreTOrF) {
  OpenTable();
  EXPECT_EQ(Find("ok", {true}), 2);
  EXPECT_EQ(Find("ok", {false}), 1);
}

TEST_F(LocateTest, AlternativeFieldsAreTriedInTurn) {
  OpenTable();
  // Each field is searched through the whole table before the next one is tried. PUB already
  // matches "Ann" in record 1, but AUTHOR is searched first and finds "Annie" in record 3, so 3 is
  // the answer.
  EXPECT_EQ(Find("author;pub", {std::string("Ann"), std::string("Ann")}), 3);  // Annie
  EXPECT_EQ(Find("author;pub", {std::string("Pat"), std::string("Annex")}), 2);
  EXPECT_EQ(Find("author;pub", {std::string("Nobody"), std::string("Pat")}), 3);
  EXPECT_EQ(Find("author;pub", {std::string("Nobody"), std::string("Nobody")}), 0);
}

TEST_F(LocateTest, HiddenRecordsArePassedOver) {
  OpenTable();
  // Exact matching with padding keeps "Annie" in record 3 out, which leaves records 4 and 5.
  // Deleted record 4 is found until deleted records are ignored.
  EXPECT_EQ(Find("author", {std::string("Ann   ")}, false, true), 4);
  engine::SetIgnoreDel(true);
  EXPECT_EQ(Find("author", {std::string("Ann   ")}, false, true), 5);
}

TEST_F(LocateTest, AMatchThatIsHiddenIsNoMatch) {
  OpenTable();
  engine::SetIgnoreDel(true);
  engine::GO(2);
  // Only deleted record 4 has "Gone". With it hidden the search fails, and the position goes back
  // to record 2 as for any other failure.
  EXPECT_EQ(Find("pub", {std::string("Gone")}), 0);
  EXPECT_EQ(engine::RecNo(), 2);
  ExpectNoError();
}

TEST_F(LocateTest, ATableWithEveryRecordHiddenFindsNothingWithoutAnError) {
  testing_support::DbfBuilder builder(0x03);
  builder.Field("NAME", 'C', 4).Record("aaa", true).Record("bbb", true);
  OpenTable("gone.dbf", builder);
  engine::SetIgnoreDel(true);
  EXPECT_FALSE(engine::LocateField("name", std::string("aaa"), false, false));
  ExpectNoError();
  // LocateField does not go back to the earlier position when it finds nothing.
  EXPECT_TRUE(engine::dEOF());
}

TEST_F(LocateTest, WithoutMoveTheCurrentRecordStays) {
  OpenTable();
  engine::GO(3);
  EXPECT_TRUE(engine::Locate("name", {std::string("Jones")}, false, false, false));
  EXPECT_EQ(engine::RecNo(), 3);
  // The field buffer has to be back in step with the record number, not still showing the record
  // that was found.
  EXPECT_EQ(engine::FieldText(1), "smithers  ");
}

TEST_F(LocateTest, NothingFoundGoesBackToTheRememberedRecord) {
  OpenTable();
  engine::GO(3);
  EXPECT_FALSE(engine::Locate("name", {std::string("Nobody")}, false, false, true));
  EXPECT_EQ(engine::RecNo(), 3);
  EXPECT_FALSE(engine::dEOF());
}

TEST_F(LocateTest, FromTheEndOfFileWithoutMoveItStaysThere) {
  engine::WorkArea& area = OpenTable();
  engine::GoBottom();
  engine::Skip(1);
  ASSERT_TRUE(engine::dEOF());
  EXPECT_TRUE(engine::Locate("name", {std::string("Jones")}, false, false, false));
  EXPECT_TRUE(engine::dEOF());
  // The end-of-file position is one past the last record, 7 for this table, and it is restored
  // like any other position.
  EXPECT_EQ(engine::RecNo(), area.record_count + 1);
}

TEST_F(LocateTest, LocateFieldLeavesTheTableAtTheEndWhenNothingMatches) {
  engine::WorkArea& area = OpenTable();
  EXPECT_FALSE(engine::LocateField("name", std::string("Nobody"), false, false));
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(engine::RecNo(), area.record_count + 1);
  // A zero here means there is no search for Continue to carry on.
  EXPECT_EQ(engine::Search().ContinueField, 0);
  ExpectNoError();
}

TEST_F(LocateTest, OnlyTheFirstWordOfTheFieldNameCounts) {
  OpenTable();
  EXPECT_TRUE(engine::LocateField("  name  whatever", std::string("Smith"), false, false));
  EXPECT_EQ(engine::RecNo(), 2);
  // A name made of blanks only is a plain "not found" and records no error, unlike an unknown
  // name.
  EXPECT_FALSE(engine::LocateField("   ", std::string("Smith"), false, false));
  ExpectNoError();
}

TEST_F(LocateTest, AnUnknownFieldIsRecorded) {
  OpenTable();
  EXPECT_FALSE(engine::Locate("title", {std::string("x")}, true, false, true));
  // The detail shows the field name in capitals followed by the options in force, so the text
  // depends on the flags passed.
  ExpectError(220, "Unrecognized field name [Locate/Count/Sum(TITLE NOCASE)]");
}

TEST_F(LocateTest, ContinueFindsTheNextMatch) {
  OpenTable();
  ASSERT_EQ(Find("name", {std::string("Smith")}), 2);
  engine::Continue();
  ExpectNoError();
  EXPECT_EQ(engine::RecNo(), 4);  // not smithers: the search is case-sensitive
  engine::Continue();
  EXPECT_EQ(engine::RecNo(), 5);
}

TEST_F(LocateTest, ContinueNeedsASuccessfulLocate) {
  OpenTable();
  // Nothing has been searched yet. A failed Locate has the same effect, so Continue is refused
  // again further down.
  engine::Continue();
  ExpectError(220, "Call to CONTINUE not preceeded by call to LOCATE. [Continue]");
  EXPECT_FALSE(engine::Locate("name", {std::string("Nobody")}, false, false, true));
  engine::Continue();
  ExpectError(220, "Call to CONTINUE not preceeded by call to LOCATE. [Continue]");
}

TEST_F(LocateTest, ContinuePastTheLastMatchEndsAtTheEndOfFile) {
  OpenTable();
  ASSERT_EQ(Find("author", {std::string("Zed")}), 2);
  // Only record 2 has this author. Running out of matches is not a refusal: the table ends at end
  // of file and the search state is cleared.
  engine::Continue();
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(engine::Search().ContinueField, 0);
}

TEST_F(LocateTest, OemTablesAreComparedInTheirStoredForm) {
  // The bytes are compared as stored, without converting the search text between character sets,
  // so 0xE4 finds nothing in NAME, where the record has 0x84.
  OpenTable({.text = engine::TableText::kOem});
  // The record holds OEM 0x84 (a-umlaut) in NAME and 0xE4 in AUTHOR.
  EXPECT_EQ(Find("name", {std::string("M\xE4ller")}), 0);
  EXPECT_EQ(Find("name", {std::string("M\x84ller")}), 6);
  EXPECT_EQ(Find("author", {std::string("\xE4")}), 6);
}

// Memo fields, read through the memo text reader slot.

std::vector<std::string> MemoLines(int32_t block) {
  // The two blocks are those in the NOTES field of records 2 and 3; any other block number gives a
  // memo without lines.
  if (block == 5) return {"first line", "A Tale of Two Cities"};
  if (block == 12) return {"nothing here"};
  return {};
}

// Reading position of one assigned memo. It lives in the text file's state, so each assignment
// starts again at the first line.
struct MemoReader {
  std::vector<std::string> lines;
  size_t next = 0;
};

// Stands in for the memo reader by filling the text file with its own callbacks. The lines are
// fetched at assignment from the block number of that moment. The shared state keeps them alive
// until the last read, and read_line must cast it back to the same type that was stored.
bool AssignTestMemo(engine::WorkArea&, engine::TextFile& file, int32_t* block) {
  file.block = block;
  file.state = std::make_shared<MemoReader>(MemoReader{MemoLines(*block)});
  file.open = [](engine::TextFile&, engine::TextFileMode) { return true; };
  file.read_line = [](engine::TextFile& f, std::string& line) {
    auto* reader = static_cast<MemoReader*>(f.state.get());
    // Returning false is how the end of the text is signalled; the line is left untouched then.
    if (reader->next >= reader->lines.size()) return false;
    line = reader->lines[reader->next++];
    return true;
  };
  file.close = [](engine::TextFile&) { return true; };
  return true;
}

TEST_F(LocateTest, MemoFieldsMatchWhenALineContainsTheText) {
  OpenTable();
  EXPECT_EQ(Find("notes", {std::string("two")}), 0);  // no memo text reader
  engine::Hooks().memo.AssignMemo = &AssignTestMemo;
  // "Two" stands in the middle of its line, so a memo matches on containing the text, whereas a
  // character field must begin with it.
  EXPECT_EQ(Find("notes", {std::string("Two")}), 2);
  EXPECT_EQ(Find("notes", {std::string("two")}), 0);
  EXPECT_EQ(Find("notes", {std::string("two")}, true), 2);
  EXPECT_EQ(Find("notes", {std::string("here")}), 3);
}

}  // namespace
