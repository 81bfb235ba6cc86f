// Reading, writing, sizing and truncating at byte offsets, access by open mode,
// and the result of every call on a file that is not open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/io_result.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/second_process.h"

namespace platform {
namespace {

using testing_support::ReadAllBytes;
using testing_support::RunInChild;
using testing_support::TempFolder;
using testing_support::WriteAllBytes;

using Bytes = std::vector<unsigned char>;

// A literal passed here ends at its first zero byte, so expected contents with zeros in them have
// to be put together in another way.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every test starts with a fresh ten-byte file in which each digit equals its own offset, so
// expected results can be read straight from the offsets.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteAllBytes(path_, Text("0123456789")); }

  uint64_t SizeOf(const File& file) const {
    // The start value is one no test expects, so a Size call that reports success without storing
    // anything is noticed.
    uint64_t size = UINT64_MAX;
    EXPECT_EQ(file.Size(&size), kIoOk);
    return size;
  }

  // Must stay declared before path_, whose initializer calls it; members are initialized in order
  // of declaration.
  TempFolder temp_;
  const std::string path_ = temp_.File("books.dbf");
};

// Reaching the end is not an error: the result stays kIoOk and only the count tells. Asking for 16
// bytes at offset 4 yields the 6 that are there, and offsets at or past the end yield 0.
TEST_F(FileIoTest, ReadAtStopsShortAtTheEndWithoutAnError) {
  struct Case {
    uint64_t offset;
    size_t count;
    std::string expected;
  };
  const Case cases[] = {
      {0, 10, "0123456789"}, {3, 4, "3456"},  {4, 16, "456789"},     {9, 1, "9"},
      {9, 5, "9"},           {10, 5, ""},     {1000, 5, ""},         {0, 0, ""},
      {uint64_t{1} << 40, 3, ""},
  };
  File file;
  ASSERT_EQ(file.Open(path_, kModeReadOnlyShared), kIoOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " count " << c.count);
    // One byte more than asked for, all filled with a marker, so that the byte just after the data
    // can be checked even when the count is 0.
    Bytes buffer(c.count + 1, 0xEE);
    // An odd start value shows that the count is stored even when nothing is read.
    size_t got = 12345;
    EXPECT_EQ(file.ReadAt(c.offset, buffer.data(), c.count, &got), kIoOk);
    ASSERT_EQ(got, c.expected.size());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(got)), Text(c.expected));
    EXPECT_EQ(buffer[got], 0xEE) << "bytes past what was read were touched";
  }
}

TEST_F(FileIoTest, WriteAtOverwritesAndExtendsWithZeros) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(file.WriteAt(2, "ab", 2), kIoOk);
  EXPECT_EQ(ReadAllBytes(path_), Text("01ab456789"));
  // Offset 10 is exactly the end, so this adds one byte without a gap.
  ASSERT_EQ(file.WriteAt(10, "\x1A", 1), kIoOk);
  EXPECT_EQ(SizeOf(file), 11u);
  // The file ends at 11, so bytes 11 to 13 become a gap of zeros and the new size is 14 + 3 = 17.
  ASSERT_EQ(file.WriteAt(14, "end", 3), kIoOk);
  EXPECT_EQ(SizeOf(file), 17u);
  Bytes expected = Text("01ab456789\x1A");
  expected.insert(expected.end(), {0, 0, 0, 'e', 'n', 'd'});
  EXPECT_EQ(ReadAllBytes(path_), expected);
  // An empty write succeeds and changes neither contents nor size.
  EXPECT_EQ(file.WriteAt(0, "", 0), kIoOk);
  EXPECT_EQ(ReadAllBytes(path_), expected);
}

TEST_F(FileIoTest, OffsetsBeyondFourGiBAreNotCutTo32Bits) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeShared), kIoOk);
  // Cut to 32 bits this would be 2, and the write would land on the digits "23"; the later read at
  // offset 0 would show that.
  const uint64_t far = 0x100000000 + 2;
  ASSERT_EQ(file.WriteAt(far, "xy", 2), kIoOk);
  EXPECT_EQ(SizeOf(file), far + 2);
  char buffer[4] = {};
  size_t got = 0;
  // Starts one byte early to take in the last zero of the gap, then "x" and "y"; the fourth byte
  // asked for lies past the end.
  ASSERT_EQ(file.ReadAt(far - 1, buffer, sizeof buffer, &got), kIoOk);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::string(buffer, 3), std::string("\0xy", 3));
  ASSERT_EQ(file.ReadAt(0, buffer, 4, &got), kIoOk);
  EXPECT_EQ(std::string(buffer, got), "0123");
  // Shrinking comes before ReadAllBytes, which would otherwise have to take in more than 4 GiB.
  ASSERT_EQ(file.Truncate(10), kIoOk);
  EXPECT_EQ(ReadAllBytes(path_), Text("0123456789"));
}

