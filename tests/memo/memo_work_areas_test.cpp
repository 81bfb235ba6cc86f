// The memo routines act on the work area they are given, whichever work area
// is current; the forms without an area act on the current one and answer
// 215 when no table is open there.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/internal/text_file.h"
#include "engine/work_areas.h"
#include "memo/blob_stream.h"
#include "memo/memo_copy.h"
#include "memo/memo_lock.h"
#include "memo/memo_read.h"
#include "memo/memo_text_file.h"
#include "memo/memo_write.h"
#include "platform/io_result.h"
#include "tests/common/second_process.h"
#include "tests/memo/memo_fixture.h"

namespace {

// A dBASE IV table in work area 1 (exclusive) and a shared FoxPro table in
// work area 2, which stays current.
class MemoWorkAreasTest : public memo_testing::MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    MakeTable(memo_testing::kDbase4, 0, "first");
    Open();
    // The next MakeTable overwrites table_ and memo_, so the first memo file's path is kept here.
    // From then on MemoBytes() reads the second table's file.
    first_memo_ = memo_;
    engine::Select(2);
    MakeTable(memo_testing::kFoxPro, 0, "second");
    Open("");
  }

  static engine::WorkArea& First() { return *engine::AreaInSlot(1); }

  // Whether another program can take the lock of the current table's memo file.
  int LockableByAnotherProgram() const {
    // Answers 0 when the child gets the lock, 1 when it is refused and 2 when the file cannot be
    // opened. The child opens the file itself and asks as a separate process, since the question
    // is what another program would meet.
    const std::string path = memo_;
    return testing_support::RunInChild([&path] {
      platform::File file;
      if (file.Open(path, platform::kModeShared) != platform::kIoOk) return 2;
      return file.LockRange(memo::kMemoLockOffset, memo::kMemoLockLength) == platform::kIoOk ? 0 : 1;
    });
  }

  std::string first_memo_;
};

TEST_F(MemoWorkAreasTest, WholeTextsGoToTheAreaGivenNotTheCurrentOne) {
  const memo_testing::Bytes current_before = MemoBytes();
  const int32_t block = memo::AddMemo(First(), "for the first table");
  EXPECT_EQ(block, 1);
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(First(), block, text));
  EXPECT_EQ(text, "for the first table");
  // The dBASE IV memo starts at block 1, byte 512, with an 8-byte header before its 19 bytes of
  // text: 539 bytes in all.
  EXPECT_EQ(testing_support::ReadAllBytes(first_memo_).size(), 512u + 8 + text.size());
  EXPECT_EQ(MemoBytes(), current_before);
  EXPECT_EQ(engine::CurrentArea(), 2);
  ExpectNoError();
}

TEST_F(MemoWorkAreasTest, TextFileBoundToAnotherAreaReadsAndWritesItsOwnTable) {
  const memo_testing::Bytes current_before = MemoBytes();
  // AssignMemo is given the address of this variable, so it has to outlive the file's use. The
  // last read goes through it as well and must find the rewritten memo under the number it then
  // holds.
  int32_t block = memo::AddMemo(First(), "line one\r\nline two");
  engine::TextFile file;
  ASSERT_TRUE(memo::AssignMemo(First(), file, &block));
  ASSERT_TRUE(file.open(file, engine::TextFileMode::kInput));
  std::string line;
  ASSERT_TRUE(file.read_line(file, line));
  EXPECT_EQ(line, "line one");
  EXPECT_TRUE(file.close(file));
  // Output replaces the old text as a whole; nothing of the two lines may remain after the close.
  ASSERT_TRUE(file.open(file, engine::TextFileMode::kOutput));
  EXPECT_TRUE(file.write(file, "rewritten"));
  ASSERT_TRUE(file.close(file));
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(First(), block, text));
  EXPECT_EQ(text, "rewritten");
  EXPECT_EQ(MemoBytes(), current_before);
  EXPECT_EQ(engine::CurrentArea(), 2);
  ExpectNoError();
}

TEST_F(MemoWorkAreasTest, TextFileWhoseTableWasClosedFailsAsADiskReadOrWrite) {
  int32_t block = memo::AddMemo(First(), "text");
  engine::TextFile file;
  ASSERT_TRUE(memo::AssignMemo(First(), file, &block));
  engine::Select(1);
  engine::CloseDbf();
  // Area 2 has an open table and is current again, so a routine that fell back to the current area
  // would succeed here instead of failing.
  engine::Select(2);
  EXPECT_FALSE(file.open(file, engine::TextFileMode::kInput));
  ExpectError(100, " [GetMemo]");
  support::ClearErrorCode();
  // For input the failure shows at open, where the memo is fetched. For output, open and write
  // still succeed and the missing table is noticed at close, so a caller has to check the result
  // of close.
  ASSERT_TRUE(file.open(file, engine::TextFileMode::kOutput));
  EXPECT_TRUE(file.write(file, "lost"));
  EXPECT_FALSE(file.close(file));
  ExpectError(101, " [EditMemo/CloseMemo]");
}

