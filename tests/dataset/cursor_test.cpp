// The cursor over the engine's record pointer: the slots at both ends, walks
// through the dataset, going to records, hidden deleted records, bookmarks,
// Locate, and operations on a closed component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/area_queries.h"
#include "engine/navigation.h"
#include "engine/work_areas.h"
#include "platform/db/errors.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

// The table component with its cursor slots within reach.
class ExposedDbf : public dataset::TVxDbf {
 public:
  using dataset::TVxDbf::VxiGetNextRecord;
  using dataset::TVxDbf::VxiGetPriorRecord;
  using dataset::TVxDbf::VxiGetRecord;
  using dataset::TVxDbf::VxiSetToBegin;
  using dataset::TVxDbf::VxiSetToEnd;
};

// Each test writes its own t.dbf before it opens the component, because OpenExposed expects the
// file to be there. The component is a local of the test body, so it is destroyed before the
// fixture's TearDown runs.
class CursorTest : public testing_dataset::DatasetTest {
 protected:
  // Records "r1".."rN"; those in `deleted` (1-based) are marked deleted.
  void WriteTable(int count, const std::vector<int>& deleted = {}) {
    testing_support::DbfBuilder builder;
    builder.Field("NAME", 'C', 4);
    // Counting from 1 makes the name repeat the record number, so "r4" is record 4 and a test can
    // check a position by either. A count of 0 gives a table with its field but no records.
    for (int r = 1; r <= count; ++r) {
      bool isDeleted = std::find(deleted.begin(), deleted.end(), r) != deleted.end();
      builder.Record("r" + std::to_string(r), isDeleted);
    }
    builder.WriteTo(PathOf("t.dbf"));
  }
  // DbfFields stays unset here, unlike in MakeDbf, so the file alone describes the fields.
  std::unique_ptr<ExposedDbf> OpenExposed() {
    auto dbf = std::make_unique<ExposedDbf>();
    dbf->SetName("dbf");
    dbf->SetDbfFileName(PathOf("t.dbf"));
    dbf->Open();
    return dbf;
  }
  static std::vector<std::string> WalkForward(dataset::TVxDbf& dbf) {
    std::vector<std::string> names;
    // Eof turns true when a Next finds nothing further, not on reaching the last record, so that
    // record is still collected. An empty table gives an empty list. The dataset is left at its
    // end.
    for (dbf.First(); !dbf.Eof(); dbf.Next()) names.push_back(dbf.FieldByName("name").AsString());
    return names;
  }
  // The mirror of WalkForward: names come in descending order and the dataset is left on the first
  // visible record with Bof set.
  static std::vector<std::string> WalkBackward(dataset::TVxDbf& dbf) {
    std::vector<std::string> names;
    for (dbf.Last(); !dbf.Bof(); dbf.Prior()) names.push_back(dbf.FieldByName("name").AsString());
    return names;
  }
};

TEST_F(CursorTest, NextPastTheLastRecordStaysOnItAndPriorFindsItAgain) {
  WriteTable(3);
  auto dbf = OpenExposed();
  int32_t recNo = 0;
  // This puts the cursor in front of the first record, so the first VxiGetNextRecord answers 1 and
  // not 2.
  dbf->VxiSetToBegin();
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(dbf->VxiGetNextRecord({}, recNo), 0);
    EXPECT_EQ(recNo, r);
  }
  EXPECT_EQ(dbf->VxiGetNextRecord({}, recNo), dataset::kAtEnd);
  // The fourth call found no record, yet the engine still points at record 3 and its own
  // end-of-file flag is off. The end shows in the slot's answer, so code that asks the engine
  // alone would miss it.
  EXPECT_EQ(engine::RecNo(), 3);
  EXPECT_FALSE(engine::dEOF());
  EXPECT_EQ(dbf->VxiGetNextRecord({}, recNo), dataset::kAtEnd);
  EXPECT_EQ(dbf->VxiGetRecord({}, recNo), dataset::kAtEnd);
  // Cleared so that the 3 expected next must come from the call and not from the loop above.
  recNo = 0;
  // Stepping back from the end lands on the last record, 3, instead of skipping to 2. The call
  // after it moves from 3 to 2.
  EXPECT_EQ(dbf->VxiGetPriorRecord({}, recNo), 0);
  EXPECT_EQ(recNo, 3);
  EXPECT_EQ(dbf->VxiGetPriorRecord({}, recNo), 0);
  EXPECT_EQ(recNo, 2);
}