// Truncate sets the size in either direction: going from 4 to 6 adds two zeros and does not bring
// the old digits back.
TEST_F(FileIoTest, TruncateShortensAndLengthensWithZeros) {
  File file;
  ASSERT_EQ(file.Open(path_, kModeExclusive), kIoOk);
  ASSERT_EQ(file.Truncate(4), kIoOk);
  EXPECT_EQ(SizeOf(file), 4u);
  EXPECT_EQ(ReadAllBytes(path_), Text("0123"));
  ASSERT_EQ(file.Truncate(6), kIoOk);
  EXPECT_EQ(ReadAllBytes(path_), (Bytes{'0', '1', '2', '3', 0, 0}));
  ASSERT_EQ(file.Truncate(0), kIoOk);
  EXPECT_EQ(SizeOf(file), 0u);
  EXPECT_EQ(file.Flush(), kIoOk);
}

// The reader was opened when the file had 10 bytes, so a size remembered from opening would be
// wrong; 13 shows that the file itself is asked.
TEST_F(FileIoTest, SizeSeesWritesOfOtherOpens) {
  File reader;
  File writer;
  ASSERT_EQ(reader.Open(path_, kModeReadOnlyShared), kIoOk);
  ASSERT_EQ(writer.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(writer.WriteAt(10, "abc", 3), kIoOk);
  EXPECT_EQ(SizeOf(reader), 13u);
  char buffer[3];
  size_t got = 0;
  ASSERT_EQ(reader.ReadAt(10, buffer, 3, &got), kIoOk);
  EXPECT_EQ(std::string(buffer, got), "abc");
}

// What each access allows; a refused write leaves the file as it was.
TEST_F(FileIoTest, AccessBitsDecideWhatTheOpenMayDo) {
  struct Case {
    uint8_t mode;
    int read;
    int write;
  };
  const Case cases[] = {
      {kModeShared, kIoOk, kIoOk},
      {kModeExclusive, kIoOk, kIoOk},
      {kModeReadOnlyShared, kIoOk, kIoAccessDenied},
      {kModeReadOnlyCompat, kIoOk, kIoAccessDenied},
      {kAccessWrite | kShareDenyNone, kIoAccessDenied, kIoOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.mode});
    // Turns that may write leave only "ab234" behind, so the contents are put back before each
    // mode is tried.
    WriteAllBytes(path_, Text("0123456789"));
    File file;
    ASSERT_EQ(file.Open(path_, c.mode), kIoOk);
    char buffer[4] = {};
    size_t got = 99;
    EXPECT_EQ(file.ReadAt(0, buffer, 4, &got), c.read);
    // A refused read must also set the count to 0, not leave the 99 in place.
    EXPECT_EQ(got, c.read == kIoOk ? 4u : 0u);
    EXPECT_EQ(file.WriteAt(0, "ab", 2), c.write);
    // Truncate needs the same right as WriteAt. Where both are allowed, "ab" over the digits and a
    // cut to 5 leave "ab234".
    EXPECT_EQ(file.Truncate(5), c.write);
    EXPECT_EQ(ReadAllBytes(path_), Text(c.write == kIoOk ? "ab234" : "0123456789"));
    // Asking for the size needs neither right: it also works on the open that may only write.
    EXPECT_EQ(SizeOf(file), c.write == kIoOk ? 5u : 10u);
  }
}

