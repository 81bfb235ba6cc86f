// Navigation in record-number order: hidden deleted records, the beginning and
// end of file, going to record numbers, and stepping off a hidden record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::DbfBuilder;
using testing_support::EnginePath;

// Where the current table stands.
struct Position {
  int32_t recno;
  bool bof;
  bool eof;
  std::string name;  // field NAME as the field buffer holds it, trailing blanks removed

  // Compares all four members, so one expectation checks the number, both flags and the buffered
  // name together.
  bool operator==(const Position&) const = default;
};

// Lets a failed comparison print readable text, such as {4 EOF 'r3'}.
std::ostream& operator<<(std::ostream& out, const Position& p) {
  return out << "{" << p.recno << (p.bof ? " BOF" : "") << (p.eof ? " EOF" : "") << " '" << p.name << "'}";
}

Position At(int32_t recno, const std::string& name) { return {recno, false, false, name}; }
// The end state has a blank buffer and the number after the last record, except that an empty
// table stands at 0.
Position AtEnd(int32_t recno, bool bof = false) { return {recno, bof, true, ""}; }
// BOF does not mean standing before the table: a visible record is current and loaded.
Position AtTop(int32_t recno, const std::string& name) { return {recno, true, false, name}; }

class NavigationTest : public testing_support::TableTest {
 protected:
  // A table of records named r1, r2, ... ; the numbers in `deleted` are marked deleted.
  void Open(int count, const std::vector<int>& deleted = {}, bool hide = true) {
    DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 4);
    for (int r = 1; r <= count; ++r) {
      builder.Record("r" + std::to_string(r), std::find(deleted.begin(), deleted.end(), r) != deleted.end());
    }
    OpenTable("walk.dbf", builder);
    // Switched on after the open, which leaves record 1 current even if it is deleted. Tests that
    // delete it move before they look.
    if (hide) engine::SetIgnoreDel(true);
    ExpectNoError();
  }

  static Position Here() {
    // Reads the work area's fields directly instead of calling RecNo, dEOF or dBOF, so looking at
    // the position cannot itself change what is being checked.
    const engine::WorkArea& area = *engine::CurrentWorkArea();
    std::string name = engine::FieldText(1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return {area.current_record, area.bof, area.eof, name};
  }
};

TEST_F(NavigationTest, HiddenRecordsArePassedOverBothWays) {
  Open(5, {2, 3});
  engine::GoTop();
  EXPECT_EQ(Here(), At(1, "r1"));
  engine::Skip(1);
  EXPECT_EQ(Here(), At(4, "r4"));
  engine::Skip(-1);
  EXPECT_EQ(Here(), At(1, "r1"));
  engine::GO(5);
  engine::Skip(1);
  EXPECT_EQ(Here(), AtEnd(6));
  // Five blanks: one byte for the deletion mark and four for NAME.
  EXPECT_EQ(engine::CurrentWorkArea()->record, "     ");
  ExpectNoError();
}

TEST_F(NavigationTest, SkipCountsOnlyVisibleRecords) {
  // Leaves 1, 5, 6 and 8 visible. Skip(2) from 1 therefore counts 5 and 6, and Skip(-2) returns
  // over 5 to 1.
  Open(8, {2, 3, 4, 7});
  engine::GoTop();
  engine::Skip(2);
  EXPECT_EQ(Here(), At(6, "r6"));
  engine::Skip(-2);
  EXPECT_EQ(Here(), At(1, "r1"));
  // Only record 8 is left ahead, so the skip runs out and stops at 9 without an error. Going back
  // one from there lands on 8.
  engine::Skip(10);
  EXPECT_EQ(Here(), AtEnd(9));
  engine::Skip(-1);
  EXPECT_EQ(Here(), At(8, "r8"));
  engine::Skip(-10);
  EXPECT_EQ(Here(), AtTop(1, "r1"));
  ExpectNoError();
}

