/*
 * Covers the file utilities that work on real files: erasing, file dates, flushing and free disk
 * space, besides memory blocks and a seconds counter. The erase and date tests build their files
 * in a temporary folder, call the helper and then check both the recorded error code and what is
 * left on disk. Sharing conflicts are produced either by a second handle in this process or by a
 * forked child that holds the file open. Tests that expect a recorded error turn automatic
 * reporting off first, because a report would otherwise end the process.
 */
#include "support/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>

#include "platform/clock.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "tests/support/file_test_fixture.h"

namespace {

using support::Errors;

// A second process that keeps a file open with a given mode until it is
// dismissed.
class HoldingProcess {
 public:
  // Two pipes join the processes. The child sends one byte with its open result over the first,
  // and the closing of the second tells it to leave. The constructor returns once that byte has
  // arrived, so the file is already held when the test goes on and no waiting time has to be
  // guessed.
  HoldingProcess(const std::string& path, uint8_t mode) {
    int ready[2];
    int quit[2];
    if (pipe(ready) != 0 || pipe(quit) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child has to drop its own copy of the write end. While any copy is open the read below
      // never reports the end of the pipe, and the child would wait for ever.
      close(quit[1]);
      platform::File file;
      const char opened = static_cast<char>(file.Open(path, mode));
      if (write(ready[1], &opened, 1) != 1) _exit(1);
      char ignored;
      // Nothing is ever written to this pipe; the read blocks until the parent closes its end and
      // then returns 0.
      while (read(quit[0], &ignored, 1) > 0) {
      }
      // Leaves without running exit handlers or flushing the buffers copied from the test process,
      // which would otherwise run or print twice. The file's destructor is skipped too; the system
      // closes the descriptor when the process ends.
      _exit(0);
    }
    // With the parent's copy closed, a child that dies early makes the read below return 0 instead
    // of blocking. The result then stays -1, and the test's check on it fails.
    close(ready[1]);
    close(quit[0]);
    quit_ = quit[1];
    char opened = -1;
    if (read(ready[0], &opened, 1) != 1) opened = -1;
    close(ready[0]);
    open_result_ = opened;
  }

