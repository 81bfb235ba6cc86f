// Byte-range locks: refused at once while another open holds an overlapping
// range, whether that open belongs to this process or to another one.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files.h"
#include "platform/io_result.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/second_process.h"

namespace platform {
namespace {

using testing_support::ReadAllBytes;
using testing_support::RunInChild;
using testing_support::SecondProcess;
using testing_support::TempFolder;
using testing_support::WriteAllBytes;

// Table lock regions start here, far beyond the end of any table file.
constexpr uint64_t kLockBase = 0x40000000;
// Offsets built on this differ from the lower ones only above bit 31, so code that cuts to 32 bits
// would confuse them.
constexpr uint64_t kFourGiB = 0x100000000;

// Just six bytes, so the lock regions lie far past the end; comparing with this afterwards shows
// whether locking wrote anything.
const std::vector<unsigned char> kTableBytes = {0x03, 0x7E, 0x05, 0x11, 0x0D, 0x1A};

// Plain POSIX record locks belong to a process and do not conflict within it, so refusal between
// two opens in one process has to be tested apart from refusal between processes.
enum class Locker { kSameProcess, kOtherProcess };
void PrintTo(Locker locker, std::ostream* out) {
  *out << (locker == Locker::kSameProcess ? "SameProcess" : "OtherProcess");
}

// Tests hold a lock with one File and call LockFrom as a probe. A probe that succeeds must not get
// in the way of the next one, so it uses an open of its own that ends with the call.
class LockTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteAllBytes(path_, kTableBytes); }

  // Opens the file afresh, from this process or a forked one, and tries to
  // lock the range; returns the I/O result of the lock.
  int LockFrom(Locker locker, uint64_t offset, uint64_t length, uint8_t mode = kModeShared) const {
    auto lock = [&] {
      // Local to the lambda, so the open and any lock it gained are given up when the attempt
      // ends.
      File file;
      int result = file.Open(path_, mode);
      // Adding 200 keeps a failed open apart from a failed lock, so a sharing problem cannot pass
      // for the expected lock violation.
      return result != kIoOk ? 200 + result : file.LockRange(offset, length);
    };
    return locker == Locker::kSameProcess ? lock() : RunInChild(lock);
  }

  // Declared ahead of path_ because the path is made from it.
  TempFolder temp_;
  const std::string path_ = temp_.File("books.dbf");
};

// The held range is locked first by the holder; the other range is then tried through a second
// open, and expected is the result of that attempt.
struct OverlapCase {
  const char* name;
  uint64_t held_offset;
  uint64_t held_length;
  uint64_t offset;
  uint64_t length;
  int expected;
};
// Gives GoogleTest a readable name to print in place of the raw bytes of the struct.
void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }

// A range covers its offset up to, but not including, offset + length. Holding 50 bytes from 100
// takes 100 to 149, so byte 149 is refused and 150 is free. Record 3 starts at 257 + 2 * 833 =
// 1923 and ends at 2755, and record 4 starts at 2756, so neighbours do not collide.
const OverlapCase kOverlapCases[] = {
    {"AppendByteTwice", kLockBase + 1, 1, kLockBase + 1, 1, kIoLockViolation},
    {"OverlapsTheStart", kLockBase + 100, 50, kLockBase + 80, 30, kIoLockViolation},
    {"OverlapsTheEnd", kLockBase + 100, 50, kLockBase + 140, 30, kIoLockViolation},
    {"Inside", kLockBase + 100, 50, kLockBase + 110, 10, kIoLockViolation},
    {"Around", kLockBase + 100, 50, kLockBase + 90, 100, kIoLockViolation},
    {"LastByteOnly", kLockBase + 100, 50, kLockBase + 149, 1, kIoLockViolation},
    {"AdjacentBefore", kLockBase + 100, 50, kLockBase + 50, 50, kIoOk},
    {"AdjacentAfter", kLockBase + 100, 50, kLockBase + 150, 50, kIoOk},
    // Semaphore byte and append byte of a table lie side by side.
    {"SemaphoreBesideAppendByte", kLockBase + 1, 1, kLockBase, 1, kIoOk},
    // Records 3 and 4 of a table with header length 257 and record length 833.
    {"NeighbouringRecords", kLockBase + 257 + 2 * 833, 833, kLockBase + 257 + 3 * 833, 833, kIoOk},
    {"SameRecord", kLockBase + 257 + 2 * 833, 833, kLockBase + 257 + 2 * 833, 833, kIoLockViolation},
    {"InsideTheData", 0, 4, 2, 4, kIoLockViolation},
    {"BeyondFourGiB", kFourGiB + kLockBase, 10, kFourGiB + kLockBase + 5, 10, kIoLockViolation},
    {"SameOffsetBelowFourGiB", kFourGiB + kLockBase, 10, kLockBase, 10, kIoOk},
};

