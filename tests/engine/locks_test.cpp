// Append, record and semaphore locks: the regions, the per-work-area
// bookkeeping, and what other programs and other work areas see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/internal/locks.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "platform/io_result.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::SecondProcess;

// Tests the byte-range locks that guard appending, single records and a semaphore byte in a shared
// table. Each lock lives in two places, as a region locked on the file and as bookkeeping in the
// work area, and the tests compare the two. The file side is probed through a second open of the
// table or from a second process, the bookkeeping through the lock state and the list of locked
// records. A lock that cannot be had is a normal false result without an error, while misuse such
// as a missing table or a bad unlock number leaves an error code.
class LocksTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 8);
    // Nine records, so that the tests can lock numbers up to 9.
    for (const char* name : {"Ada", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"}) builder.Record(name);
    WriteTable("people.dbf", builder);
  }

  // Locks record r of the current table (it becomes the current record).
  static bool LockRecord(int32_t r) {
    // The record number is set directly, without moving through the table, which also lets a test
    // try the invalid number 0.
    engine::CurrentWorkArea()->current_record = r;
    return engine::RLock();
  }

  // Whether another open of the file can lock the whole region.
  bool OthersCanLock(uint64_t offset, uint64_t length) const {
    // Locks belong to an open of the file rather than to the process, so a second open in this
    // same program meets them as another program would. One held byte inside the region is enough
    // for a refusal.
    platform::File other;
    EXPECT_EQ(other.Open(path_, platform::kModeShared), 0);
    return other.LockRange(offset, length) == platform::kIoOk;
  }

  // A second program holding the region until it is released.
  SecondProcess HeldBySecondProgram(uint64_t offset, uint64_t length) const {
    // The path is copied first so that the callback holds its own values and does not depend on
    // the fixture object.
    const std::string path = path_;
    return SecondProcess([path, offset, length](platform::File& held) {
      // A setup result of 0 means the region is really held; tests check it first, because a
      // refusal would otherwise prove nothing.
      if (held.Open(path, platform::kModeShared) != 0) return 1;
      return held.LockRange(offset, length);
    });
  }

  // Returns a copy, so a list taken before an unlock does not change with it.
  static std::vector<int32_t> LockList() { return engine::CurrentWorkArea()->record_locks; }
};

TEST_F(LocksTest, RecordLockRegionsLieBeyondTheDataAtTheLockBase) {
  engine::WorkArea& area = OpenTable();
  // The lengths are replaced in memory to give known figures. Record 3 starts two records in, so
  // its offset is 257 + 2 * 833 = 1923 above the lock base of 1073741824, which makes 1073743747.
  area.header_length = 257;
  area.record_length = 833;
  EXPECT_EQ(engine::RecordLockOffset(area, 3), 1073743747u);
}

TEST_F(LocksTest, ALockHoldsExactlyTheAppendByte) {
  OpenTable();
  ASSERT_TRUE(engine::ALock());
  ExpectNoError();
  EXPECT_EQ(engine::CurrentWorkArea()->lock_state, engine::kAppendLockHeld);
  // The neighbouring byte and the semaphore byte must stay free, or an append would block programs
  // that want something else.
  EXPECT_FALSE(OthersCanLock(engine::kAppendLockByte, 1));
  EXPECT_TRUE(OthersCanLock(engine::kSemaphoreByte, 1));
  EXPECT_TRUE(OthersCanLock(engine::kAppendLockByte + 1, 1));
}

TEST_F(LocksTest, ALockTwiceHoldsOneLockThatUnlockReleases) {
  OpenTable();
  EXPECT_TRUE(engine::ALock());
  // The second call succeeds without counting, so a single Unlock gives the byte back.
  EXPECT_TRUE(engine::ALock());
  engine::Unlock();
  ExpectNoError();
  EXPECT_EQ(engine::CurrentWorkArea()->lock_state, engine::kNoLocks);
  EXPECT_TRUE(OthersCanLock(engine::kAppendLockByte, 1));
}