// Every call on a file that was never opened, or was closed, or was moved
// from, reports "File not open" and touches nothing.
TEST_F(FileIoTest, CallsOnAFileThatIsNotOpenGive103) {
  File closed;
  ASSERT_EQ(closed.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(closed.Close(), kIoOk);
  File moved_from;
  ASSERT_EQ(moved_from.Open(path_, kModeShared), kIoOk);
  // From here moved_to alone holds the open, and moved_from must behave like a File that was never
  // opened.
  File moved_to(std::move(moved_from));
  File never;

  for (File* file : {&never, &closed, &moved_from}) {
    EXPECT_FALSE(file->IsOpen());
    char buffer[4];
    size_t got = 99;
    EXPECT_EQ(file->ReadAt(0, buffer, 4, &got), kIoFileNotOpen);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(file->WriteAt(0, "ab", 2), kIoFileNotOpen);
    uint64_t size = 99;
    EXPECT_EQ(file->Size(&size), kIoFileNotOpen);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(file->Truncate(0), kIoFileNotOpen);
    EXPECT_EQ(file->Flush(), kIoFileNotOpen);
    EXPECT_EQ(file->LockRange(0x40000000, 1), kIoFileNotOpen);
    EXPECT_EQ(file->UnlockRange(0x40000000, 1), kIoFileNotOpen);
    // Refused in both roles, as the new file and as the one to be replaced. moved_to must come
    // through both attempts still open, which the checks after the loop confirm.
    EXPECT_EQ(file->TakePlaceOf(moved_to), kIoFileNotOpen);
    EXPECT_EQ(moved_to.TakePlaceOf(*file), kIoFileNotOpen);
    // Unlike the calls above, closing a file that is not open counts as success.
    EXPECT_EQ(file->Close(), kIoOk);
  }
  EXPECT_EQ(ReadAllBytes(path_), Text("0123456789"));
  EXPECT_TRUE(moved_to.IsOpen());
  EXPECT_EQ(SizeOf(moved_to), 10u);
}

// A new file put in an open file's place: it has the old name and the old
// file's permission bits, the old open is closed, and the new open goes on
// holding the file in its mode.
TEST_F(FileIoTest, TakePlaceOfPutsTheNewFileUnderTheOldName) {
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  File old;
  ASSERT_EQ(old.Open(path_, kModeExclusive), kIoOk);
  File replacement;
  ASSERT_EQ(replacement.Create(temp_.File("books.$$$"), kModeExclusive), kIoOk);
  ASSERT_EQ(replacement.WriteAt(0, "new", 3), kIoOk);
  EXPECT_EQ(replacement.TakePlaceOf(old), kIoOk);
  EXPECT_FALSE(old.IsOpen());
  EXPECT_EQ(replacement.Path(), path_);
  EXPECT_EQ(replacement.Mode(), kModeExclusive);
  EXPECT_EQ(ReadAllBytes(path_), Text("new"));
  EXPECT_FALSE(FileExists(temp_.File("books.$$$")));
  struct stat info;
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permission bits set by chmod at the start.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  File other;
  // The exclusive hold now applies to the old name, so even a shared open is turned away.
  EXPECT_EQ(other.Open(path_, kModeShared), kIoSharingViolation);
  // Writes through the same object reach the file under its new name: "er" at offset 3 turns "new"
  // into "newer".
  ASSERT_EQ(replacement.WriteAt(3, "er", 2), kIoOk);
  EXPECT_EQ(ReadAllBytes(path_), Text("newer"));
}

TEST_F(FileIoTest, ReopeningAnOpenFileClosesTheFirstOpen) {
  WriteAllBytes(temp_.File("other.dbf"), Text("other"));
  File file;
  ASSERT_EQ(file.Open(path_, kModeExclusive), kIoOk);
  ASSERT_EQ(file.Open(temp_.File("other.dbf"), kModeExclusive), kIoOk);
  // Five bytes is the length of "other", so the object now refers to the second file.
  EXPECT_EQ(SizeOf(file), 5u);
  File again;
  // Would be refused if the first exclusive open were still in force.
  EXPECT_EQ(again.Open(path_, kModeExclusive), kIoOk);
}

// A file the user may only read (read-only permissions or media): read-only
// opens work and still take part in byte-range locking; opens for writing are
// refused.
TEST_F(FileIoTest, FileThatMayOnlyBeReadOpensReadOnly) {
  // Opened and locked before the chmod below, because afterwards an ordinary user could no longer
  // open the file for writing. The lock stays held while the child runs, which its step 7 relies
  // on.
  File writer;
  ASSERT_EQ(writer.Open(path_, kModeShared), kIoOk);
  ASSERT_EQ(writer.LockRange(0x40000001, 1), kIoOk);
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  // Other users must be able to enter the folder, since the child may switch to a different user.
  ASSERT_EQ(chmod(temp_.Path().c_str(), 0755), 0);
  // The checks run in a second process, without the super-user's right to
  // write anything.
  constexpr int kFolderClosedToOthers = 77;
  // The child reports by number which step failed, 0 meaning success; expectations that fail in a
  // forked child would not reach this process's test result.
  const int failed_step = RunInChild([&] {
    // The super-user passes permission checks whatever the mode bits say, so that right is dropped
    // first. Only the child changes user.
    if (geteuid() == 0 && setuid(65534) != 0) return 1;
    // A folder further up may still bar the new user. That says nothing about File, so it leads to
    // a skip and not to a failure.
    if (access(path_.c_str(), R_OK) != 0) return kFolderClosedToOthers;
    File file;
    if (file.Open(path_, kModeShared) != kIoAccessDenied) return 2;
    if (file.Create(path_, kModeShared) != kIoAccessDenied) return 3;
    // The compatibility mode does not get along with the writer's open, while the shared mode on
    // the next line does. Both report step 4.
    if (file.Open(path_, kModeReadOnlyCompat) != kIoSharingViolation) return 4;
    if (file.Open(path_, kModeReadOnlyShared) != kIoOk) return 4;
    char buffer[10];
    size_t got = 0;
    if (file.ReadAt(0, buffer, 10, &got) != kIoOk || std::string(buffer, got) != "0123456789") return 5;
    if (file.WriteAt(0, "x", 1) != kIoAccessDenied || file.Truncate(0) != kIoAccessDenied) return 6;
    if (file.LockRange(0x40000001, 1) != kIoLockViolation) return 7;
    // The byte beside the writer's lock is free, so an open without write access can take and
    // release it.
    if (file.LockRange(0x40000002, 1) != kIoOk || file.UnlockRange(0x40000002, 1) != kIoOk) return 8;
    return 0;
  });
  if (failed_step == kFolderClosedToOthers) GTEST_SKIP() << "the temporary folder is closed to other users";
  EXPECT_EQ(failed_step, 0);
  EXPECT_EQ(ReadAllBytes(path_), Text("0123456789"));
}

}  // namespace
}  // namespace platform