// Each pair of ranges is tried with both kinds of locker, so 14 cases make 28 tests.
class OverlapTest : public LockTest, public ::testing::WithParamInterface<std::tuple<OverlapCase, Locker>> {};

TEST_P(OverlapTest, SecondLockIsRefusedExactlyWhenTheRangesOverlap) {
  const auto& [c, locker] = GetParam();
  // Must stay open until the probe is done, since closing it would release the held range.
  File holder;
  ASSERT_EQ(holder.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(holder.LockRange(c.held_offset, c.held_length), kIoOk);
  EXPECT_EQ(LockFrom(locker, c.offset, c.length), c.expected);
  // Locks place nothing in the file.
  EXPECT_EQ(ReadAllBytes(path_), kTableBytes);
}

INSTANTIATE_TEST_SUITE_P(Ranges, OverlapTest,
                         ::testing::Combine(::testing::ValuesIn(kOverlapCases),
                                            ::testing::Values(Locker::kSameProcess, Locker::kOtherProcess)),
                         [](const auto& info) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, so the case name and the locker are joined directly, as
                           // in InsideOtherProcess.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Locker::kSameProcess ? "SameProcess" : "OtherProcess");
                         });

// The parameter says who probes after a release: another open here or another process.
class ReleaseTest : public LockTest, public ::testing::WithParamInterface<Locker> {};

