// Locks of the table component against a second program holding them: the
// lock-failed events with their retry loop, the "Lock failed" messages, the
// explicit lock methods, and read-only components that take no locks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/area_queries.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "support/errors.h"
#include "support/text.h"
#include "tests/common/second_process.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

// The component with its lock-taking operations within reach.
class ExposedDbf : public dataset::TVxDbf {
 public:
  using dataset::TVxDbf::s_AppendWithLock;
  using dataset::TVxDbf::s_DeleteWithLock;
  using dataset::TVxDbf::s_ReplaceWithLock;
  using dataset::TVxDbf::s_RestoreWithLock;
};

// Each test starts with record 1 "Dune" current, record 2 "Emma" after it and no lock held by
// anyone. A test that needs a rival lock starts it through one of the OtherHolds helpers, runs the
// component's operation against it, and then checks the handler's call count, the texts recorded
// in ui_ or the stored records.
class LocksTest : public testing_dataset::DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    dbf_ = std::make_unique<ExposedDbf>();
    dbf_->SetName("dbf");
    dbf_->DbfFields() = testing_dataset::CatalogFields();
    dbf_->SetDbfFileName(PathOf("books.dbf"));
    dbf_->Open();
    // The append goes through the explicit calls here: clear the record, fill it, take the append
    // lock, append, unlock. Clearing first keeps the second record from starting with the values
    // of the first.
    for (const char* title : {"Dune", "Emma"}) {
      dbf_->ClearRecord();
      dbf_->SetFieldStr("title", title);
      ASSERT_TRUE(dbf_->ALock());
      dbf_->AppendRec();
      dbf_->UnLock();
    }
    dbf_->First();
  }
  // The second process and the component both go before the base fixture tears down what it set
  // up.
  void TearDown() override {
    other_.reset();
    dbf_.reset();
    DatasetTest::TearDown();
  }

  // A second program that holds a byte range of the table file.
  void OtherHolds(uint64_t offset, uint64_t length) {
    std::string path = PathOf("books.dbf");
    // The lambda copies the path and the range, so it does not depend on this call's locals. Its
    // result tells the failures apart: 1 when the file can't be opened, 2 when the range can't be
    // locked, 0 when the lock is held.
    other_ = std::make_unique<testing_support::SecondProcess>([=](platform::File& held) {
      if (held.Open(path, platform::kModeShared) != 0) return 1;
      return held.LockRange(offset, length) == 0 ? 0 : 2;
    });
    ASSERT_EQ(other_->SetupResult(), 0);
  }
  void OtherHoldsTheAppendLock() { OtherHolds(engine::kAppendLockByte, 1); }
  void OtherHoldsRecord(int32_t r) {
    // The engine works out the range from the open work area, so the component must be open when
    // this is called.
    const uint8_t area = dbf_->WorkArea();
    OtherHolds(engine::AreaRecordLockOffset(area, r), engine::AreaRecordLength(area));
  }
  // Moves the cursor to record r and leaves it there, as DeletedFlagOf does too.
  std::string TitleOf(int32_t r) {
    dbf_->Go(r);
    return support::TrimTrailing(dbf_->GetFieldStr("title"));
  }
  bool DeletedFlagOf(int32_t r) {
    dbf_->Go(r);
    return engine::AreaRecordDeleted(dbf_->WorkArea());
  }

  std::unique_ptr<ExposedDbf> dbf_;
  std::unique_ptr<testing_support::SecondProcess> other_;
};

TEST_F(LocksTest, TheExplicitLocksFailWhileAnotherProgramHoldsThem) {
  OtherHoldsTheAppendLock();
  EXPECT_FALSE(dbf_->ALock());
  EXPECT_TRUE(dbf_->RLock());  // record 1 is free
  dbf_->UnLock();
  other_->Release();
  EXPECT_TRUE(dbf_->ALock());
  dbf_->UnLock();

  OtherHoldsRecord(2);
  // RLock takes the current record, so the test steps onto the held record 2 and then back to the
  // free record 1.
  dbf_->Next();
  EXPECT_FALSE(dbf_->RLock());
  EXPECT_EQ(support::ErrorCode(), 0);  // a refused lock is no error
  dbf_->First();
  EXPECT_TRUE(dbf_->RLock());
  dbf_->UnLock();
}

