// Releasing the byte-range locks a work area holds.
#include <gtest/gtest.h>

#include "engine/locks.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "platform/io_result.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"

namespace {

class UnlockTest : public testing_support::QuietEngineTest {
 protected:
  void SetUp() override {
    QuietEngineTest::SetUp();
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 8).Record("Ada").Record("Bob").Record("Cy");
    path_ = builder.WriteTo(temp_.File("people.dbf"));
    engine::Use(path_);
    ASSERT_NE(engine::CurrentWorkArea(), nullptr);
    ASSERT_EQ(other_.Open(path_, platform::kModeShared), 0);
  }

  // Whether another open of the file can take the region.
  bool OthersCanLock(uint64_t offset, uint64_t length) {
    if (other_.LockRange(offset, length) != 0) return false;
    other_.UnlockRange(offset, length);
    return true;
  }

  std::string path_;
  platform::File other_;
};

TEST_F(UnlockTest, RecordLockRegionsLieBeyondTheDataAtTheLockBase) {
  engine::WorkArea& area = *engine::CurrentWorkArea();
  area.header_length = 257;
  area.record_length = 833;
  EXPECT_EQ(engine::RecordLockOffset(area, 3), 1073743747u);
}

TEST_F(UnlockTest, ReleasesTheAppendLock) {
  engine::WorkArea& area = *engine::CurrentWorkArea();
  ASSERT_EQ(area.file.LockRange(engine::kAppendLockByte, 1), 0);
  area.lock_state = engine::kAppendLockHeld;
  EXPECT_FALSE(OthersCanLock(engine::kAppendLockByte, 1));
  engine::Unlock();
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_TRUE(OthersCanLock(engine::kAppendLockByte, 1));
}

TEST_F(UnlockTest, ReleasesEveryRecordLock) {
  engine::WorkArea& area = *engine::CurrentWorkArea();
  for (int32_t r : {3, 1}) {
    ASSERT_EQ(area.file.LockRange(engine::RecordLockOffset(area, r), area.record_length), 0);
    area.record_locks.push_back(r);
  }
  area.lock_state = engine::kRecordLocksHeld;
  EXPECT_FALSE(OthersCanLock(engine::RecordLockOffset(area, 1), area.record_length));
  engine::Unlock();
  ExpectNoError();
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_EQ(area.record_lock_count(), 0);
  EXPECT_TRUE(OthersCanLock(engine::RecordLockOffset(area, 1), area.record_length));
  EXPECT_TRUE(OthersCanLock(engine::RecordLockOffset(area, 3), area.record_length));
}

}  // namespace