TEST_P(ReleaseTest, UnlockFreesTheRange) {
  File holder;
  ASSERT_EQ(holder.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(holder.LockRange(kLockBase + 1, 1), kIoOk);
  // Shows that the lock was really in force; without this the success after the unlock would prove
  // nothing.
  EXPECT_EQ(LockFrom(GetParam(), kLockBase + 1, 1), kIoLockViolation);
  ASSERT_EQ(holder.UnlockRange(kLockBase + 1, 1), kIoOk);
  EXPECT_EQ(LockFrom(GetParam(), kLockBase + 1, 1), kIoOk);
}

// Two separate ranges are held, so a Close that released only one of them would be noticed.
TEST_P(ReleaseTest, ClosingTheFileReleasesItsLocks) {
  File holder;
  ASSERT_EQ(holder.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(holder.LockRange(kLockBase + 1, 1), kIoOk);
  ASSERT_EQ(holder.LockRange(kLockBase + 300, 20), kIoOk);
  ASSERT_EQ(holder.Close(), kIoOk);
  EXPECT_EQ(LockFrom(GetParam(), kLockBase + 1, 1), kIoOk);
  EXPECT_EQ(LockFrom(GetParam(), kLockBase + 300, 20), kIoOk);
}

TEST_P(ReleaseTest, UnlockingOneRangeKeepsTheOthers) {
  File holder;
  ASSERT_EQ(holder.Open(path_, kModeShared), kIoOk);
  // Three neighbouring records, released out of order.
  ASSERT_EQ(holder.LockRange(kLockBase + 100, 10), kIoOk);
  ASSERT_EQ(holder.LockRange(kLockBase + 110, 10), kIoOk);
  ASSERT_EQ(holder.LockRange(kLockBase + 120, 10), kIoOk);
  // The three ranges touch and together cover 100 to 129. Releasing the middle one must split them
  // cleanly: 110 to 119 becomes free while both neighbours stay held.
  ASSERT_EQ(holder.UnlockRange(kLockBase + 110, 10), kIoOk);
  EXPECT_EQ(LockFrom(GetParam(), kLockBase + 100, 10), kIoLockViolation);
  EXPECT_EQ(LockFrom(GetParam(), kLockBase + 110, 10), kIoOk);
  EXPECT_EQ(LockFrom(GetParam(), kLockBase + 120, 10), kIoLockViolation);
}

// POSIX grants a write lock only on a descriptor open for writing, and read locks do not exclude
// each other. Two read-only opens are therefore the hard case, and they must still shut each other
// out.
TEST_P(ReleaseTest, ReadOnlyOpensLockAsExclusivelyAsWritableOnes) {
  struct Case {
    uint8_t holder_mode;
    uint8_t other_mode;
  };
  const Case cases[] = {{kModeReadOnlyShared, kModeReadOnlyShared},
                        {kModeReadOnlyShared, kModeShared},
                        {kModeShared, kModeReadOnlyShared}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << int{c.holder_mode} << " other " << int{c.other_mode});
    File holder;
    ASSERT_EQ(holder.Open(path_, c.holder_mode), kIoOk);
    ASSERT_EQ(holder.LockRange(kLockBase + 1, 1), kIoOk);
    EXPECT_EQ(LockFrom(GetParam(), kLockBase + 1, 1, c.other_mode), kIoLockViolation);
    // The next byte is free in the same mode, so the refusal above came from the range and not
    // from the way the file was opened.
    EXPECT_EQ(LockFrom(GetParam(), kLockBase + 2, 1, c.other_mode), kIoOk);
  }
}

INSTANTIATE_TEST_SUITE_P(Lockers, ReleaseTest, ::testing::Values(Locker::kSameProcess, Locker::kOtherProcess),
                         [](const auto& info) {
                           return info.param == Locker::kSameProcess ? "SameProcess" : "OtherProcess";
                         });

TEST_F(LockTest, EndOfTheHoldingProcessReleasesItsLocks) {
  // The callback runs in the other process and neither unlocks nor closes, so only the end of that
  // process can free the byte.
  SecondProcess other([&](File& held) {
    const int result = held.Open(path_, kModeShared);
    return result != kIoOk ? result : held.LockRange(kLockBase + 1, 1);
  });
  // Checked first, because the refusal below means something only if the other process really got
  // its lock.
  ASSERT_EQ(other.SetupResult(), kIoOk);
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  EXPECT_EQ(file.LockRange(kLockBase + 1, 1), kIoLockViolation);
  other.Release();
  // The same open that was refused now succeeds, so a refused attempt leaves nothing behind that
  // blocks a later one.
  EXPECT_EQ(file.LockRange(kLockBase + 1, 1), kIoOk);
}

TEST_F(LockTest, LockFarBeyondTheEndLeavesTheFileAlone) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  // Includes the largest signed and unsigned 32-bit values and an offset above 4 GiB. A lock must
  // neither be refused there nor make the six-byte file grow.
  const uint64_t offsets[] = {kLockBase, 0x7FFFFFFF, 0xFFFFFFFF, kFourGiB + kLockBase};
  for (uint64_t offset : offsets) EXPECT_EQ(file.LockRange(offset, 1), kIoOk) << offset;
  uint64_t size = 0;
  EXPECT_EQ(file.Size(&size), kIoOk);
  EXPECT_EQ(size, kTableBytes.size());
  for (uint64_t offset : offsets) EXPECT_EQ(file.UnlockRange(offset, 1), kIoOk) << offset;
}

// One open may not lock bytes it already holds, and it unlocks exactly the
// ranges it locked: each record's lock is released on its own.
TEST_F(LockTest, OneOpenCannotLockItsOwnRangeTwice) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(file.LockRange(kLockBase + 100, 50), kIoOk);
  EXPECT_EQ(file.LockRange(kLockBase + 100, 50), kIoLockViolation);
  // Covers 140 to 159, of which only the first ten bytes are already held; partial overlap is
  // enough for a refusal.
  EXPECT_EQ(file.LockRange(kLockBase + 140, 20), kIoLockViolation);
  ASSERT_EQ(file.UnlockRange(kLockBase + 100, 50), kIoOk);
  // Had the refused overlapping lock merged into the first one, part of it
  // would still be held now.
  EXPECT_EQ(LockFrom(Locker::kSameProcess, kLockBase + 100, 60), kIoOk);
}