TEST_F(LocksTest, RLockHoldsExactlyTheRecordsRegion) {
  engine::WorkArea& area = OpenTable();
  ASSERT_TRUE(LockRecord(3));
  ExpectNoError();
  // The region has the place and length of the record's data, moved up by the lock base. Its first
  // and last bytes are refused, and the bytes just before and just after it are free.
  const uint64_t start = engine::kLockBase + area.header_length + 2u * area.record_length;
  EXPECT_FALSE(OthersCanLock(start, 1));
  EXPECT_FALSE(OthersCanLock(start + area.record_length - 1, 1));
  EXPECT_TRUE(OthersCanLock(start - 1, 1));
  EXPECT_TRUE(OthersCanLock(start + area.record_length, 1));
  EXPECT_TRUE(OthersCanLock(engine::kAppendLockByte, 1));
}

TEST_F(LocksTest, RecordLocksAreListedMostRecentFirst) {
  engine::WorkArea& area = OpenTable();
  for (int32_t r : {5, 7, 9}) ASSERT_TRUE(LockRecord(r));
  // New locks go to the front of the list, and the choice of oldest or newest in UnlockRec depends
  // on this order.
  EXPECT_EQ(LockList(), (std::vector<int32_t>{9, 7, 5}));
  EXPECT_EQ(area.record_lock_count(), 3);
  EXPECT_EQ(area.lock_state, engine::kRecordLocksHeld);
  EXPECT_TRUE(engine::IsLocked(7));
  EXPECT_FALSE(engine::IsLocked(6));
}

TEST_F(LocksTest, RLockOfALockedRecordAgainKeepsOneEntry) {
  OpenTable();
  ASSERT_TRUE(LockRecord(4));
  // Asking again for a record already locked succeeds, and the list must not grow, or one unlock
  // would leave an entry behind.
  EXPECT_TRUE(LockRecord(4));
  EXPECT_EQ(LockList(), (std::vector<int32_t>{4}));
}

TEST_F(LocksTest, AppendAndRecordLocksExcludeEachOther) {
  OpenTable();
  ASSERT_TRUE(engine::ALock());
  // The work area holds either the append lock or record locks, never both. The refusal comes from
  // its own state and is not recorded as an error.
  EXPECT_FALSE(LockRecord(2));
  ExpectNoError();
  engine::Unlock();
  ASSERT_TRUE(LockRecord(2));
  EXPECT_FALSE(engine::ALock());
  ExpectNoError();
  EXPECT_EQ(engine::CurrentWorkArea()->lock_state, engine::kRecordLocksHeld);
  // A refused ALock must not leave the append byte locked on the file.
  EXPECT_TRUE(OthersCanLock(engine::kAppendLockByte, 1));
}

TEST_F(LocksTest, RLockWithoutACurrentRecordLocksNothing) {
  engine::WorkArea& area = OpenTable();
  // Record 0 means there is no current record, so no region can be worked out and the lock is
  // refused before anything changes.
  EXPECT_FALSE(LockRecord(0));
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_TRUE(OthersCanLock(engine::kSemaphoreByte, 2));
}

