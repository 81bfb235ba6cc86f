// Memo texts as lines: GetMemo's line buffer, writing it back with
// EditMemo/CloseMemo (in place, moved, reusing free runs of dBASE IV files),
// the memo text file and Locate on memo fields.
#include <gtest/gtest.h>

#include "engine/internal/hooks.h"
#include "engine/locate.h"
#include "engine/navigation.h"
#include "memo/memo_read.h"
#include "memo/memo_text_file.h"
#include "memo/memo_write.h"
#include "tests/memo/memo_fixture.h"

namespace {

using memo_testing::Bytes;
using memo_testing::LittleEndian32;
using memo_testing::SampleText;
using memo_testing::Slice;

class MemoEditTest : public memo_testing::MemoTest {
 protected:
  // A failed read is recorded but doesn't stop the test; the comparison with the expected text
  // then fails too.
  std::string ReadBack(int32_t block) {
    std::string text;
    EXPECT_TRUE(memo::ReadMemoText(block, text));
    return text;
  }

  // Writes a text through a memo text file over the memo at `block`.
  int32_t WriteThroughTextFile(int32_t block, const std::string& text) {
    // AssignMemo gets the address of the parameter, so `block` must outlive the use of the file.
    // After close it holds the memo's number, which differs from the one passed in if the memo
    // moved, and is 0 if the text was empty.
    engine::TextFile file;
    EXPECT_TRUE(memo::AssignMemo(Area(), file, &block));
    EXPECT_TRUE(file.open(file, engine::TextFileMode::kOutput));
    EXPECT_TRUE(file.write(file, text));
    EXPECT_TRUE(file.close(file));
    return block;
  }