  ~HoldingProcess() {
    // Closing comes first, since the child leaves only when the pipe ends; waiting before that
    // would never finish. After the wait the file is certainly released, so a test may erase it in
    // its next statement.
    close(quit_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

  int OpenResult() const { return open_result_; }

 private:
  pid_t pid_ = -1;
  int quit_ = -1;
  int open_result_ = -1;
};

class FileHelpersTest : public testing_support::FileHelperTest {};

// ---------------------------------------------------------------- memory

TEST_F(FileHelpersTest, FreeMemOfNullRecordsError9AndKeepsThePointerNull) {
  support::AutoReportOff quiet;
  void* pointer = nullptr;
  support::FreeMem(pointer, 10);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(support::ErrorCode(), 9);
  EXPECT_EQ(support::LastErrorText(), "Error # 9 (Memory block address invalid)\r\nAttempt to free NIL pointer [FreeMem()]");
}

// Writing at offsets 0 and 65534 touches both ends of the block. FreeMem takes the pointer by
// reference and sets it to null, so a second call with the same variable would record error 9.
TEST_F(FileHelpersTest, MemoryBlocksRoundTrip) {
  char* block = nullptr;
  support::GetMemBlock(block, 65535);
  ASSERT_NE(block, nullptr);
  block[0] = 'a';
  block[65534] = 'z';
  support::FreeMem(block, 65535);
  EXPECT_EQ(block, nullptr);

  // A block of size zero still gets a real address. That keeps it apart from null, so it can be
  // freed like any other block.
  void* empty = nullptr;
  support::GetMemBlock(empty, 0);
  EXPECT_NE(empty, nullptr);
  support::FreeMem(empty, 0);
  EXPECT_EQ(support::ErrorCode(), 0);
  // The expected figure is 2^31 - 1, the largest signed 32-bit value, and not a measurement of the
  // machine's memory.
  EXPECT_EQ(support::MemAvailable(), 2147483647u);
}

// ---------------------------------------------------------------- EraseOne

class EraseTest : public testing_support::FileHelperTest {};

TEST_F(EraseTest, EraseOneErasesAFileNobodyUses) {
  const std::string path = MakeFile("books.dbf");
  EXPECT_EQ(support::EraseOne(path), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(EraseTest, EraseOneFindsTheFileWithoutRegardToCase) {
  const std::string path = MakeFile("books.dbf");
  EXPECT_EQ(support::EraseOne(temp_.File("BOOKS.DBF")), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Three different results: 2 when the file is missing from an existing folder, 3 when the folder
// itself is missing, and 5 when the name belongs to a folder, which is left in place.
TEST_F(EraseTest, EraseOneReportsAMissingFileOrAFolder) {
  EXPECT_EQ(support::EraseOne(temp_.File("missing.dbf")), 2);
  EXPECT_EQ(support::EraseOne(temp_.File("nowhere/missing.dbf")), 3);
  std::filesystem::create_directory(temp_.File("folder"));
  EXPECT_EQ(support::EraseOne(temp_.File("folder")), 5);
  EXPECT_TRUE(std::filesystem::exists(temp_.File("folder")));
}

// Even a handle that shares the file blocks the erase with 32, and it does so within the same
// process. The handle is closed at the end of each round so that the next mode can open the file.
TEST_F(EraseTest, EraseOneIsRefusedWhileThisProcessHasTheFileOpen) {
  const std::string path = MakeFile("books.dbf");
  for (uint8_t mode : {platform::kModeShared, platform::kModeReadOnlyShared, platform::kModeExclusive}) {
    platform::File other;
    ASSERT_EQ(other.Open(path, mode), 0);
    EXPECT_EQ(support::EraseOne(path), 32) << "mode " << int(mode);
    EXPECT_TRUE(std::filesystem::exists(path));
    other.Close();
  }
  EXPECT_EQ(support::EraseOne(path), 0);
}

TEST_F(EraseTest, EraseOneIsRefusedWhileAnotherProgramHasTheFileOpen) {
  const std::string path = MakeFile("books.dbf");
  {
    // The inner scope ends the holder: its destructor waits for the child to leave, and the same
    // erase then succeeds.
    HoldingProcess other(path, platform::kModeShared);
    ASSERT_EQ(other.OpenResult(), 0);
    EXPECT_EQ(support::EraseOne(path), 32);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_EQ(support::EraseOne(path), 0);
}

// ---------------------------------------------------------------- EraseFiles

TEST_F(EraseTest, EraseFilesOfOneFile) {
  support::AutoReportOff quiet;
  const std::string path = MakeFile("books.dbf");
  // A stale code shows that a successful erase sets the code back to 0 instead of just leaving it
  // alone.
  Errors().ErrorCode = 77;
  support::EraseFiles(path);
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Errors().LastError, 0);
}

// Without a wildcard the file's own result is recorded, and the detail names the path.
TEST_F(EraseTest, EraseFilesOfAMissingFileRecordsItsResult) {
  support::AutoReportOff quiet;
  const std::string path = temp_.File("missing.dbf");
  support::EraseFiles(path);
  EXPECT_EQ(support::ErrorCode(), 2);
  EXPECT_EQ(support::LastErrorText(), "Error # 2 (File not found)\r\nError erasing " + path);
}

TEST_F(EraseTest, EraseFilesOfABusyFileRecordsTheSharingViolation) {
  support::AutoReportOff quiet;
  const std::string path = MakeFile("books.dbf");
  HoldingProcess other(path, platform::kModeShared);
  ASSERT_EQ(other.OpenResult(), 0);
  support::EraseFiles(path);
  EXPECT_EQ(support::ErrorCode(), 32);
  EXPECT_EQ(support::LastErrorText(), "Error # 32 (File sharing violation)\r\nError erasing " + path);
}

// One busy file does not stop the run: the other matches are still erased and the failures are
// counted. The recorded code is 5 for the pattern as a whole, not the 32 that the busy file gives
// by itself. Matching ignores case, so "two.TMP" falls under "*.tmp".
TEST_F(EraseTest, EraseFilesOfAPatternCountsTheFilesItCouldNotErase) {
  support::AutoReportOff quiet;
  MakeFile("one.tmp");
  const std::string busy = MakeFile("two.TMP");
  MakeFile("three.tmp");
  MakeFile("keep.dbf");
  HoldingProcess other(busy, platform::kModeShared);
  ASSERT_EQ(other.OpenResult(), 0);

  const std::string pattern = temp_.File("*.tmp");
  support::EraseFiles(pattern);
  EXPECT_EQ(support::ErrorCode(), 5);
  EXPECT_EQ(support::LastErrorText(), "Error # 5 (File access denied)\r\nCould not erase 1 files like " + pattern);
  EXPECT_FALSE(std::filesystem::exists(temp_.File("one.tmp")));
  EXPECT_FALSE(std::filesystem::exists(temp_.File("three.tmp")));
  EXPECT_TRUE(std::filesystem::exists(busy));
  EXPECT_TRUE(std::filesystem::exists(temp_.File("keep.dbf")));
}

// The question mark stands for a single character, so just "a.tmp" fits the first pattern. Hidden
// files and folders are passed over and count neither as matches nor as failures.
TEST_F(EraseTest, EraseFilesOfAPatternErasesOnlyNormalFiles) {
  support::AutoReportOff quiet;
  MakeFile("a.tmp");
  MakeFile(".hidden.tmp");
  std::filesystem::create_directory(temp_.File("folder.tmp"));
  support::EraseFiles(temp_.File("?.TMP"));
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(temp_.File("a.tmp")));
  support::EraseFiles(temp_.File("*.tmp"));
  EXPECT_EQ(support::ErrorCode(), 2);  // only hidden and folder entries are left
  EXPECT_TRUE(std::filesystem::exists(temp_.File(".hidden.tmp")));
  EXPECT_TRUE(std::filesystem::exists(temp_.File("folder.tmp")));
}

TEST_F(EraseTest, EraseFilesOfAPatternThatMatchesNothingLeavesTheSearchResultWithoutDetail) {
  MakeFile("keep.dbf");
  support::EraseFiles(temp_.File("*.tmp"));  // AutoReport stays on: nothing is reported
  EXPECT_EQ(support::ErrorCode(), 2);
  EXPECT_EQ(Errors().LastError, 0);
  EXPECT_EQ(Errors().ErrorDetail, "");
  // A missing folder gives 3 where an empty match gives 2, and this too passes without a report,
  // although reporting is on.
  support::EraseFiles(temp_.File("nowhere/*.tmp"));
  EXPECT_EQ(support::ErrorCode(), 3);
}

TEST_F(EraseTest, EraseFilesOfARelativePatternUsesTheCurrentFolder) {
  support::AutoReportOff quiet;
  MakeFile("x1.tmp");
  MakeFile("x2.tmp");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(temp_.Path());
  support::EraseFiles("X*.TMP");
  // The current folder belongs to the whole process, so it is put back before any check. Later
  // tests would otherwise start in a temporary folder that is gone.
  std::filesystem::current_path(before);
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
}

// Engine paths are Windows-1252, names on disk UTF-8; names the page cannot
// spell are never erased by a pattern, nor stand in for another name.
TEST_F(EraseTest, ErasesInAFolderWithAccentsUnderTheEnginesPath) {
  support::AutoReportOff quiet;
  // Files are created with the UTF-8 bytes found on disk, while the helpers below receive
  // Windows-1252: \xDC and \xFC are Ü and ü there, and \xC3\xBC is ü on disk. The literals are
  // split before "cher" because c would be read as part of the hex escape.
  std::filesystem::create_directory(temp_.File("B\xC3\xBC" "cher"));
  MakeFile("B\xC3\xBC" "cher/books.dbf");
  MakeFile("B\xC3\xBC" "cher/\xC3\xA9t\xC3\xA9.tmp");
  MakeFile("B\xC3\xBC" "cher/x.tmp");
  MakeFile("B\xC3\xBC" "cher/\xE4\xB9\xA6.tmp");  // Chinese
  MakeFile("B\xC3\xBC" "cher/\xE9.tmp");           // not UTF-8
  EXPECT_EQ(support::EraseOne(temp_.File("B\xDC" "CHER/BOOKS.DBF")), 0);
  EXPECT_FALSE(std::filesystem::exists(temp_.File("B\xC3\xBC" "cher/books.dbf")));
  // The bytes equal those of a name on disk, yet the result is 2. In an engine path \xE9 means é,
  // which would be two bytes on disk, and the file whose name is not UTF-8 must not be taken for
  // it.
  EXPECT_EQ(support::EraseOne(temp_.File("B\xFC" "cher/\xE9.tmp")), 2);
  support::EraseFiles(temp_.File("B\xDC" "CHER/*.TMP"));
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(temp_.File("B\xC3\xBC" "cher/\xC3\xA9t\xC3\xA9.tmp")));
  EXPECT_FALSE(std::filesystem::exists(temp_.File("B\xC3\xBC" "cher/x.tmp")));
  EXPECT_TRUE(std::filesystem::exists(temp_.File("B\xC3\xBC" "cher/\xE4\xB9\xA6.tmp")));
  EXPECT_TRUE(std::filesystem::exists(temp_.File("B\xC3\xBC" "cher/\xE9.tmp")));
}

// When errors are raised, the exception carries the same two lines that LastErrorText would give,
// so the caller learns the path from it.
TEST_F(EraseTest, EraseFilesRaisesWhenErrorsAreRaised) {
  support::SetRaiseOnError(true);
  const std::string path = temp_.File("missing.dbf");
  try {
    support::EraseFiles(path);
    FAIL() << "EraseFiles returned";
  } catch (const support::EVexalError& error) {
    EXPECT_EQ(std::string(error.what()), "Error # 2 (File not found)\r\nError erasing " + path);
  }
}

// ---------------------------------------------------------------- file dates

class FileDateTest : public testing_support::FileHelperTest {
 protected:
  // The fixed date is shared by the process and would reach later tests. As this override hides
  // the base version, it has to call that one itself.
  void TearDown() override {
    platform::ClearFixedToday();
    FileHelperTest::TearDown();
  }

  // Sets a file's last-write time to a local date and time.
  static void SetWritten(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
    std::tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    // The first entry is the access time and the second the modification time; both get the same
    // moment.
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    // A failed ASSERT returns only from this helper, not from the test that called it. It also
    // requires the helper to return void.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
};

TEST_F(FileDateTest, FileDateOfGivesThePackedLastWriteTime) {
  const std::string path = MakeFile("books.dbf");
  SetWritten(path, 2024, 3, 5, 14, 27, 31);
  platform::File file;
  ASSERT_EQ(file.Open(path, platform::kModeReadOnlyShared), 0);
  // Starting from 99 proves that success writes 0 to the last result; an untouched field would
  // fail the check.
  support::FileHelpers().LastOsResult = 99;
  uint32_t stamp = 0;
  support::FileDateOf(file, stamp);
  EXPECT_EQ(support::LastOsResult(), 0);
  // 2024-03-05 14:27:30 packed: date (44 << 9 | 3 << 5 | 5), time (14 << 11 | 27 << 5 | 15).
  EXPECT_EQ(stamp, (uint32_t{(44u << 9) | (3u << 5) | 5u} << 16) | ((14u << 11) | (27u << 5) | 15u));
}

// On failure the caller's stamp is overwritten with 0, so 12345 does not survive to be mistaken
// for a date. The reason is found only in the last result, here 6.
TEST_F(FileDateTest, FileDateOfAClosedFileGivesZeroAndTheResult) {
  platform::File file;
  uint32_t stamp = 12345;
  support::FileDateOf(file, stamp);
  EXPECT_EQ(stamp, 0u);
  EXPECT_EQ(support::LastOsResult(), 6);
}

// One second before midnight still counts as that day. The same day and month in 2023 does not
// match, so the year is part of the comparison.
TEST_F(FileDateTest, FileDatedTodayComparesTheDateOnly) {
  const std::string path = MakeFile("books.@S@");
  SetWritten(path, 2024, 3, 5, 23, 59, 59);
  platform::FixTodayForTests({2024, 3, 5});
  EXPECT_TRUE(support::FileDatedToday(path));
  EXPECT_TRUE(support::FileDatedToday(temp_.File("BOOKS.@s@")));
  platform::FixTodayForTests({2024, 3, 6});
  EXPECT_FALSE(support::FileDatedToday(path));
  platform::FixTodayForTests({2023, 3, 5});
  EXPECT_FALSE(support::FileDatedToday(path));
}

TEST_F(FileDateTest, FileDatedTodayIsFalseWhenTheFileCannotBeRead) {
  platform::FixTodayForTests({2024, 3, 5});
  EXPECT_FALSE(support::FileDatedToday(temp_.File("missing.@S@")));
  const std::string path = MakeFile("busy.@S@");
  SetWritten(path, 2024, 3, 5, 8, 0, 0);
  // The same file is first seen as dated today, so the false answer that follows comes from the
  // exclusive holder and not from the date. The failure is quiet: no error code is recorded.
  EXPECT_TRUE(support::FileDatedToday(path));
  platform::File holder;
  ASSERT_EQ(holder.Open(path, platform::kModeExclusive), 0);
  EXPECT_FALSE(support::FileDatedToday(path));
  EXPECT_EQ(support::ErrorCode(), 0);
}

// ---------------------------------------------------------------- FlushFile

TEST_F(FileHelpersTest, FlushFileOfAnOpenFileRecordsNothing) {
  platform::File file;
  ASSERT_EQ(file.Create(temp_.File("books.dbf"), platform::kModeExclusive), 0);
  ASSERT_EQ(file.WriteAt(0, "data", 4), 0);
  support::FlushFile(file);
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_EQ(Errors().LastError, 0);
}

// A file that was never opened gives 103, while a file whose descriptor was closed underneath it
// gives 6, as the next test shows.
TEST_F(FileHelpersTest, FlushFileOfAClosedFileRecordsTheFailure) {
  support::AutoReportOff quiet;
  platform::File file;
  support::FlushFile(file);
  EXPECT_EQ(support::ErrorCode(), 103);
  EXPECT_EQ(support::LastErrorText(), "Error # 103 (File not open)\r\nUnable to flush file [FlushFile]");
}

TEST_F(FileHelpersTest, FlushFileOfAnInvalidDescriptorRecordsTheFailure) {
  support::AutoReportOff quiet;
  platform::File file;
  ASSERT_EQ(file.Create(temp_.File("books.dbf"), platform::kModeExclusive), 0);
  const int fd = file.Descriptor();
  ASSERT_EQ(close(fd), 0);  // the descriptor goes away under the file
  support::FlushFile(file);
  EXPECT_EQ(support::ErrorCode(), 6);
  EXPECT_EQ(support::LastErrorText(), "Error # 6 (Invalid file handle)\r\nUnable to flush file [FlushFile]");
  // Give the number back something harmless for the file to close.
  const int placeholder = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(placeholder, 0);
  if (placeholder != fd) {
    ASSERT_EQ(dup2(placeholder, fd), fd);
    close(placeholder);
  }
}

// Here automatic reporting stays on. Raising is requested first because the report would otherwise
// be the fatal box and end the process.
TEST_F(FileHelpersTest, FlushFileReportsAtOnceWhenAutoReportIsOn) {
  support::SetRaiseOnError(true);
  platform::File file;
  EXPECT_THROW(support::FlushFile(file), support::EVexalError);
  EXPECT_EQ(support::ErrorCode(), 103);
}

// ---------------------------------------------------------------- disk space

TEST(DiskSpace, FreeKBFromBytesIsCappedAt2147483647) {
  // Bytes are divided by 1024 and rounded down, so 1023 gives 0 and 2047 gives 1. Results above
  // 2^31 - 1 stop there, and the largest 64-bit input must not wrap to a small number.
  const struct {
    uint64_t bytes;
    uint32_t kib;
  } cases[] = {
      {0, 0},
      {1023, 0},
      {1024, 1},
      {2047, 1},
      {uint64_t{2147483647} * 1024, 2147483647u},
      {uint64_t{2147483647} * 1024 + 1023, 2147483647u},
      {uint64_t{2147483648} * 1024, 2147483647u},
      {UINT64_MAX, 2147483647u},
  };
  for (const auto& c : cases) EXPECT_EQ(support::FreeKBFromBytes(c.bytes), c.kib) << c.bytes;
}

// Free space changes while other programs write; a generous band is enough to
// tell the right file system from a wrong one or a wrong unit.
void ExpectNearFreeSpaceOf(uint32_t kib, const std::filesystem::path& where) {
  const uint64_t expected = support::FreeKBFromBytes(std::filesystem::space(where).available);
  // In KiB, so the band is 256 MiB either way.
  const uint64_t band = 256 * 1024;
  EXPECT_LE(kib, expected + band);
  // The band is added to the measured value rather than taken from the expected one, because an
  // unsigned subtraction would wrap on a nearly full disk. Widening to 64 bits keeps the sum from
  // overflowing as well.
  EXPECT_GE(uint64_t{kib} + band, expected);
}

TEST(DiskSpace, DiskFreeKBOfAFolderAFileAndANameNotYetThere) {
  testing_support::TempFolder temp;
  testing_support::WriteAllBytes(temp.File("books.dbf"), {'x'});
  ExpectNearFreeSpaceOf(support::DiskFreeKB(temp.Path()), temp.Path());
  ExpectNearFreeSpaceOf(support::DiskFreeKB(temp.File("books.dbf")), temp.Path());
  // Neither "new" nor "sub" exists, so the answer has to come from the file system where they
  // would be created. The spaces around the path are ignored.
  ExpectNearFreeSpaceOf(support::DiskFreeKB("  " + temp.File("new/sub/books.dbt") + "  "), temp.Path());
}

TEST(DiskSpace, EmptyPathAndDriveZeroMeanTheCurrentFolder) {
  ExpectNearFreeSpaceOf(support::DiskFreeKB(""), ".");
  ExpectNearFreeSpaceOf(support::DiskFreeKB("   "), ".");
  ExpectNearFreeSpaceOf(support::DriveFreeKB(0), ".");
}

// From a current folder whose name engine text cannot hold, paths stay
// relative; the free space is still that of the file system they lead to.
TEST(DiskSpace, RelativePathsFromACurrentFolderEngineTextCannotName) {
  testing_support::TempFolder temp;
  std::filesystem::create_directory(temp.File("\xE4\xB9\xA6"));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(temp.File("\xE4\xB9\xA6"));
  // Both values are measured while the odd folder is current, because relative paths depend on it.
  // The comparison waits until the old folder is back.
  const uint32_t here = support::DiskFreeKB("");
  const uint32_t new_file = support::DiskFreeKB("new/sub/books.dbt");
  std::filesystem::current_path(before);
  ExpectNearFreeSpaceOf(here, temp.Path());
  ExpectNearFreeSpaceOf(new_file, temp.Path());
}

// Only drive 0 has a meaning here. Other numbers get the upper limit, so a caller checking for
// enough room sees plenty rather than none.
TEST(DiskSpace, OtherDriveNumbersCannotBeAnswered) {
  EXPECT_EQ(support::DriveFreeKB(1), support::kFreeKBLimit);
  EXPECT_EQ(support::DriveFreeKB(3), support::kFreeKBLimit);
}

// ---------------------------------------------------------------- TickSeconds

TEST(TickSeconds, FollowsTheMonotonicClockInSeconds) {
  // Readings before and after enclose the tested call. As this clock never runs backwards, the
  // whole seconds must lie between them, and no tolerance is needed even if a second passes in
  // between.
  timespec before = {};
  clock_gettime(CLOCK_MONOTONIC, &before);
  const uint32_t ticks = support::TickSeconds();
  timespec after = {};
  clock_gettime(CLOCK_MONOTONIC, &after);
  EXPECT_GE(ticks, static_cast<uint32_t>(before.tv_sec));
  EXPECT_LE(ticks, static_cast<uint32_t>(after.tv_sec));
  EXPECT_LE(ticks, support::TickSeconds());
}

}  // namespace
