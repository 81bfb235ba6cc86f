// Editing: the exact order of the dataset events, what reaches the storage,
// where the cursor ends, and the state errors with their texts.
#include <gtest/gtest.h>

#include "platform/db/field_classes.h"
#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;
using testing_db::CountingLink;
using testing_db::DbTest;
using testing_db::EventLog;
using testing_db::MakeNumbered;
using testing_db::MemoryDataSet;
using testing_db::Range;
using testing_db::Window;

using Events = std::vector<std::string>;

// Fixture for tests that compare whole event sequences. EventLog::Take returns the names gathered
// so far and starts afresh, so a test calls it just before the step it examines to discard the
// noise of the setup. Tests that need other columns or no link fill in ds themselves instead of
// calling OpenWith.
class EditTest : public DbTest {
 protected:
  // The link is attached before the open so that the window has its full size from the start, and
  // the events of opening are thrown away at the end.
  void OpenWith(int rows, int buffers = 5) {
    ds = MakeNumbered(rows);
    link = std::make_unique<CountingLink>(buffers);
    link->SetDataSet(ds.get());
    log.Attach(*ds);
    ds->Open();
    log.Take();
  }
  int Id() { return ds->FieldByName("id").AsInteger(); }
  std::string Title() { return ds->FieldByName("title").AsString(); }

  EventLog log;  // outlives the dataset, whose closing still reports events
  std::unique_ptr<MemoryDataSet> ds;
  std::unique_ptr<CountingLink> link;
};

TEST_F(EditTest, OpenCloseAndScrollEvents) {
  ds = MakeNumbered(3);
  log.Attach(*ds);
  ds->Open();
  EXPECT_EQ(log.Take(), (Events{"BeforeOpen", "AfterOpen", "AfterScroll"}));
  ds->Next();
  EXPECT_EQ(log.Take(), (Events{"BeforeScroll", "AfterScroll"}));
  ds->Last();
  EXPECT_EQ(log.Take(), (Events{"BeforeScroll", "AfterScroll"}));
  ds->Close();
  EXPECT_EQ(log.Take(), (Events{"BeforeClose", "AfterClose"}));

  auto empty = MakeNumbered(0);
  // The same log can serve a second dataset because the first one is closed and its events have
  // already been taken.
  log.Attach(*empty);
  empty->Open();
  EXPECT_EQ(log.Take(), (Events{"BeforeOpen", "AfterOpen"}));  // no record: no scroll
}

TEST_F(EditTest, EditAndPost) {
  OpenWith(10);
  // Moves from record 1 to record 4, which is row 3 in the zero-based StoredText check below.
  ds->MoveBy(3);
  log.Take();
  ds->Edit();
  EXPECT_EQ(ds->State(), dsEdit);
  EXPECT_EQ(log.Take(), (Events{"BeforeEdit", "AfterEdit"}));
  ds->FieldByName("title").SetAsString("Changed");
  EXPECT_TRUE(ds->Modified());
  ds->Post();
  EXPECT_EQ(log.Take(), (Events{"BeforePost", "AfterPost"}));
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_FALSE(ds->Modified());
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(Title(), "Changed");
  // Reads the row in the storage directly, bypassing the record buffers, which proves that the
  // post wrote the change through.
  EXPECT_EQ(ds->StoredText(3, 1), "Changed");
}

TEST_F(EditTest, EditAndCancelRestoresTheRecord) {
  OpenWith(10);
  ds->Edit();
  ds->FieldByName("title").SetAsString("Changed");
  log.Take();
  ds->Cancel();
  EXPECT_EQ(log.Take(), (Events{"BeforeCancel", "AfterCancel"}));
  EXPECT_EQ(Title(), "Title 1");
  // The storage was never touched by the edit. Cancel only has to bring the buffer back to the
  // stored text.
  EXPECT_EQ(ds->StoredText(0, 1), "Title 1");
}