TEST_F(CursorTest, PriorBeforeTheFirstRecordAnswersAtBeginning) {
  WriteTable(2);
  auto dbf = OpenExposed();
  int32_t recNo = 0;
  dbf->VxiSetToEnd();
  EXPECT_EQ(dbf->VxiGetPriorRecord({}, recNo), 0);
  EXPECT_EQ(recNo, 2);
  EXPECT_EQ(dbf->VxiGetPriorRecord({}, recNo), 0);
  EXPECT_EQ(recNo, 1);
  // Record 1 was the last one answered, so there is nothing before it. Asking again gives the same
  // answer, and so does VxiGetRecord.
  EXPECT_EQ(dbf->VxiGetPriorRecord({}, recNo), dataset::kAtBeginning);
  EXPECT_EQ(dbf->VxiGetPriorRecord({}, recNo), dataset::kAtBeginning);
  EXPECT_EQ(dbf->VxiGetRecord({}, recNo), dataset::kAtBeginning);
  // Leaving the beginning works like leaving the end: the first step answers record 1, not 2.
  EXPECT_EQ(dbf->VxiGetNextRecord({}, recNo), 0);
  EXPECT_EQ(recNo, 1);
}

TEST_F(CursorTest, AnEmptyTableIsAtBothEnds) {
  WriteTable(0);
  auto dbf = OpenExposed();
  int32_t recNo = 0;
  dbf->VxiSetToBegin();
  EXPECT_EQ(dbf->VxiGetNextRecord({}, recNo), dataset::kAtEnd);
  dbf->VxiSetToEnd();
  EXPECT_EQ(dbf->VxiGetPriorRecord({}, recNo), dataset::kAtBeginning);
  EXPECT_TRUE(dbf->IsEmpty());
  EXPECT_TRUE(dbf->Eof());
  EXPECT_TRUE(dbf->Bof());
  // Running into either end of an empty table is a normal answer and records no error.
  EXPECT_EQ(support::ErrorCode(), 0);
}