TEST_F(LocksTest, UnlockRecPicksTheOldestTheNewestOrANamedRecord) {
  engine::WorkArea& area = OpenTable();
  for (int32_t r : {5, 7, 9}) ASSERT_TRUE(LockRecord(r));
  // Negative numbers pick by age: -1 is the oldest lock, -2 the newest. From 9, 7, 5 the first
  // call drops 5 and the second drops 9, which leaves 7.
  EXPECT_TRUE(engine::UnlockRec(-1));
  EXPECT_EQ(LockList(), (std::vector<int32_t>{9, 7}));
  EXPECT_TRUE(OthersCanLock(engine::RecordLockOffset(area, 5), area.record_length));
  EXPECT_TRUE(engine::UnlockRec(-2));
  EXPECT_EQ(LockList(), (std::vector<int32_t>{7}));
  EXPECT_TRUE(OthersCanLock(engine::RecordLockOffset(area, 9), area.record_length));
  // The remaining lock is checked on the file too, since releasing the wrong region would not show
  // in the list.
  EXPECT_FALSE(OthersCanLock(engine::RecordLockOffset(area, 7), area.record_length));
  EXPECT_TRUE(engine::UnlockRec(7));
  ExpectNoError();
  // When the last record lock goes, the state returns to no locks, which makes the append lock
  // available again.
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_EQ(area.record_lock_count(), 0);
  EXPECT_TRUE(OthersCanLock(engine::RecordLockOffset(area, 7), area.record_length));
}

TEST_F(LocksTest, UnlockRecOfEveryLock) {
  engine::WorkArea& area = OpenTable();
  for (int32_t r : {2, 8}) ASSERT_TRUE(LockRecord(r));
  // -3 releases every record lock in one call.
  EXPECT_TRUE(engine::UnlockRec(-3));
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  for (int32_t r : {2, 8}) EXPECT_TRUE(OthersCanLock(engine::RecordLockOffset(area, r), area.record_length));
}

TEST_F(LocksTest, UnlockRecRefusalsLeave220WithoutReporting) {
  struct Case {
    int32_t n;
    std::string detail;
  };
  // Record 8 is a valid number that is not locked, so its detail says so. 0 and -4 select nothing
  // at all, and their detail holds only the call.
  const std::vector<Case> cases = {
      {8, "Record not locked. [UnlockRec(8)]"},
      {0, "[UnlockRec(0)]"},
      {-4, "[UnlockRec(-4)]"},
  };
  OpenTable();
  ASSERT_TRUE(LockRecord(2));
  support::SetAutoReport(true);  // a report would end the test program
  for (const Case& c : cases) {
    // The refusal must only set the code and detail, which is why they are read directly while
    // automatic reporting is on.
    EXPECT_FALSE(engine::UnlockRec(c.n)) << c.n;
    EXPECT_EQ(support::ErrorCode(), 220) << c.n;
    EXPECT_EQ(support::Errors().ErrorDetail, c.detail);
  }
  // None of the refused calls may touch the lock that is held.
  EXPECT_EQ(LockList(), (std::vector<int32_t>{2}));
}

TEST_F(LocksTest, UnlockRecOfOldestOrNewestWithNoLocksIsRefused) {
  OpenTable();
  for (int32_t n : {-1, -2}) {
    EXPECT_FALSE(engine::UnlockRec(n));
    ExpectError(220, "Record not locked. [UnlockRec(" + std::to_string(n) + ")]");
  }
  // Releasing all locks when there are none counts as success, while -1 and -2 need a lock to
  // pick.
  EXPECT_TRUE(engine::UnlockRec(-3));
  ExpectNoError();
}

TEST_F(LocksTest, UnlockRecWithoutATableRecordsTheInUseErrorAndGivesTrue) {
  // The result is true even though the call did nothing, so a caller can notice the missing table
  // only through the error code.
  EXPECT_TRUE(engine::UnlockRec(3));
  ExpectError(215, "No database in use [UnlockRec]  WorkArea = 1");
  EXPECT_FALSE(engine::ALock());
  ExpectError(215, "No database in use [ALock]  WorkArea = 1");
  EXPECT_FALSE(engine::RLock());
  ExpectError(215, "No database in use [RLock]  WorkArea = 1");
  EXPECT_FALSE(engine::IsLocked(1));
  ExpectError(215, "No database in use [IsLocked]  WorkArea = 1");
}