TEST_F(EditTest, InsertPutsTheNewRecordBeforeTheCurrentOne) {
  OpenWith(10);
  ds->MoveBy(2);  // record 3
  log.Take();
  ds->Insert();
  EXPECT_EQ(ds->State(), dsInsert);
  // OnNewRecord runs before AfterInsert, so a handler of the latter already sees the default
  // values. The scroll pair encloses both, because inserting makes another record current.
  EXPECT_EQ(log.Take(), (Events{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
  EXPECT_TRUE(ds->FieldByName("id").IsNull());
  ds->FieldByName("id").SetAsInteger(100);
  ds->FieldByName("title").SetAsString("Inserted");
  ds->Post();
  // Posting an insert reports no scroll, since the new record became current when the insert
  // began.
  EXPECT_EQ(log.Take(), (Events{"BeforePost", "AfterPost"}));
  EXPECT_EQ(Id(), 100);
  // The new record takes number 3 and the old record 3 becomes number 4, which is why Next leads
  // to id 3.
  EXPECT_EQ(ds->RecNo(), 3);
  EXPECT_EQ(ds->RecordCount(), 11);
  EXPECT_EQ(ds->StoredInteger(2, 0), 100);
  ds->Next();
  EXPECT_EQ(Id(), 3);
}

TEST_F(EditTest, InsertIntoAFullWindowAndCancel) {
  OpenWith(20);
  ds->MoveBy(7);  // record 8, window 4..8
  ASSERT_EQ(Window(*ds), Range(4, 8));
  ds->Insert();
  ds->FieldByName("id").SetAsInteger(99);
  log.Take();
  ds->Cancel();
  // Unlike cancelling an edit, cancelling an insert scrolls, because the current record changes
  // from the discarded one back to record 8.
  EXPECT_EQ(log.Take(), (Events{"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
  EXPECT_EQ(Id(), 8);
  EXPECT_EQ(Window(*ds), Range(4, 8));
  EXPECT_EQ(ds->RecordCount(), 20);
  // And with a post: the record lands before 8, the window stays whole.
  ds->Insert();
  ds->FieldByName("id").SetAsInteger(99);
  ds->Post();
  EXPECT_EQ(Id(), 99);
  EXPECT_EQ(ds->RecNo(), 8);
  std::vector<int> window = Window(*ds);
  // The new record takes over the last row, where 8 was, and 8 moves just below the window. The
  // first row stays at 4.
  EXPECT_EQ(window, (std::vector<int>{4, 5, 6, 7, 99}));
  ds->Next();
  EXPECT_EQ(Id(), 8);
}

TEST_F(EditTest, AppendAddsAtTheEndAndStaysOnTheNewRecord) {
  OpenWith(10);
  ds->Append();
  EXPECT_EQ(log.Take(), (Events{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
  ds->FieldByName("id").SetAsInteger(11);
  ds->Post();
  EXPECT_EQ(Id(), 11);
  EXPECT_EQ(ds->RecNo(), 11);
  // With five rows and eleven records, the window ends on the new record: 11 - 5 + 1 = 7 is its
  // first row.
  EXPECT_EQ(Window(*ds), Range(7, 11));
  ds->Next();
  // Eof is only raised by a Next that cannot move, not by standing on the last record.
  EXPECT_TRUE(ds->Eof());
}

TEST_F(EditTest, AppendToAnEmptyDatasetAndEditOnEmptyInserts) {
  OpenWith(0);
  ds->Edit();  // nothing to edit: becomes an insert
  EXPECT_EQ(ds->State(), dsInsert);
  ds->FieldByName("id").SetAsInteger(1);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(Id(), 1);
  EXPECT_FALSE(ds->IsEmpty());
}

TEST_F(EditTest, CancelAnInsertIntoAnEmptyDataset) {
  OpenWith(0);
  ds->Insert();
  ds->Cancel();
  EXPECT_TRUE(ds->IsEmpty());
  // With no record to return to, the cancel still has to end in browse state, leaving an open but
  // empty dataset.
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(EditTest, DeleteMovesToTheNextRecordOrTheNewLast) {
  OpenWith(4);
  ds->MoveBy(1);
  log.Take();
  // Traced by id: deleting 2 from 1, 2, 3, 4 lands on 3. Last goes to 4, and deleting it falls
  // back to 3, the new last. Two more deletes remove 3 and 1, after which there is nothing left to
  // delete.
  ds->Delete();
  EXPECT_EQ(log.Take(), (Events{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(ds->RecordCount(), 3);
  ds->Last();
  ds->Delete();
  EXPECT_EQ(Id(), 3);
  ds->Delete();
  ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_DB_ERROR(ds->Delete(), EDatabaseError, "Cannot perform this operation on an empty dataset");
}

TEST_F(EditTest, DeleteWhileInsertingCancelsTheInsert) {
  OpenWith(3);
  ds->Insert();
  // The pending record was never stored, so nothing is removed: the count stays at 3 and the
  // cursor returns to record 1, where the insert began.
  ds->Delete();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 3);
  EXPECT_EQ(Id(), 1);
}

TEST_F(EditTest, ScrollingPostsAModifiedRecordAndCancelsAnUntouchedOne) {
  OpenWith(5);
  ds->Edit();
  ds->FieldByName("title").SetAsString("Kept");
  log.Take();
  ds->Next();
  // The pending edit is posted completely before the scroll starts, so the write still applies to
  // the old record.
  EXPECT_EQ(log.Take(), (Events{"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
  EXPECT_EQ(ds->StoredText(0, 1), "Kept");
  // This edit changes no field, so the same Next cancels it instead of posting. What decides is
  // whether the record was modified, not whether it is in edit state.
  ds->Edit();
  log.Take();
  ds->Next();
  EXPECT_EQ(log.Take(), (Events{"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}));
}

TEST_F(EditTest, StateErrorsHaveTheirTexts) {
  OpenWith(3);
  EXPECT_DB_ERROR(ds->FieldByName("title").SetAsString("x"), EDatabaseError, "Dataset not in edit or insert mode");
  EXPECT_DB_ERROR(ds->Post(), EDatabaseError, "Dataset not in edit or insert mode");
  EXPECT_DB_ERROR(ds->ClearFields(), EDatabaseError, "Dataset not in edit or insert mode");
  EXPECT_DB_ERROR(ds->FieldByName("nothing"), EDatabaseError, "Field 'nothing' not found");

  // The reference stays usable up to the close further down, because the dataset keeps its field
  // objects while it is open.
  TField& title = ds->FieldByName("title");
  title.SetReadOnly(true);
  title.SetDisplayLabel("Book title");
  ds->Edit();
  // The message names the field by its display label, whereas a failed FieldByName quotes the name
  // that was asked for.
  EXPECT_DB_ERROR(title.SetAsString("x"), EDatabaseError, "Field 'Book title' cannot be modified");
  ds->Cancel();

  ds->read_only = true;
  EXPECT_DB_ERROR(ds->Edit(), EDatabaseError, "Cannot modify a read-only dataset");
  EXPECT_DB_ERROR(ds->Insert(), EDatabaseError, "Cannot modify a read-only dataset");
  EXPECT_DB_ERROR(ds->Append(), EDatabaseError, "Cannot modify a read-only dataset");
  EXPECT_DB_ERROR(ds->Delete(), EDatabaseError, "Cannot modify a read-only dataset");
  // Each refused call must fail before it changes anything, so state and record count are as they
  // were.
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 3);

  ds->Close();
  EXPECT_DB_ERROR(ds->Next(), EDatabaseError, "Cannot perform this operation on a closed dataset");
  EXPECT_DB_ERROR(ds->Edit(), EDatabaseError, "Cannot perform this operation on a closed dataset");
  EXPECT_DB_ERROR(ds->RecordCount(), EDatabaseError, "Cannot perform this operation on a closed dataset");
}

TEST_F(EditTest, RequiredFieldsAndTheErrorEvent) {
  // The last two values of the title column are its size, 10, and the flag that makes it required.
  // No link is attached in this test.
  ds = std::make_unique<MemoryDataSet>(
      std::vector<testing_db::Column>{{"id", ftInteger}, {"title", ftString, 10, true}});
  ds->Open();
  ds->Append();
  ds->FieldByName("id").SetAsInteger(1);
  EXPECT_DB_ERROR(ds->Post(), EDatabaseError, "Field 'title' must have a value");
  // A failed post leaves the insert open with the values entered so far, so the missing one can be
  // supplied and Post called again.
  EXPECT_EQ(ds->State(), dsInsert);

  int calls = 0;
  ds->OnPostError = [&](TDataSet& d, EDatabaseError& error, TDataAction& action) {
    ++calls;
    EXPECT_STREQ(error.what(), "Field 'title' must have a value");
    d.FieldByName("title").SetAsString("fixed");
    // Post asks the handler what to do with the error. Retrying runs the whole check again, so the
    // handler has to repair the record first or it would be called repeatedly. One call in total
    // shows that the second attempt passed.
    action = daRetry;
  };
  ds->Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ds->StoredText(0, 1), "fixed");

  ds->Append();
  ds->OnPostError = [](TDataSet&, EDatabaseError&, TDataAction& action) { action = daAbort; };
  // Aborting replaces the database error with EAbort, and the record stays in insert state until
  // it is cancelled. Only the row posted earlier is then counted.
  EXPECT_THROW(ds->Post(), EAbort);
  EXPECT_EQ(ds->State(), dsInsert);
  ds->Cancel();
  EXPECT_EQ(ds->RecordCount(), 1);
}

TEST_F(EditTest, OnNewRecordDefaultsAndItsFailure) {
  OpenWith(5);
  ds->OnNewRecord = [](TDataSet& d) { d.FieldByName("title").SetAsString("(new)"); };
  ds->Append();
  EXPECT_EQ(Title(), "(new)");
  EXPECT_FALSE(ds->Modified());  // defaults alone do not make the record modified
  ds->Cancel();  // a cancelled append leaves the dataset on the last record
  EXPECT_EQ(Id(), 5);

  ds->First();
  ds->MoveBy(2);
  // An exception from the handler arrives when the insert is half done. It has to be undone
  // entirely: state, current record and window must look as if Insert had not been called.
  ds->OnNewRecord = [](TDataSet&) { throw EDatabaseError("no new records today"); };
  EXPECT_DB_ERROR(ds->Insert(), EDatabaseError, "no new records today");
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Window(*ds), Range(1, 5));
}

TEST_F(EditTest, InsertRecordAndAppendRecordInOneStep) {
  OpenWith(5);
  ds->MoveBy(1);
  log.Take();
  ds->InsertRecord({50, "fifty"});
  // There is no AfterScroll in this list: the one-step form goes straight from AfterInsert to the
  // post.
  EXPECT_EQ(log.Take(), (Events{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "BeforePost",
                                "AfterPost"}));
  EXPECT_EQ(Id(), 50);
  EXPECT_EQ(ds->RecNo(), 2);
  // Values are assigned in field order: id, title, score, active. The null Variant skips score and
  // leaves it null. Five rows plus the inserted one make this number 7.
  ds->AppendRecord({60, "sixty", Variant(), true});
  EXPECT_EQ(Id(), 60);
  EXPECT_EQ(ds->RecNo(), 7);
  EXPECT_TRUE(ds->FieldByName("score").IsNull());
  EXPECT_TRUE(ds->FieldByName("active").AsBoolean());
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(EditTest, ClearFieldsBlanksTheRecordButKeepsItsPlace) {
  OpenWith(5);
  ds->MoveBy(2);
  ds->Edit();
  ds->ClearFields();
  EXPECT_TRUE(ds->FieldByName("title").IsNull());
  // Set again after the clearing, which blanked id as well, so that the record can be recognised
  // later.
  ds->FieldByName("id").SetAsInteger(33);
  ds->Next();  // posts
  ds->Prior();
  EXPECT_EQ(Id(), 33);
  EXPECT_EQ(ds->RecNo(), 3);
  // The title was stored as null, which StoredText reports as empty text.
  EXPECT_EQ(ds->StoredText(2, 1), "");
}

TEST_F(EditTest, FailedOpenLeavesTheDatasetClosed) {
  ds = MakeNumbered(3);
  auto wrong = std::make_unique<TStringField>();
  wrong->SetFieldName("id");  // the definition says integer
  // A field added before the open is matched against the column definitions during Open, and the
  // dataset takes ownership of it.
  ds->AddField(std::move(wrong));
  EXPECT_DB_ERROR(ds->Open(), EDatabaseError, "Type mismatch for field 'id', expecting: String actual: Integer");
  // The mismatch is found while the open is already under way, so Open must take back what it has
  // done and not stay half open.
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(ds->State(), dsInactive);
}

}  // namespace