  std::vector<std::string> LinesThroughTextFile(int32_t block) {
    engine::TextFile file;
    EXPECT_TRUE(memo::AssignMemo(Area(), file, &block));
    EXPECT_TRUE(file.open(file, engine::TextFileMode::kInput));
    std::vector<std::string> lines;
    // read_line returns false once no line is left, which ends the loop before anything is added
    // for it.
    for (std::string line; file.read_line(file, line);) lines.push_back(line);
    file.close(file);
    return lines;
  }
};

TEST_F(MemoEditTest, LinesKeepTheirHardMarksAndWriteBackUnchanged) {
  MakeTable(memo_testing::kDbase4);
  Open();
  const int32_t block = memo::AddMemo("ab\r\ncd");
  ASSERT_TRUE(memo::GetMemo(Area(), block));
  EXPECT_EQ(memo::LineBuffer().lines, (std::vector<std::string>{"ab", "cd"}));
  // Each line has a mark telling how it ended: 13 for a hard return, 0 for none. The two lists run
  // in parallel, and writing back needs both to restore the return after "ab" and add none after
  // "cd".
  EXPECT_EQ(memo::LineBuffer().marks, (std::vector<uint8_t>{13, 0}));
  const int32_t rewritten = memo::EditMemoCloseMemo(Area(), block);
  EXPECT_EQ(rewritten, block);  // fits its block: rewritten in place
  EXPECT_EQ(ReadBack(rewritten), "ab\r\ncd");
}

TEST_F(MemoEditTest, LongLinesWrapAtTheLimitAndJoinAgain) {
  MakeTable(memo_testing::kDbase3);
  Open();
  const std::string solid(300, 'x');
  const std::string words = std::string(250, 'w') + " tail end of the line";
  const int32_t block = memo::AddMemo(solid + "\r\n" + words);
  ASSERT_TRUE(memo::GetMemo(Area(), block));
  const memo::MemoLines& buffer = memo::LineBuffer();
  ASSERT_EQ(buffer.lines.size(), 4u);
  // A line holds at most 253 characters. The 300 x's have no blank to break at, so they are cut at
  // the limit, leaving 47.
  EXPECT_EQ(buffer.lines[0], std::string(253, 'x'));
  EXPECT_EQ(buffer.lines[1], std::string(47, 'x'));
  EXPECT_EQ(buffer.lines[2], std::string(250, 'w') + " ");  // broken after its last blank
  EXPECT_EQ(buffer.lines[3], "tail end of the line");
  // The 0 after the first and third line says that the break came from wrapping. Writing back puts
  // nothing there, so the pieces join to the original text; the blank kept at the end of the third
  // line is needed for that.
  EXPECT_EQ(buffer.marks, (std::vector<uint8_t>{0, 13, 0, 0}));
  const int32_t rewritten = memo::EditMemoCloseMemo(Area(), block);
  EXPECT_EQ(ReadBack(rewritten), solid + "\r\n" + words);
}

TEST_F(MemoEditTest, SoftReturnsAndTheLineCountLimit) {
  MakeTable(memo_testing::kDbase4);
  Open();
  const int32_t block = memo::AddMemo("one\x8d\ntwo\rthree\r\nfour");
  ASSERT_TRUE(memo::GetMemo(Area(), block, 2));
  EXPECT_EQ(memo::LineBuffer().lines, (std::vector<std::string>{"one", "two"}));
  // 141 is 0x8D, the soft return, kept apart from the hard return 13. A lone CR ends a line just
  // as CR LF does, and the limit of 2 leaves "three" and "four" out.
  EXPECT_EQ(memo::LineBuffer().marks, (std::vector<uint8_t>{141, 13}));
  // Block 0 means that there is no memo. This succeeds and clears the lines left over from the
  // call before.
  ASSERT_TRUE(memo::GetMemo(Area(), 0));
  EXPECT_TRUE(memo::LineBuffer().lines.empty());
}

TEST_F(MemoEditTest, Dbase4MemoThatOutgrowsItsBlocksMovesToTheEnd) {
  MakeTable(memo_testing::kDbase4);
  Open();
  const int32_t first = memo::AddMemo("short");
  const int32_t second = memo::AddMemo("next");
  memo::SplitIntoLines(SampleText(700), 0);
  const int32_t moved = memo::EditMemoCloseMemo(Area(), first);
  // 700 bytes and the 8 of the header need two blocks of 512, but the memo has only block 1 and
  // "next" lies in block 2. The text goes to blocks 3 and 4, which makes 5 the next free block.
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(ReadBack(moved), SampleText(700));
  EXPECT_EQ(ReadBack(second), "next");
  EXPECT_EQ(LittleEndian32(MemoBytes(), 0), 5u);
}

TEST_F(MemoEditTest, Dbase3AndFoxProRewritesAlwaysGoToTheEnd) {
  for (const memo_testing::Style& style : {memo_testing::kDbase3, memo_testing::kFoxPro}) {
    engine::CloseDbf();
    MakeTable(style, 0, std::string("t") + style.name);
    Open();
    const int32_t block = memo::AddMemo("old text");
    memo::SplitIntoLines("new", 0);
    const int32_t rewritten = memo::EditMemoCloseMemo(Area(), block);
    EXPECT_GT(rewritten, block) << style.name;
    // The old text stays readable at its old block, even though the new one is shorter and would
    // fit there.
    EXPECT_EQ(ReadBack(block), "old text") << style.name;
    EXPECT_EQ(ReadBack(rewritten), "new") << style.name;
  }
}

// A dBASE IV file with a free chain as another program leaves it: memos at
// blocks 1 and 5, free runs 2-3 (2 blocks) and 6-9 (4 blocks), end at 10.
class FreeChainTest : public MemoEditTest {
 protected:
  void SetUp() override {
    MemoEditTest::SetUp();
    MakeTable(memo_testing::kDbase4);
    Bytes bytes = MemoBytes();
    bytes.resize(10 * 512, 0);
    // The first field of the file leads to the first free run. Each run starts with the number of
    // the next run and its own count of blocks; the last one points to 10, the end of the file.
    Put(bytes, 0, 2);
    WriteMemo(bytes, 1, "first");
    WriteNode(bytes, 2, 6, 2);
    WriteMemo(bytes, 5, "fifth");
    WriteNode(bytes, 6, 10, 4);
    testing_support::WriteAllBytes(memo_, bytes);
    Open();
  }