TEST_F(MemoWorkAreasTest, StreamsOfTwoAreasRunSideBySide) {
  const int32_t block = memo::AddMemo(First(), "first text");
  ASSERT_EQ(memo::CreateBlobDescriptor(First(), false, block, memo::kBlobRead), block);
  // Block 0 asks for a new memo, and the result is the number it can be read by later. The read
  // stream in the first area stays open meanwhile.
  const int32_t written = memo::CreateBlobDescriptor(Area(), false, 0, memo::kBlobWrite);
  ASSERT_NE(written, 0);
  EXPECT_EQ(memo::WriteBlobStream(Area(), "second", 6), 6);
  EXPECT_EQ(memo::SeekBlobStream(First(), 6, 0), 6);
  char buffer[32];
  // The text has 10 bytes and the stream stands at 6, so a request for 32 yields the remaining 4.
  // The write in the other area must not have moved this position.
  EXPECT_EQ(memo::ReadBlobStream(First(), buffer, 32), 4);
  EXPECT_EQ(std::string(buffer, 4), "text");
  memo::DestroyBlobDescriptor(First());
  memo::DestroyBlobDescriptor(Area());
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(Area(), written, text));
  EXPECT_EQ(text, "second");
  ExpectNoError();
}

// The copy locks the target's memo file before it reads the source; a source
// memo that cannot be read must not leave that lock held.
TEST_F(MemoWorkAreasTest, FailedReadOfACopysSourceReleasesTheTargetsLock) {
  ASSERT_NE(memo::CreateBlobDescriptor(Area(), false, 0, memo::kBlobWrite), 0);
  // Shows first that the probe does notice a held lock; without this, the 0 at the end would prove
  // little.
  EXPECT_EQ(LockableByAnotherProgram(), 1);  // a write stream holds it
  memo::DestroyBlobDescriptor(Area());
  // The target comes first, the source second. The first table's memo file is still empty, so
  // block 77 lies far beyond its end and the read fails. The error names the source's file.
  EXPECT_EQ(memo::CopyMemo(Area(), First(), 77, false), 0);
  ExpectError(1003, first_memo_ + " [AppendFrom/CopyTo]");
  EXPECT_EQ(LockableByAnotherProgram(), 0);
}

TEST_F(MemoWorkAreasTest, CopyNamesTheSourceAreaWithoutMemoFile) {
  engine::Select(3);
  // A table with one character field and no memo field, so area 3 has no memo file to copy from or
  // add to.
  testing_support::DbfBuilder builder(0x03);
  builder.Field("NAME", 'C', 10).Record("plain");
  engine::Use(builder.WriteTo(temp_.File("plain.dbf")) + " EXCLUSIVE");
  ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  // Here area 3 is the source. The copy's message gives the work area's number, while AddMemo
  // below gives the alias.
  EXPECT_EQ(memo::CopyMemo(First(), Area(), 1, false), 0);
  ExpectError(1019, "Work area 3 No Memo Field [AppendFrom/CopyTo]");
  EXPECT_EQ(memo::AddMemo(Area(), "text"), 0);
  ExpectError(1019, Area().alias + " No Memo Field [AddMemo]");
}

// The routines without an area, with no table open in the current work area.
TEST_F(MemoWorkAreasTest, RoutinesOfTheCurrentAreaWithoutTable) {
  engine::Select(4);
  // One call with its expected result, error code and error detail. Calls that answer true or
  // false are mapped to 1 and 0, so all fit one signature.
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
    uint16_t code;
    const char* detail;
  };
  // Starts filled so that the read of block 0 can be seen to empty it.
  std::string text = "left over";
  char buffer[4] = {};
  // Blank text and block 0 are answered without an error even though no table is open. Reading,
  // writing and seeking a stream answer 0 quietly, whereas creating or destroying one reports 215.
  const Case cases[] = {
      {"AddMemo", [] { return memo::AddMemo("text"); }, 0, 215, " [AddMemo]"},
      {"AddMemo of blanks", [] { return memo::AddMemo("   "); }, 0, 0, ""},
      {"ReadMemoText of block 0", [&] { return memo::ReadMemoText(0, text) ? 1 : 0; }, 1, 0, ""},
      {"ReadMemoText", [&] { return memo::ReadMemoText(3, text) ? 1 : 0; }, 0, 215, " [GetMemo]"},
      {"CreateBlobDescriptor", [] { return memo::CreateBlobDescriptor(false, 0, memo::kBlobWrite); }, 0, 215,
       " [CreateBlobDescriptor]"},
      {"ReadBlobStream", [&] { return memo::ReadBlobStream(buffer, 4); }, 0, 0, ""},
      {"WriteBlobStream", [] { return memo::WriteBlobStream("abc", 3); }, 0, 0, ""},
      {"SeekBlobStream", [] { return memo::SeekBlobStream(2, 0); }, 0, 0, ""},
      {"DestroyBlobDescriptor", [] {
         memo::DestroyBlobDescriptor();
         return int32_t{0};
       }, 0, 215,
       " [DestroyBlobDescriptor]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a 215 left by one case could be taken for the result of the next, which may
    // expect 0.
    support::ClearErrorCode();
    EXPECT_EQ(c.call(), c.result);
    ExpectError(c.code, c.detail);
  }
  EXPECT_EQ(text, "");
}

}  // namespace