TEST_F(NavigationTest, DeletedRecordsAreVisibleUnlessHidden) {
  Open(3, {2}, false);
  engine::Skip(1);
  EXPECT_EQ(Here(), At(2, "r2"));
  EXPECT_TRUE(engine::FieldBufferDeleted());
}

TEST_F(NavigationTest, NoVisibleRecordEndsWithBofAndEof) {
  Open(2, {1, 2});
  engine::GoTop();
  // Two records, so the end is number 3. Both flags together tell "nothing visible" from an
  // ordinary end of file.
  EXPECT_EQ(Here(), AtEnd(3, true));
  engine::GoBottom();
  EXPECT_EQ(Here(), AtEnd(3, true));
  ExpectNoError();
}

TEST_F(NavigationTest, FirstAndLastVisibleRecords) {
  Open(6, {1, 5, 6});
  engine::GoTop();
  EXPECT_EQ(Here(), At(2, "r2"));
  engine::GoBottom();
  EXPECT_EQ(Here(), At(4, "r4"));
}

TEST_F(NavigationTest, SkippingBackFromRecordOneSetsBofAndThenDoesNothing) {
  Open(3);
  engine::GoTop();
  engine::Skip(-1);
  EXPECT_EQ(Here(), AtTop(1, "r1"));
  ExpectNoError();
  // With BOF already set a further step back changes nothing and reports nothing, unlike a step
  // forward at EOF, which is an error.
  engine::Skip(-1);
  EXPECT_EQ(Here(), AtTop(1, "r1"));
  ExpectNoError();
  engine::Skip(1);
  EXPECT_EQ(Here(), At(2, "r2"));
}

TEST_F(NavigationTest, SkippingBackPastTheFirstVisibleRecordEndsOnIt) {
  Open(4, {1});
  engine::GO(3);
  // One step reaches 2; record 1 is hidden, so the remaining steps cannot be made and the position
  // falls back to 2 with BOF set.
  engine::Skip(-5);
  EXPECT_EQ(Here(), AtTop(2, "r2"));
}

TEST_F(NavigationTest, SkipForwardAtEofIsAnErrorButSkipZeroOnlyClearsTheRecord) {
  Open(2);
  engine::GoBottom();
  // Moving from the last record to the end is allowed. Only a forward skip that starts at the end
  // gives error 212.
  engine::Skip(1);
  EXPECT_EQ(Here(), AtEnd(3));
  engine::Skip(1);
  ExpectError(212, "Database \"" + path_ + "\" is past EOF. [SKIP]");
  engine::Skip(0);
  ExpectNoError();
  EXPECT_EQ(Here(), AtEnd(3));
  EXPECT_EQ(engine::CurrentWorkArea()->record, "     ");
}

TEST_F(NavigationTest, SkipZeroReadsTheCurrentRecordAgain) {
  Open(2);
  engine::GO(2);
  // Changes the buffer in memory only, so seeing r2 again proves that Skip(0) read the file.
  engine::CurrentWorkArea()->record = " xxxx";
  engine::Skip(0);
  EXPECT_EQ(Here(), At(2, "r2"));
}

TEST_F(NavigationTest, SkipOnAnEmptyTableIsAnError) {
  Open(0);
  EXPECT_EQ(Here(), AtEnd(0, true));
  engine::Skip(1);
  ExpectError(212, "Database \"" + path_ + "\" is past EOF. [SKIP]");
  // Both directions fail with the same code, but the text differs: "past EOF" forwards, "is empty"
  // backwards.
  engine::Skip(-1);
  ExpectError(212, "Database \"" + path_ + "\" is empty. [SKIP]");
  EXPECT_EQ(Here(), AtEnd(0, true));
}