TEST_F(LocksTest, AnInsertRetriesWhileItsHandlerAsksAndThenSucceeds) {
  OtherHoldsTheAppendLock();
  int calls = 0;
  // The first attempt and two retries fail and the third retry succeeds, which makes three calls.
  // The flag arrives false each time, even though the call before set it to true.
  dbf_->OnALockFailedOnInsert = [&](db::TDataSet& sender, bool& retry) {
    EXPECT_EQ(&sender, dbf_.get());
    EXPECT_FALSE(retry);
    ++calls;
    if (calls == 3) other_->Release();  // the third retry will find the lock free
    retry = true;
  };
  dbf_->Append();
  dbf_->FieldByName("title").SetAsString("Solaris");
  dbf_->Post();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(dbf_->RecCount(), 3);
  EXPECT_EQ(dbf_->RecNo(), 3);  // the new record is the current one
  EXPECT_EQ(support::TrimTrailing(dbf_->GetFieldStr("title")), "Solaris");
  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_FALSE(engine::AreaHoldsLocks(dbf_->WorkArea()));
}

TEST_F(LocksTest, AHandlerThatLeavesRetryFalseEndsTheOperationQuietly) {
  OtherHoldsRecord(1);
  int calls = 0;
  // Counting without touching the flag ends Post after one attempt. Having a handler at all is
  // what keeps the message away.
  dbf_->OnRLockFailedOnPost = [&](db::TDataSet&, bool&) { ++calls; };
  dbf_->Edit();
  dbf_->FieldByName("title").SetAsString("Changed");
  dbf_->Post();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ui_.texts.empty());
  other_->Release();
  EXPECT_EQ(TitleOf(1), "Dune");  // not written
}

TEST_F(LocksTest, WithoutAHandlerEachOperationShowsLockFailed) {
  OtherHoldsTheAppendLock();
  dbf_->Append();
  dbf_->FieldByName("title").SetAsString("Lost");
  dbf_->Post();
  other_->Release();
  OtherHoldsRecord(1);
  dbf_->First();
  dbf_->Edit();
  dbf_->FieldByName("title").SetAsString("Changed");
  dbf_->Post();
  dbf_->First();
  dbf_->Delete();
  dbf_->s_RestoreWithLock();
  // One text for each refused operation, in the order they ran; a retry or a second message would
  // make the list longer.
  EXPECT_EQ(ui_.texts, (std::vector<std::string>{"Lock failed [Insert]", "Lock failed [Post]", "Lock failed [Delete]",
                                                 "Lock failed [Restore]"}));
  other_->Release();
  EXPECT_EQ(engine::RecCount(), 2);
  EXPECT_EQ(TitleOf(1), "Dune");
  EXPECT_FALSE(DeletedFlagOf(1));
}

TEST_F(LocksTest, DeleteAndRestoreTakeTheRecordLock) {
  int calls = 0;
  dbf_->OnRLockFailedOnDelete = [&](db::TDataSet&, bool&) { ++calls; };
  dbf_->Next();
  dbf_->Delete();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(DeletedFlagOf(2));
  EXPECT_EQ(engine::RecCount(), 2);
  // The restore works on the current record, so the cursor is put on the deleted one first.
  dbf_->Go(2);
  dbf_->s_RestoreWithLock();
  EXPECT_FALSE(DeletedFlagOf(2));
  EXPECT_FALSE(engine::AreaHoldsLocks(dbf_->WorkArea()));
}

TEST_F(LocksTest, ARestoreHandlerIsCalledForEachFailure) {
  OtherHoldsRecord(1);
  int calls = 0;
  // The lock is never released here, so only the handler can end the loop: calls 1 to 3 ask for a
  // retry, call 4 sets the flag to false.
  dbf_->OnRLockFailedOnRestore = [&](db::TDataSet&, bool& retry) { retry = ++calls < 4; };
  dbf_->s_RestoreWithLock();
  EXPECT_EQ(calls, 4);
}

TEST_F(LocksTest, AReadOnlyComponentTakesNoLocksAndChangesNothing) {
  dbf_->Close();
  // Set while the table is closed, so that the next Open already runs read-only.
  dbf_->SetReadOnly(true);
  dbf_->Open();
  int calls = 0;
  dbf_->OnALockFailedOnInsert = [&](db::TDataSet&, bool&) { ++calls; };
  dbf_->s_AppendWithLock();
  dbf_->s_ReplaceWithLock();
  dbf_->s_DeleteWithLock();
  dbf_->s_RestoreWithLock();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(engine::RecCount(), 2);
  EXPECT_FALSE(engine::AreaHoldsLocks(dbf_->WorkArea()));
  EXPECT_TRUE(ui_.texts.empty());
}

}  // namespace