TEST_F(LocksTest, UnlockReleasesEveryRecordLock) {
  engine::WorkArea& area = OpenTable();
  for (int32_t r : {3, 1}) ASSERT_TRUE(LockRecord(r));
  engine::Unlock();
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_EQ(area.record_lock_count(), 0);
  // Both the bookkeeping and the file regions have to be clear, so each record's region is tried
  // from outside.
  for (int32_t r : {3, 1}) EXPECT_TRUE(OthersCanLock(engine::RecordLockOffset(area, r), area.record_length));
}

TEST_F(LocksTest, ARefusedUnlockIsLeftInErrorCode) {
  engine::WorkArea& area = OpenTable();
  ASSERT_TRUE(LockRecord(3));
  // Released behind the bookkeeping's back: the system no longer has it.
  ASSERT_EQ(area.file.UnlockRange(engine::RecordLockOffset(area, 3), area.record_length), 0);
  // The file refuses the release, so the result is false and the code is the input/output one. The
  // entry is dropped from the bookkeeping all the same, and the area does not stay stuck with a
  // lock it cannot release.
  EXPECT_FALSE(engine::UnlockRec(3));
  EXPECT_EQ(support::ErrorCode(), platform::kIoNotLocked);
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
}

TEST_F(LocksTest, ClosingTheTableReleasesItsLocks) {
  OpenTable();
  ASSERT_TRUE(engine::ALock());
  // There is no Unlock call before closing; closing alone has to give the append byte back.
  engine::CloseDbf();
  EXPECT_TRUE(OthersCanLock(engine::kAppendLockByte, 1));
}

TEST_F(LocksTest, ExclusiveTablesKeepTheBookkeepingWithoutSystemLocks) {
  engine::WorkArea& area = OpenTable({.exclusive = true});
  // The list, the state and the rule that append and record locks exclude each other work the same
  // way in exclusive mode.
  ASSERT_TRUE(LockRecord(2));
  EXPECT_TRUE(LockRecord(5));
  EXPECT_EQ(LockList(), (std::vector<int32_t>{5, 2}));
  EXPECT_TRUE(engine::UnlockRec(2));
  EXPECT_TRUE(engine::UnlockRec(-3));
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_TRUE(engine::ALock());
  // Refused only because of the append lock in the bookkeeping, as nobody else can have the table
  // open.
  EXPECT_FALSE(LockRecord(1));
  engine::Unlock();
  ExpectNoError();
  // Nothing was locked on the file: an open with the file's own descriptor
  // could take every region (another open is refused by the exclusive mode).
  EXPECT_EQ(area.file.LockRange(engine::kLockBase, 1u << 20), 0);
}

TEST_F(LocksTest, TheSemaphoreByteIsLockedAlsoInAnExclusiveTable) {
  for (const std::string options : {"", " exclusive"}) {
    engine::WorkArea& area = OpenTable({.exclusive = options == " exclusive"});
    ASSERT_TRUE(engine::LockSemaphoreByte()) << options;
    // This lock does not nest: a second request is refused even for the holder, unlike ALock.
    EXPECT_FALSE(engine::LockSemaphoreByte()) << options;
    // Asking through the table's own file shows that the byte is locked on the file, since an
    // exclusive table cannot be opened a second time.
    EXPECT_EQ(area.file.LockRange(engine::kSemaphoreByte, 1), platform::kIoLockViolation);
    engine::UnlockSemaphoreByte();
    ExpectNoError();
    EXPECT_EQ(area.file.LockRange(engine::kSemaphoreByte, 1), 0);
    // The check above took the byte itself, so it is given back before the table closes and the
    // next mode is tried.
    area.file.UnlockRange(engine::kSemaphoreByte, 1);
    engine::CloseDbf();
  }
}

TEST_F(LocksTest, UnlockingTheSemaphoreByteThatIsNotHeldIsReported) {
  OpenTable();
  // Unlike a refused lock, releasing a byte that is not held is an error, and the message names
  // the file and the work area.
  engine::UnlockSemaphoreByte();
  ExpectError(platform::kIoNotLocked,
              "Error attempting to UNLOCK file " + path_ + " in Workarea 1");
}

