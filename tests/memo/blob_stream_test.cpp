// Memo streams: reading each layout, seeking, writing new memos and the
// per-stream decision whether an OEM table's memo is text.
#include <gtest/gtest.h>

#include "memo/blob_stream.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "tests/memo/memo_fixture.h"

namespace {

using memo_testing::BigEndian32;
using memo_testing::Bytes;
using memo_testing::LittleEndian32;
using memo_testing::Slice;

class BlobStreamTest : public memo_testing::MemoTest {
 protected:
  // Reads one memo from start to end in chunks of `step` bytes, until a read gives nothing more.
  // The stream calls take no handle, so the stream is destroyed here before a test opens another.
  // A block that can't be opened gives an empty text.
  std::string ReadAll(int32_t block, bool translate, int32_t step = 4096) {
    memo::CreateBlobDescriptor(translate, block, memo::kBlobRead);
    std::string text;
    std::string chunk(static_cast<size_t>(step), '\0');
    for (int32_t got; (got = memo::ReadBlobStream(chunk.data(), step)) > 0;) text.append(chunk.data(), got);
    memo::DestroyBlobDescriptor();
    return text;
  }
};

TEST_F(BlobStreamTest, Dbase3MemoEndsAtItsEndByteAndSeekToEndLearnsTheLength) {
  MakeTable(memo_testing::kDbase3);
  Open();
  const int32_t block = memo::AddMemo("hello");
  ASSERT_EQ(memo::CreateBlobDescriptor(false, block, memo::kBlobRead), -block);  // negated in dBASE III files
  // The second argument is the origin: 0 the start, 1 the current position, 2 the end. Seeking to
  // the end must give 5 before anything was read, and going back to 0 must leave the whole text
  // readable.
  EXPECT_EQ(memo::SeekBlobStream(0, 2), 5);
  EXPECT_EQ(memo::SeekBlobStream(0, 0), 0);
  char buffer[100];
  EXPECT_EQ(memo::ReadBlobStream(buffer, 100), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(memo::ReadBlobStream(buffer, 100), 0);
  memo::DestroyBlobDescriptor();
  ExpectNoError();
}

TEST_F(BlobStreamTest, Dbase4MemoGivesNoMoreThanItsLength) {
  MakeTable(memo_testing::kDbase4);
  Open();
  const int32_t block = memo::AddMemo(std::string(20, 'q'));
  memo::AddMemo(std::string(50, 'r'));  // more bytes right behind it
  // 7 doesn't divide 20, so the last chunk has to stop at 6 bytes instead of running on into the
  // memo behind.
  EXPECT_EQ(ReadAll(block, false, 7), std::string(20, 'q'));
  memo::CreateBlobDescriptor(false, block, memo::kBlobRead);
  EXPECT_EQ(memo::SeekBlobStream(10, 0), 10);
  // 10 - 100 would lie before the start and is held at 0; the next seek gives 20 - 4 = 16.
  EXPECT_EQ(memo::SeekBlobStream(-100, 1), 0);
  EXPECT_EQ(memo::SeekBlobStream(-4, 2), 16);
  memo::DestroyBlobDescriptor();
}

TEST_F(BlobStreamTest, ThreeBytesWrittenLeaveABlockHeaderAndAnUpToDateHeader) {
  struct Case {
    memo_testing::Style style;
    int32_t block;
    Bytes header;
  };
  // The dBASE headers hold the length in little-endian order and count their own 8 bytes, so 3
  // bytes of text give 11. FoxPro stores big-endian numbers and counts the text alone, giving 3.
  // Its first block is 8 because its blocks have 64 bytes: 8 * 64 = 512.
  for (const Case& c : {Case{memo_testing::kDbase4, 1, {0xFF, 0xFF, 8, 0, 11, 0, 0, 0}},
                        Case{memo_testing::kFoxPro, 8, {0, 0, 0, 1, 0, 0, 0, 3}},
                        Case{memo_testing::kDbase3, -1, {0xFF, 0xFF, 8, 0, 11, 0, 0, 0}}}) {
    engine::CloseDbf();
    MakeTable(c.style, 0, std::string("w") + c.style.name);
    Open();
    EXPECT_EQ(memo::CreateBlobDescriptor(false, 0, memo::kBlobWrite), c.block) << c.style.name;
    EXPECT_EQ(memo::WriteBlobStream("abc", 3), 3);
    memo::DestroyBlobDescriptor();
    const Bytes bytes = MemoBytes();
    const size_t at = static_cast<size_t>(c.block < 0 ? -c.block : c.block) * c.style.block_size;
    // 8 bytes of header and 3 of text; the last block isn't padded.
    ASSERT_EQ(bytes.size(), at + 11) << c.style.name;
    EXPECT_EQ(Slice(bytes, at, 8), c.header) << c.style.name;
    const uint32_t next = c.style.version == 0xF5 ? BigEndian32(bytes, 0) : LittleEndian32(bytes, 0);
    // The file's first field names the next free block, rounded up: (512 + 11 + 511) / 512 = 2 for
    // blocks of 512, and (512 + 11 + 63) / 64 = 9 for blocks of 64.
    EXPECT_EQ(next, (at + 11 + c.style.block_size - 1) / c.style.block_size) << c.style.name;
    EXPECT_EQ(ReadAll(c.block, false), "abc") << c.style.name;
  }
  ExpectNoError();
}

TEST_F(BlobStreamTest, OemTextIsTranslatedAndBinaryIsNot) {
  MakeTable(memo_testing::kDbase4);
  Open();
  // "Müller" in code page 850 (ü is 0x81); as Windows-1252 it is 0xFC.
  const int32_t text = memo::AddMemo("M\x81ller\r\n\tok");
  // The control byte 0x07 makes this memo binary, so its 0x81 survives even a translating read.
  // The CR, LF and tab in the text above don't have that effect.
  const int32_t binary = memo::AddMemo(std::string("M\x81\x07ller", 7));
  EXPECT_EQ(ReadAll(text, true), "M\xFCller\r\n\tok");
  EXPECT_EQ(ReadAll(text, false), "M\x81ller\r\n\tok");
  EXPECT_EQ(ReadAll(binary, true), std::string("M\x81\x07ller", 7));
  // Writing translates text the other way.
  const int32_t written = memo::CreateBlobDescriptor(true, 0, memo::kBlobWrite);
  memo::WriteBlobStream("M\xFCller", 6);
  memo::DestroyBlobDescriptor();
  EXPECT_EQ(ReadAll(written, false), "M\x81ller");
}

TEST_F(BlobStreamTest, Dbase3TextBeforeItsEndByteCountsAsText) {
  MakeTable(memo_testing::kDbase3);
  Open();
  const int32_t block = memo::AddMemo("M\x81ller");
  // The end byte is a control character as well, but it lies outside the text and must not turn
  // the memo into binary.
  EXPECT_EQ(ReadAll(block, true), "M\xFCller");
}

TEST_F(BlobStreamTest, ReadStartOutsideTheFileIsReported) {
  MakeTable(memo_testing::kDbase4);
  Open();
  AppendRecord("x", 0);
  // Block 77 would start at 77 * 512 = 39424, far behind the end of this file. No stream is open
  // afterwards, so the read below gives 0 bytes.
  EXPECT_EQ(memo::CreateBlobDescriptor(false, 77, memo::kBlobRead), 0);
  ExpectError(1003, "77 " + memo_ + " Record # 1 [CreateBlobDescriptor]");
  char buffer[4];
  EXPECT_EQ(memo::ReadBlobStream(buffer, 4), 0);
}

TEST_F(BlobStreamTest, StreamNeedsATableWithAMemoFile) {
  // This test opens no table, so the error detail has no memo file to name.
  EXPECT_EQ(memo::CreateBlobDescriptor(false, 1, memo::kBlobRead), 0);
  ExpectError(215, " [CreateBlobDescriptor]");
}

}  // namespace