TEST_F(LockTest, UnlockOfARangeNotHeldIsRefused) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  EXPECT_EQ(file.UnlockRange(kLockBase + 1, 1), kIoNotLocked);
  ASSERT_EQ(file.LockRange(kLockBase + 100, 50), kIoOk);
  // Unlocking must name a held range exactly. Neither a part of it (100 to 109) nor a wider range
  // around it (90 to 149) is accepted, and neither may release anything.
  EXPECT_EQ(file.UnlockRange(kLockBase + 100, 10), kIoNotLocked);
  EXPECT_EQ(file.UnlockRange(kLockBase + 90, 60), kIoNotLocked);
  // The lock is still whole.
  EXPECT_EQ(LockFrom(Locker::kSameProcess, kLockBase + 100, 1), kIoLockViolation);
  // The same-process probe has opened and closed the file by now. With plain POSIX locks that
  // close would have dropped the holder's lock, so this also checks that it survived.
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase + 149, 1), kIoLockViolation);
  EXPECT_EQ(file.UnlockRange(kLockBase + 100, 50), kIoOk);
  // The first unlock used up the entry, so repeating it finds nothing held.
  EXPECT_EQ(file.UnlockRange(kLockBase + 100, 50), kIoNotLocked);
}

TEST_F(LockTest, EmptyRangeLocksAndUnlocksNothing) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(file.LockRange(kLockBase + 10, 5), kIoOk);
  // POSIX reads a length of 0 as "to the end of the file", so an empty range needs separate
  // handling. Here it succeeds and takes no bytes.
  EXPECT_EQ(file.LockRange(kLockBase, 0), kIoOk);
  // Bytes 0 to 9 are still free for others, right up to the held range that begins at 10.
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase, 10), kIoOk);
  // Succeeds although no such range is held, unlike a range with a length; the next check shows
  // that it did not release bytes 10 to 14.
  EXPECT_EQ(file.UnlockRange(kLockBase, 0), kIoOk);
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase + 10, 5), kIoLockViolation);
}

TEST_F(LockTest, RangeReachingPastTheLargestOffsetLocksToTheEnd) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  // Offset plus length does not fit in 64 bits and would wrap round to just below the start. The
  // range must instead run on to the largest offset.
  ASSERT_EQ(file.LockRange(kLockBase, UINT64_MAX), kIoOk);
  // The ten bytes directly before the start are outside the range, so the lock reaches upwards
  // only.
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase - 10, 10), kIoOk);
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase, 1), kIoLockViolation);
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, uint64_t{1} << 62, 1), kIoLockViolation);
  // The same oversized length given to LockRange must match again here, however far the range
  // really reached.
  EXPECT_EQ(file.UnlockRange(kLockBase, UINT64_MAX), kIoOk);
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, uint64_t{1} << 62, 1), kIoOk);
  // An offset no file can have is refused outright.
  EXPECT_EQ(file.LockRange(uint64_t{1} << 63, 1), kIoInvalidAccessCode);
}

TEST_F(LockTest, MovedFileKeepsItsLocks) {
  File first;
  ASSERT_EQ(first.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(first.LockRange(kLockBase + 1, 1), kIoOk);
  // The record of held ranges has to move along with the open, and the emptied object must not
  // release them when it is destroyed.
  File moved(std::move(first));
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase + 1, 1), kIoLockViolation);
  // Would give kIoNotLocked if the new owner did not know about the range.
  EXPECT_EQ(moved.UnlockRange(kLockBase + 1, 1), kIoOk);
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase + 1, 1), kIoOk);
}

TEST_F(LockTest, AssigningOverAnOpenFileReleasesItsLocksAndSharing) {
  File target;
  ASSERT_EQ(target.Open(path_, kModeExclusive), kIoOk);
  ASSERT_EQ(target.LockRange(kLockBase + 1, 1), kIoOk);
  // Assigning an empty File has to close the old open first; otherwise its lock and exclusive hold
  // would last with no object left to end them.
  target = File();
  EXPECT_FALSE(target.IsOpen());
  // Probing in exclusive mode tests both at once: a leftover hold would fail the open and give 200
  // or more, a leftover lock would give a lock violation.
  EXPECT_EQ(LockFrom(Locker::kOtherProcess, kLockBase + 1, 1, kModeExclusive), kIoOk);
}

}  // namespace
}  // namespace platform