TEST_F(NavigationTest, GoReachesHiddenRecordsAndRefusesNumbersOutsideTheTable) {
  Open(3, {2});
  engine::GO(2);
  EXPECT_EQ(Here(), At(2, "r2"));
  engine::GO(3);
  const std::string tail = " Database \"" + path_ + "\" [GO]";
  engine::GO(0);
  ExpectError(212, "Invalid record number = 0" + tail);
  // A refused GO still moves: the number becomes the count plus one and EOF is set, while r3 stays
  // in the buffer.
  EXPECT_EQ(Here(), (Position{4, false, true, "r3"}));  // the buffers keep the last record
  // Refused although 4 is the number the end state itself carries; only 1 to 3 are valid here.
  engine::GO(4);
  ExpectError(212, "Invalid record number = 4" + tail);
  EXPECT_TRUE(engine::dEOF());
  engine::GO(-7);
  ExpectError(212, "Invalid record number = -7" + tail);
}

TEST_F(NavigationTest, GoOnAnEmptyTableClearsTheRecord) {
  Open(0);
  engine::GO(1);
  ExpectError(212, "Invalid record number = 1 Database \"" + path_ + "\" [GO]");
  EXPECT_EQ(Here(), AtEnd(0, true));
}

TEST_F(NavigationTest, HidingDeletedRecordsKeepsTheCurrentOneUntilTheNextMove) {
  Open(4, {2, 3}, false);
  engine::GO(2);
  // Returns the previous setting, hence false here and true when hiding is switched off again
  // below.
  EXPECT_FALSE(engine::SetIgnoreDel(true));
  EXPECT_EQ(Here(), At(2, "r2"));
  engine::Skip(1);
  EXPECT_EQ(Here(), At(4, "r4"));
  EXPECT_TRUE(engine::SetIgnoreDel(false));
  // Record 3 is visible again, so the step back from 4 stops there instead of passing on to 1.
  engine::Skip(-1);
  EXPECT_EQ(Here(), At(3, "r3"));
}

TEST_F(NavigationTest, PositionQueries) {
  Open(3);
  EXPECT_EQ(engine::RecNo(), 1);
  EXPECT_EQ(engine::RecCount(), 3);
  EXPECT_EQ(engine::RecSize(), 5);
  EXPECT_FALSE(engine::dEOF());
  EXPECT_FALSE(engine::dBOF());
  engine::GoBottom();
  EXPECT_EQ(engine::RecNo(), 3);
  engine::Skip(1);
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(engine::RecNo(), 4);
  ExpectNoError();
}