TEST_F(LocksTest, SemaphoreByteWithoutATableIsNotGranted) {
  // Without a table both calls do nothing and record no error, whereas ALock and RLock record 215
  // in that case.
  EXPECT_FALSE(engine::LockSemaphoreByte());
  engine::UnlockSemaphoreByte();
  ExpectNoError();
}

// Another program's locks.

TEST_F(LocksTest, ARecordLockOfAnotherProgramRefusesThatRecordAtOnce) {
  engine::WorkArea& area = OpenTable();
  SecondProcess other = HeldBySecondProgram(engine::RecordLockOffset(area, 3), area.record_length);
  ASSERT_EQ(other.SetupResult(), 0);
  // The call returns at once with false, and the refused record must not enter the list; record 4,
  // in its own region, can still be locked.
  EXPECT_FALSE(LockRecord(3));
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_TRUE(LockRecord(4));
  EXPECT_EQ(LockList(), (std::vector<int32_t>{4}));
  other.Release();
  // Once the other program lets go, the same request succeeds, so the earlier refusal left nothing
  // behind that blocks it.
  EXPECT_TRUE(LockRecord(3));
}

TEST_F(LocksTest, TheAppendLockOfAnotherProgramRefusesALock) {
  engine::WorkArea& area = OpenTable();
  SecondProcess other = HeldBySecondProgram(engine::kAppendLockByte, 1);
  ASSERT_EQ(other.SetupResult(), 0);
  EXPECT_FALSE(engine::ALock());
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_TRUE(LockRecord(1));  // record locks are other regions
  // Our own record lock would make ALock fail by itself, so it is released first and the last
  // check depends only on the other program.
  engine::Unlock();
  other.Release();
  EXPECT_TRUE(engine::ALock());
}

TEST_F(LocksTest, AnotherProgramSeesOurLocks) {
  engine::WorkArea& area = OpenTable();
  ASSERT_TRUE(LockRecord(6));
  const std::string path = path_;
  // The offset and length are worked out before the child starts, so the child needs only plain
  // values and its own open of the file.
  const uint64_t record_six = engine::RecordLockOffset(area, 6);
  const uint16_t length = area.record_length;
  EXPECT_EQ(testing_support::RunInChild([&] {
              platform::File file;
              // Each failure has its own result: 1 for the open, 2 when record 6 could be locked
              // after all, 3 when record 7 was refused. Only 0 passes.
              if (file.Open(path, platform::kModeShared) != 0) return 1;
              if (file.LockRange(record_six, length) != platform::kIoLockViolation) return 2;
              if (file.LockRange(record_six + length, length) != platform::kIoOk) return 3;
              return 0;
            }),
            0);
}

TEST_F(LocksTest, ASecondWorkAreaOnTheSameTableSeesTheLocks) {
  OpenTable();
  ASSERT_TRUE(engine::ALock());
  // Area 1 refuses this from its own bookkeeping, because it holds the append lock.
  EXPECT_FALSE(LockRecord(2));
  engine::Select(2);
  engine::Use(path_ + " alias second");
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  // Area 2 has no locks of its own, so this refusal comes from the file region held by area 1.
  EXPECT_FALSE(engine::ALock());
  // The rule that append and record locks exclude each other holds within one work area only, so
  // area 2 can lock a record while area 1 holds the append lock.
  EXPECT_TRUE(LockRecord(2));
  engine::Select(1);
  // Unlock works on the selected area, so each area has to be selected and released in turn before
  // area 2 can take the append lock.
  engine::Unlock();
  engine::Select(2);
  engine::Unlock();
  EXPECT_TRUE(engine::ALock());
  engine::Select(1);
  EXPECT_FALSE(engine::ALock());
}

}  // namespace
