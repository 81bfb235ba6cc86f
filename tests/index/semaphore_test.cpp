/*
 * Checks the small file through which programs sharing a table coordinate their use of its index.
 * Work areas of this one process act as separate users: each opens the same table, logs in, and
 * then brackets its reading or writing with paired on and off calls. The bracket procedures act on
 * the selected work area, so the tests call Select before switching roles. After each step the raw
 * bytes of the file are compared, along with the state kept in memory for a work area.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/internal/work_areas.h"
#include "index/semaphore.h"
#include "support/error_codes.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

using Record = std::vector<unsigned char>;
using mdx::SemaphoreAction;

// The expected records are four bytes: logged-in users, announced readers, and a two-byte change
// counter with the low byte first. So {5, 3, 9, 0} means five users, three readers and change 9.
class SemaphoreTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    platform::ClearFixedToday();  // file dates come from the clock
    DbfBuilder table;
    table.Field("TITLE", 'C', 10);
    table_path_ = table.WriteTo(temp_.File("T.DBF"));
  }

  // Opens the table shared in work area n and logs it in.
  void OpenAndLogin(uint8_t n) {
    engine::Select(n);
    // The same table is open in several work areas at once, so each gets an alias of its own.
    engine::Use(table_path_ + " alias A" + std::to_string(n));
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
    mdx::HandleSemafore(n, SemaphoreAction::kLogin);
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  }

  std::string SemaphorePath() const { return temp_.File("T.@S@"); }
  // Error texts quote the path in the engine's form, so expected messages use this one and file
  // access uses the plain one.
  std::string EngineSemaphorePath() const { return EnginePath(SemaphorePath()); }
  Record FileRecord() const { return ReadAllBytes(SemaphorePath()); }
  bool SemaphoreExists() const { return std::filesystem::exists(SemaphorePath()); }

  // Moves the file's times back by whole days of 86400 seconds; 0 dates it now.
  void DateSemaphoreFile(int days_ago) {
    const std::time_t when = std::time(nullptr) - days_ago * 86400;
    const utimbuf times{when, when};
    ASSERT_EQ(utime(SemaphorePath().c_str(), &times), 0);
  }
};

// Two work areas of one program count as two users. The first logout lowers the count from 2 to 1,
// and the second removes the file.
TEST_F(SemaphoreTest, UsersAreCountedAndTheFileGoesWithTheLast) {
  OpenAndLogin(1);
  EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0}));
  OpenAndLogin(2);
  EXPECT_EQ(FileRecord(), (Record{2, 0, 0, 0}));
  EXPECT_EQ(mdx::SemaphoreState(2).login_count, 2);
  EXPECT_TRUE(mdx::SemaphoreState(1).logged_in);

  mdx::HandleSemafore(1, SemaphoreAction::kLogout);
  EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0}));
  EXPECT_FALSE(mdx::SemaphoreState(1).logged_in);
  mdx::HandleSemafore(2, SemaphoreAction::kLogout);
  ExpectNoError();
  EXPECT_FALSE(SemaphoreExists());
}

TEST_F(SemaphoreTest, TableClosedBeforeLoggingOutStillLogsOut) {
  OpenAndLogin(1);
  OpenAndLogin(2);
  engine::Select(2);
  engine::CloseDbf();
  // The table is already closed here, so logging out cannot rely on its being open; the count must
  // still fall from 2 to 1.
  mdx::HandleSemafore(2, SemaphoreAction::kLogout);
  ExpectNoError();
  EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0}));
}

// Nobody else can share an exclusively opened table, so login succeeds without creating a file or
// marking the work area as logged in.
TEST_F(SemaphoreTest, ExclusiveTableUsesNoSemaphore) {
  engine::Use(table_path_ + " exclusive");
  mdx::HandleSemafore(1, SemaphoreAction::kLogin);
  ExpectNoError();
  EXPECT_FALSE(SemaphoreExists());
  EXPECT_FALSE(mdx::SemaphoreState(1).logged_in);
}

TEST_F(SemaphoreTest, FileFromAnEarlierDayIsMadeAnewFileFromTodayIsJoined) {
  WriteAllBytes(SemaphorePath(), {5, 3, 9, 0});
  DateSemaphoreFile(2);
  OpenAndLogin(1);
  // The old counts are thrown away, not added to: 5 users from two days ago become 1.
  EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0}));
  EXPECT_EQ(mdx::SemaphoreState(1).last_seen_change, 0);
  mdx::HandleSemafore(1, SemaphoreAction::kLogout);

  WriteAllBytes(SemaphorePath(), {5, 3, 9, 0});
  OpenAndLogin(1);
  // A file written today keeps its readers and changes, and just the users go from 5 to 6.
  EXPECT_EQ(FileRecord(), (Record{6, 3, 9, 0}));
  // The newcomer starts from the current counter, so earlier changes are not news to it.
  EXPECT_EQ(mdx::SemaphoreState(1).last_seen_change, 9);
}

// A program killed between making the file and writing its record leaves it
// empty; nobody holds such a file, and it counts as new.
TEST_F(SemaphoreTest, EmptyOrShortFileCountsAsNew) {
  for (const Record& left : {Record{}, Record{7}, Record{7, 7}, Record{7, 7, 7}}) {
    // Age makes no difference for a file shorter than the record: it is started anew whether dated
    // today or two days back.
    for (const int days_ago : {0, 2}) {
      WriteAllBytes(SemaphorePath(), left);
      DateSemaphoreFile(days_ago);
      engine::Select(1);
      engine::Use(table_path_);
      mdx::HandleSemafore(1, SemaphoreAction::kLogin);
      ExpectNoError();
      EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0})) << left.size() << " bytes, " << days_ago << " days old";
      EXPECT_EQ(mdx::SemaphoreState(1).last_seen_change, 0);
      mdx::HandleSemafore(1, SemaphoreAction::kLogout);
      engine::CloseDbf();
      EXPECT_FALSE(SemaphoreExists());
    }
  }
}

// The "off" of a bracket whose work failed, or whose "on" could not take the
// hold, leaves that failure as the bracket's outcome.
TEST_F(SemaphoreTest, BracketOffKeepsTheFailureOfItsWork) {
  // Shortens the wait for readers, since the writer below is meant to run into the time-out.
  mdx::SemaphoreWaitTimes().readers = std::chrono::milliseconds(300);
  OpenAndLogin(1);
  OpenAndLogin(2);
  engine::Select(1);
  mdx::SetReadSemaphoreProc(true);
  // Plays the part of work failing between the on and the off.
  support::SetError(support::kCorruptedIndex, "work failed");
  mdx::SetReadSemaphoreProc(false);
  EXPECT_EQ(support::ErrorCode(), support::kCorruptedIndex);
  // A writer that waited in vain for a reader: its "off" has nothing to let
  // go and keeps the time-out.
  mdx::SetReadSemaphoreProc(true);
  // Work area 1 stays announced as a reader while work area 2 tries to write.
  engine::Select(2);
  mdx::SetLockSemaphoreProc(true);
  EXPECT_EQ(support::ErrorCode(), 1202);
  mdx::SetLockSemaphoreProc(false);
  EXPECT_EQ(support::ErrorCode(), 1202);
  // The reader of work area 1 is still counted, and the change counter is 0 because the writer
  // never got its hold.
  EXPECT_EQ(FileRecord(), (Record{2, 1, 0, 0}));
  support::ClearErrorCode();
}

// Only the outermost on and off of a nest touch the file: the reader count goes to 1 once and
// returns to 0 with the second off.
TEST_F(SemaphoreTest, BracketsNestAndUnbalancedOffIsReported) {
  OpenAndLogin(1);
  engine::Select(1);
  mdx::SetReadSemaphoreProc(true);
  mdx::SetReadSemaphoreProc(true);
  EXPECT_EQ(FileRecord(), (Record{1, 1, 0, 0}));
  mdx::SetReadSemaphoreProc(false);
  EXPECT_EQ(FileRecord(), (Record{1, 1, 0, 0}));
  mdx::SetReadSemaphoreProc(false);
  EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0}));
  ExpectNoError();

  struct Case {
    void (*procedure)(bool);
    std::string detail;
  };
  for (const Case& c : {Case{mdx::SetReadSemaphoreProc, "Non-symmetrical Lock-Unlock [SetReadSemaphoreProc]"},
                        Case{mdx::SetLockSemaphoreProc, "Non-symmetrical Lock-Unlock [SetLockSemaphoreProc]"}}) {
    // An off with no on before it must fail without lowering any count; a reader count of 0 would
    // otherwise underflow.
    c.procedure(false);
    ExpectError(254, c.detail);
    EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0}));
  }
}

TEST_F(SemaphoreTest, WriterCountsItsChangeAndOthersNoticeIt) {
  OpenAndLogin(1);
  OpenAndLogin(2);
  engine::Select(1);
  mdx::SetLockSemaphoreProc(true);
  mdx::SetLockSemaphoreProc(true);
  // While writing, the holder is itself counted as the one reader, so the second byte is 1
  // although nobody has announced reading.
  EXPECT_EQ(FileRecord(), (Record{2, 1, 0, 0}));
  EXPECT_TRUE(mdx::SemaphoreState(1).holds_region);
  // A reader's announcement is left alone while the region is held.
  mdx::SetReadSemaphoreProc(true);
  mdx::SetReadSemaphoreProc(false);
  mdx::SetLockSemaphoreProc(false);
  EXPECT_EQ(FileRecord(), (Record{2, 1, 0, 0}));
  mdx::SetLockSemaphoreProc(false);
  // Letting go of the outer hold takes the reader count back to 0 and adds one change, however
  // many brackets were nested.
  EXPECT_EQ(FileRecord(), (Record{2, 0, 1, 0}));
  ExpectNoError();
  // The writer knows its own change, so it does not count as one by others.
  EXPECT_FALSE(mdx::IndexChangedByOthers(1));

  // Work area 2 sees the change once it has read the record again.
  EXPECT_FALSE(mdx::IndexChangedByOthers(2));
  engine::Select(2);
  // Announcing a reader reads the record again, which is how work area 2 learns of change 1.
  mdx::SetReadSemaphoreProc(true);
  EXPECT_TRUE(mdx::IndexChangedByOthers(2));
  // The first question used up the news, so a change is reported once.
  EXPECT_FALSE(mdx::IndexChangedByOthers(2));
  mdx::SetReadSemaphoreProc(false);
}

// The counter goes from 65535 to 0, clearing both bytes without carrying into the other counts.
// Comparisons of the counter must therefore test for a difference, not for a larger value.
TEST_F(SemaphoreTest, ChangeCounterWraps) {
  WriteAllBytes(SemaphorePath(), {0, 0, 0xFF, 0xFF});
  OpenAndLogin(1);
  mdx::SetLockSemaphoreProc(true);
  mdx::SetLockSemaphoreProc(false);
  EXPECT_EQ(FileRecord(), (Record{1, 0, 0, 0}));
}

TEST_F(SemaphoreTest, WriterGivesUpWhenAReaderStaysAnnounced) {
  // The wait is also quoted in the message, where 1000 milliseconds appear as "1 second".
  mdx::SemaphoreWaitTimes().readers = std::chrono::milliseconds(1000);
  OpenAndLogin(1);
  OpenAndLogin(2);
  engine::Select(2);
  mdx::SetReadSemaphoreProc(true);
  engine::Select(1);
  mdx::SetLockSemaphoreProc(true);
  const std::string file = EngineSemaphorePath();
  ExpectError(1202, "1 second timeout, cannot read: " + file +
                        "\r\nPossible cause: Other user's program has terminated abnormally.\r\n"
                        "Cure: Log all users of this application off the network,\r\nthen delete " + file);
  // Giving up leaves the record as it was: the reader still counted and no change added.
  EXPECT_EQ(FileRecord(), (Record{2, 1, 0, 0}));
  EXPECT_FALSE(mdx::SemaphoreState(1).holds_region);
}

TEST_F(SemaphoreTest, BusyLockRegionAndBusyTableAreReported) {
  mdx::SemaphoreWaitTimes().region_lock = std::chrono::milliseconds(1000);
  OpenAndLogin(1);
  platform::File other;
  ASSERT_EQ(other.Open(SemaphorePath(), platform::kModeShared), 0);
  // A second handle locks four bytes from offset 1, so the reader cannot get the region it needs
  // to update the count.
  ASSERT_EQ(other.LockRange(1, 4), 0);
  engine::Select(1);
  mdx::SetReadSemaphoreProc(true);
  ExpectError(1202, "1 second timeout: Cannot lock index semaphore file: " + EngineSemaphorePath() +
                        " INCREAD\r\nPossible cause: Network lock limit exceeded\r\n Lock result code: 33");
  EXPECT_FALSE(mdx::SemaphoreState(1).reader);
  // Closing the handle frees its lock; the login below would otherwise meet that one as well.
  other.Close();

  platform::File table;
  ASSERT_EQ(table.Open(table_path_, platform::kModeShared), 0);
  // Login also takes a lock on the table itself, far beyond its data; holding that byte makes it
  // fail before the user is counted.
  ASSERT_EQ(table.LockRange(0x40000000, 1), 0);
  engine::Select(2);
  engine::Use(table_path_ + " alias second");
  mdx::HandleSemafore(2, SemaphoreAction::kLogin);
  ExpectError(1202, "Cannot lock database for: " + table_path_ + " Action=LOGIN [Database Semaphore]");
  EXPECT_FALSE(mdx::SemaphoreState(2).logged_in);
}

// No table is open here, so the error shows that the number is checked before any work area is
// looked at.
TEST_F(SemaphoreTest, WorkAreaOutOfRange) {
  for (const uint8_t n : {0, 35}) {
    mdx::HandleSemafore(n, SemaphoreAction::kIncRead);
    ExpectError(254, "Work area [" + std::to_string(n) + "] out of range. [HandleSemafore]");
  }
}

// These names end up in error texts, such as INCREAD and LOGIN in the messages tested above, so
// changing one changes what users see.
TEST(SemaphoreNamesTest, ActionsAndFileName) {
  EXPECT_STREQ(mdx::ActionName(SemaphoreAction::kLogin), "LOGIN");
  EXPECT_STREQ(mdx::ActionName(SemaphoreAction::kLogout), "LOGOUT");
  EXPECT_STREQ(mdx::ActionName(SemaphoreAction::kIncRead), "INCREAD");
  EXPECT_STREQ(mdx::ActionName(SemaphoreAction::kDecRead), "DECREAD");
  EXPECT_STREQ(mdx::ActionName(SemaphoreAction::kLockSemaphore), "LOCKSEMAPHORE");
  EXPECT_STREQ(mdx::ActionName(SemaphoreAction::kUnlockSemaphore), "UNLOCKSEMAPHORE");
  EXPECT_EQ(mdx::SemaphoreFileName("/DATA/BOOKS.DBF"), "/DATA/BOOKS.@S@");
}

}  // namespace
}  // namespace testing_support