TEST_F(NavigationTest, WithoutATableTheQueriesGiveTheirNeutralResults) {
  engine::Select(3);
  struct Case {
    const char* routine;
    std::function<void()> call;
  };
  // The names are spelled as the error text has them, with parentheses for SKIP() and GO() only.
  const std::vector<Case> cases = {
      {"GoTop", [] { engine::GoTop(); }},
      {"GoBottom", [] { engine::GoBottom(); }},
      {"SKIP()", [] { engine::Skip(1); }},
      {"GO()", [] { engine::GO(1); }},
      {"dEOF", [] { EXPECT_TRUE(engine::dEOF()); }},
      {"dBOF", [] { EXPECT_TRUE(engine::dBOF()); }},
      {"RecNo", [] { EXPECT_EQ(engine::RecNo(), 0); }},
      {"RecCount", [] { EXPECT_EQ(engine::RecCount(), 0); }},
      {"RecSize", [] { EXPECT_EQ(engine::RecSize(), 0); }},
      {"SetIgnoreDel", [] { EXPECT_FALSE(engine::SetIgnoreDel(true)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    c.call();
    ExpectError(215, std::string("No database in use [") + c.routine + "]  WorkArea = 3");
  }
  // Unlike the routines above, these two report no error when the area has no table.
  engine::Dbf4RawGo(1);
  ExpectNoError();
  EXPECT_FALSE(engine::StepOffHidden());
  ExpectNoError();
}

TEST_F(NavigationTest, GoToRecordMovesOnlyWithinTheTable) {
  Open(3);
  // An unusable number gives false and leaves both position and error state alone, whereas GO
  // reports it and moves to the end.
  EXPECT_FALSE(engine::GoToRecord(0));
  EXPECT_FALSE(engine::GoToRecord(4));
  EXPECT_EQ(Here(), At(1, "r1"));
  ExpectNoError();
  EXPECT_TRUE(engine::GoToRecord(3));
  EXPECT_EQ(Here(), At(3, "r3"));
}

TEST_F(NavigationTest, TopAndBottomIfAnyMoveOnlyWhenThereAreRecords) {
  Open(0);
  engine::GoTopIfAny();
  engine::GoBottomIfAny();
  EXPECT_EQ(Here(), AtEnd(0, true));
  ExpectNoError();
  Open(3, {3});
  engine::GoBottomIfAny();
  EXPECT_EQ(Here(), At(2, "r2"));
  engine::GoTopIfAny();
  EXPECT_EQ(Here(), At(1, "r1"));
}

TEST_F(NavigationTest, RawGoIgnoresHidingAndGivesEofBeyondTheCount) {
  Open(3, {2});
  engine::Dbf4RawGo(2);
  ExpectNoError();
  EXPECT_EQ(Here(), At(2, "r2"));
  // Any number beyond the count gives the plain end state, at 4 here and not at 9. Zero is still
  // an error.
  engine::Dbf4RawGo(9);
  ExpectNoError();
  EXPECT_EQ(Here(), AtEnd(4));
  engine::Dbf4RawGo(0);
  ExpectError(212, " [Dbf4RawGo]");
}

TEST_F(NavigationTest, RawGoReportsReadFailuresUnderItsOwnName) {
  DbfBuilder builder(0x03);
  // The header claims two records but the file ends after the first, so reading record 2 finds no
  // bytes and fails with 213.
  builder.Field("NAME", 'C', 4).Record("r1").RecordCount(2).EndMarker(false);
  OpenTable("short.dbf", builder);
  engine::Dbf4RawGo(2);
  ExpectError(213, " [Dbf4RawGo]");
}

TEST_F(NavigationTest, StepOffHiddenDoesNothingOnAVisibleRecord) {
  Open(3, {2});
  EXPECT_FALSE(engine::StepOffHidden());
  EXPECT_EQ(Here(), At(1, "r1"));
}

TEST_F(NavigationTest, StepOffHiddenMovesToTheNextVisibleRecordOrElseThePreviousOne) {
  Open(5, {2, 3, 5});
  engine::GO(2);
  EXPECT_TRUE(engine::StepOffHidden());
  EXPECT_EQ(Here(), At(4, "r4"));
  // Nothing visible follows 5, so the search turns back to 4. The EOF met on the way must not
  // remain set.
  engine::GO(5);
  EXPECT_TRUE(engine::StepOffHidden());
  EXPECT_EQ(Here(), At(4, "r4"));
  ExpectNoError();
}

TEST_F(NavigationTest, StepOffHiddenWithNothingVisibleEndsAtTheEnd) {
  Open(2, {1, 2});
  engine::GO(2);
  // True means that a hidden record was left, not that a visible one was found.
  EXPECT_TRUE(engine::StepOffHidden());
  EXPECT_EQ(Here(), AtEnd(3, true));
}

TEST_F(NavigationTest, StepOffHiddenReleasesTheLocks) {
  Open(3, {2});
  engine::WorkArea& area = *engine::CurrentWorkArea();
  ASSERT_EQ(area.file.LockRange(engine::kAppendLockByte, 1), 0);
  // The lock was taken directly on the file, so the area's state is set by hand to match it.
  area.lock_state = engine::kAppendLockHeld;
  engine::GO(2);
  EXPECT_TRUE(engine::StepOffHidden());
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  const std::string path = path_;
  // The cleared state alone would not show that the byte was released, so a second process tries
  // to lock it: 0 means it could.
  EXPECT_EQ(testing_support::RunInChild([path] {
              platform::File file;
              if (file.Open(path, platform::kModeShared) != 0) return 1;
              return file.LockRange(engine::kAppendLockByte, 1) == 0 ? 0 : 2;
            }),
            0);
}

}  // namespace