  static void Put(Bytes& bytes, size_t at, uint32_t value) {
    // Lowest byte first: 10 is stored as 0A 00 00 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  }
  static void WriteNode(Bytes& bytes, uint32_t block, uint32_t next, uint32_t count) {
    Put(bytes, block * 512, next);
    Put(bytes, block * 512 + 4, count);
  }
  static void WriteMemo(Bytes& bytes, uint32_t block, const std::string& text) {
    const Bytes header = {0xFF, 0xFF, 8, 0};
    std::copy(header.begin(), header.end(), bytes.begin() + block * 512);
    // The stored length includes the 8 bytes of the header, so "first" gives 13.
    Put(bytes, block * 512 + 4, static_cast<uint32_t>(text.size() + 8));
    std::copy(text.begin(), text.end(), bytes.begin() + block * 512 + 8);
  }

  int32_t Rewrite(int32_t block, size_t size, char seed) {
    // EditMemoCloseMemo writes whatever the shared line buffer holds, so the buffer must be filled
    // just before. Different seeds keep the texts apart when a test looks for overwritten memos.
    memo::SplitIntoLines(SampleText(size, seed), 0);
    return memo::EditMemoCloseMemo(Area(), block);
  }
};

TEST_F(FreeChainTest, FirstRunLargeEnoughIsTakenAndNeverHandedOutAgain) {
  // 1200 bytes need 3 blocks: the run at 2 is too short, the run at 6 is taken.
  const int32_t taken = Rewrite(1, 1200, 'a');
  EXPECT_EQ(taken, 6);
  EXPECT_EQ(ReadBack(taken), SampleText(1200, 'a'));
  EXPECT_EQ(ReadBack(5), "fifth");
  // The next memo of that size must not land on blocks 6-8 again.
  const int32_t next = Rewrite(5, 1200, 'b');
  // The test leaves open where the memo goes, as long as it doesn't start in blocks 6 to 8. The
  // read of `taken` below would show an overlap from elsewhere.
  EXPECT_TRUE(next < 6 || next >= 9) << next;
  EXPECT_EQ(ReadBack(taken), SampleText(1200, 'a'));
  EXPECT_EQ(ReadBack(next), SampleText(1200, 'b'));
  ExpectNoError();
}

TEST_F(FreeChainTest, ChainThatLoopsOrLeavesTheFileIsNotFollowed) {
  Bytes bytes = MemoBytes();
  // One block is too few for the text, so a search would go on to the next run, which is this one
  // again. It has to give up and append at block 10.
  WriteNode(bytes, 2, 2, 1);        // points at itself
  testing_support::WriteAllBytes(memo_, bytes);
  EXPECT_EQ(Rewrite(1, 1200, 'c'), 10);  // to the end
  bytes = MemoBytes();
  // The rewrite before may have changed the start of the chain, so it is pointed at block 2 again.
  Put(bytes, 0, 2);
  WriteNode(bytes, 2, 500000, 400000);  // a run far beyond the file
  testing_support::WriteAllBytes(memo_, bytes);
  const int32_t block = Rewrite(5, 1200, 'd');
  // The previous text occupies blocks 10 to 12, so 13 is the first block that is free at the end.
  EXPECT_GE(block, 13);
  EXPECT_EQ(ReadBack(10), SampleText(1200, 'c'));
  EXPECT_EQ(ReadBack(block), SampleText(1200, 'd'));
  ExpectNoError();
}

TEST_F(MemoEditTest, TextFileReadsLinesAndWritesThemBack) {
  MakeTable(memo_testing::kDbase4);
  Open();
  const int32_t block = memo::AddMemo("alpha\r\nbeta");
  EXPECT_EQ(LinesThroughTextFile(block), (std::vector<std::string>{"alpha", "beta"}));
  const int32_t written = WriteThroughTextFile(block, "gamma\r\ndelta");
  EXPECT_EQ(written, block);
  EXPECT_EQ(ReadBack(written), "gamma\r\ndelta");
  // The new number comes back through `block`, so the caller sees 0 and can store that in the
  // record.
  EXPECT_EQ(WriteThroughTextFile(written, ""), 0);  // an empty text is no memo
}

TEST_F(MemoEditTest, LocateFindsAWordOnAnyLineOfAMemo) {
  MakeTable(memo_testing::kDbase4);
  Open();
  AppendRecord("none", 0);
  AppendRecord("first", memo::AddMemo("nothing here\r\nat all"));
  AppendRecord("second", memo::AddMemo("line one\r\nthe Needle is here"));
  // The word stands on the second line of the memo in record 3 and is written with a capital. It
  // is found with the third argument true and not found with false. Record 1 has no memo and is
  // passed over without an error.
  EXPECT_TRUE(engine::LocateField("NOTES", std::string("needle"), true, false));
  EXPECT_EQ(engine::RecNo(), 3);
  EXPECT_FALSE(engine::LocateField("NOTES", std::string("needle"), false, false));
  ExpectNoError();
}

}  // namespace