TEST_F(CursorTest, WalksVisitEveryRecordInBothDirections) {
  WriteTable(5);
  auto dbf = OpenExposed();
  EXPECT_EQ(WalkForward(*dbf), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
  EXPECT_EQ(WalkBackward(*dbf), (std::vector<std::string>{"r5", "r4", "r3", "r2", "r1"}));
  // This relies on the backward walk having ended on record 1: three steps from there reach record
  // 4. MoveBy returns the steps made.
  EXPECT_EQ(dbf->MoveBy(3), 3);
  EXPECT_EQ(dbf->RecNo(), 4);
}

TEST_F(CursorTest, RecordNumbersAndBookmarksFollowTheEngine) {
  WriteTable(5);
  auto dbf = OpenExposed();
  dbf->SetRecNo(4);
  EXPECT_EQ(dbf->RecNo(), 4);
  EXPECT_EQ(engine::RecNo(), 4);
  db::TBookmark mark = dbf->GetBookmark();
  // Moves away from record 4, so that the "r4" below proves that GotoBookmark moved back.
  dbf->First();
  dbf->GotoBookmark(mark);
  EXPECT_EQ(dbf->FieldByName("name").AsString(), "r4");
  EXPECT_TRUE(dbf->BookmarkValid(mark));
  // A bookmark built by hand: four bytes with the number 9 as an int32 at offset 0. The table has
  // five records, so there is nothing for it to mark.
  db::TBookmark missing(4, 0);
  db::WriteValue<int32_t>(missing, 0, 9);
  EXPECT_FALSE(dbf->BookmarkValid(missing));
  // A number beyond the table goes to the end: the last record, no error.
  dbf->SetRecNo(99);
  EXPECT_EQ(dbf->FieldByName("name").AsString(), "r5");
  EXPECT_EQ(support::ErrorCode(), 0);
}

TEST_F(CursorTest, SafeGoOutsideTheTableMovesToTheEnd) {
  WriteTable(3);
  auto dbf = OpenExposed();
  EXPECT_EQ(dbf->SafeGo(2), 0);
  EXPECT_EQ(engine::RecNo(), 2);
  // The result is 0 here as well, so it does not tell a caller whether the wanted record was
  // reached. The engine stands on record 3, while VxiGetRecord below answers kAtEnd.
  EXPECT_EQ(dbf->SafeGo(0), 0);
  EXPECT_EQ(engine::RecNo(), 3);
  int32_t recNo = 0;
  EXPECT_EQ(dbf->VxiGetRecord({}, recNo), dataset::kAtEnd);
  EXPECT_EQ(support::ErrorCode(), 0);
}

TEST_F(CursorTest, HiddenDeletedRecordsAreSkippedAndStillCounted) {
  WriteTable(5, {2, 5});
  auto dbf = OpenExposed();
  // Until hiding is switched on, deleted records are walked like the others.
  EXPECT_EQ(WalkForward(*dbf).size(), 5u);
  dbf->SetHideDeletedRecs(true);
  // Record 5 is deleted and also the last one, so the forward walk must stop after r4 and the
  // backward walk must start there. Skipping has to work at the ends as well as in the middle.
  EXPECT_EQ(WalkForward(*dbf), (std::vector<std::string>{"r1", "r3", "r4"}));
  EXPECT_EQ(WalkBackward(*dbf), (std::vector<std::string>{"r4", "r3", "r1"}));
  // The count still includes the hidden records, so it is no measure of a walk: 5 here against
  // three names above.
  EXPECT_EQ(dbf->RecCount(), 5);
}

TEST_F(CursorTest, HidingDeletedRecordsStepsOffTheCurrentOne) {
  WriteTable(3, {2});
  auto dbf = OpenExposed();
  dbf->SetRecNo(2);
  dbf->SetHideDeletedRecs(true);
  // The dataset stood on record 2 when it became hidden. It moves forward to record 3, not back to
  // record 1.
  EXPECT_EQ(dbf->FieldByName("name").AsString(), "r3");
  EXPECT_EQ(dbf->RecNo(), 3);
  dbf->Close();
  dbf->Open();  // the setting holds for the next open
  EXPECT_EQ(WalkForward(*dbf), (std::vector<std::string>{"r1", "r3"}));
}

TEST_F(CursorTest, LocateAndLookupSearchTheTable) {
  WriteTable(5);
  auto dbf = OpenExposed();
  dbf->SetRecNo(2);
  // An exact search compares the whole stored field, trailing blanks included.
  EXPECT_FALSE(dbf->Locate("name", "r4", 0));
  // A failed Locate leaves the dataset on the record it started from.
  EXPECT_EQ(dbf->RecNo(), 2);
  // NAME is four characters wide, so "r4" is stored with two blanks and matches when the key has
  // them too.
  EXPECT_TRUE(dbf->Locate("name", "r4  ", 0));
  EXPECT_EQ(dbf->RecNo(), 4);
  // With loPartialKey the key needs to match just the start of the field, so no blanks are needed;
  // the other option lets "R5" find "r5".
  EXPECT_TRUE(dbf->Locate("name", "R5", db::loCaseInsensitive | db::loPartialKey));
  EXPECT_EQ(dbf->RecNo(), 5);
  EXPECT_FALSE(dbf->Locate("name", "r9", db::loPartialKey));
  EXPECT_EQ(dbf->RecNo(), 5);
  EXPECT_EQ(engine::RecNo(), 5);  // back where it started
  // The key needs the trailing blanks, but the value comes back without them. Lookup finds record
  // 3 and still leaves the engine and the dataset on record 5, as the checks below show.
  EXPECT_EQ(dbf->Lookup("name", "r3  ", "name").AsString(), "r3");
  EXPECT_TRUE(dbf->Lookup("name", "r9  ", "name").IsNull());
  EXPECT_EQ(engine::RecNo(), 5);
  EXPECT_EQ(dbf->FieldByName("name").AsString(), "r5");
}

TEST_F(CursorTest, AnOperationOnAClosedComponentIsDatabaseNotOpen) {
  WriteTable(1);
  dataset::TVxDbf dbf;
  dbf.SetName("dbf");
  // Reporting is off here, so the recorded error ends the operation as an
  // exception instead of ending the program.
  for (const char* routine : {"ALock", "Go"}) {
    try {
      // The routine's name picks the call and also completes the expected message, which ends in
      // "[dbf.ALock]" or "[dbf.Go]".
      if (std::string(routine) == "ALock") {
        dbf.ALock();
      } else {
        dbf.Go(1);
      }
      // Reached when the call did not throw. The failure is noted and the loop goes on to the next
      // routine.
      ADD_FAILURE() << routine;
    } catch (const support::EVexalError& error) {
      EXPECT_EQ(error.what(), support::ErrorText(1103) + "\r\nDatabase is not open [dbf." + routine + "]");
    }
    EXPECT_EQ(support::ErrorCode(), 1103);
    // The code outlives the exception, so it is cleared here; otherwise the second pass could read
    // the first one's 1103.
    support::ClearErrorCode();
  }
  EXPECT_FALSE(engine::AreaInUse(engine::CurrentArea()));  // nothing was opened or touched
}

TEST_F(CursorTest, GoBeyondTheTableIsTheEnginesErrorAndTheDatasetStays) {
  WriteTable(2);
  auto dbf = OpenExposed();
  dbf->Go(7);  // beyond the table: the engine's error
  // SafeGo answers such a number by moving to the end without an error. Go records an error code
  // instead and throws nothing.
  EXPECT_EQ(support::ErrorCode(), 212);
  EXPECT_EQ(dbf->RecNo(), 1);  // the dataset did not follow
}

}  // namespace
