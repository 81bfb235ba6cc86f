/*
 * Exercises an in-memory byte stream whose reads and writes share one position. The tests move
 * that position by reading, writing, seeking and resizing, then compare the bytes, the size or the
 * position. They also pin down what happens at the edges: gaps, short reads, refused sizes and
 * copies between streams.
 */
#include "platform/db/stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/db/errors.h"
#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;

TEST(MemoryStreamTest, WriteReadSeekAndSize) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Write("hello", 5), 5);
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(stream.Seek(-2, soEnd), 3);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_STREQ(buffer, "lo");
  EXPECT_EQ(stream.Read(buffer, 8), 0);  // at the end
  stream.SetPosition(1);
  // Writing inside the data replaces bytes 1 and 2, so the size stays 5.
  stream.WriteString("EL");
  EXPECT_EQ(stream.Size(), 5);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadRest(), "hELlo");
}

TEST(MemoryStreamTest, WritingPastTheEndFillsWithZeros) {
  TMemoryStream stream;
  stream.Seek(3, soBeginning);
  // The write starts at 3 in an empty stream, so bytes 0 to 2 come into being as zeros.
  stream.WriteString("x");
  ASSERT_EQ(stream.Size(), 4);
  EXPECT_EQ(stream.Memory(), (std::vector<uint8_t>{0, 0, 0, 'x'}));
  stream.SetPosition(10);
  char c = 0;
  EXPECT_EQ(stream.Read(&c, 1), 0);
}

TEST(MemoryStreamTest, SetSizeTruncatesAndMovesThePosition) {
  TMemoryStream stream;
  stream.WriteString("abcdef");
  // The position stood at 6, past the new end, and is pulled back to 2.
  stream.SetSize(2);
  EXPECT_EQ(stream.Position(), 2);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadRest(), "ab");
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(MemoryStreamTest, BadPositionsAndSizesGiveErrorsNotDamage) {
  TMemoryStream stream;
  stream.WriteString("abc");
  stream.Seek(-10, soCurrent);  // before the start: nothing is read or written
  char c = 0;
  EXPECT_EQ(stream.Read(&c, 1), 0);
  EXPECT_EQ(stream.Write("z", 1), 0);
  EXPECT_EQ(stream.Read(&c, -5), 0);
  EXPECT_DB_ERROR(stream.SetSize(int64_t{1} << 40), EStreamError, "Out of memory while expanding memory stream");
  EXPECT_THROW(stream.SetSize(-1), EStreamError);
  // Standing this far out is allowed; only the two-byte write, which would end past INT32_MAX,
  // throws.
  stream.SetPosition(INT32_MAX);
  EXPECT_THROW(stream.Write("ab", 2), EStreamError);
  EXPECT_THROW(stream.Seek(INT64_MAX, soCurrent), ERangeError);
  stream.SetPosition(0);
  // None of the refused calls above may have changed the three bytes.
  EXPECT_EQ(stream.ReadRest(), "abc");
}

TEST(MemoryStreamTest, ReadBufferWriteBufferAndCopy) {
  TMemoryStream source;
  source.WriteString("0123456789");
  source.SetPosition(8);
  char buffer[4] = {};
  // Two bytes are left of the four wanted; Read would return 2, but ReadBuffer demands the full
  // count.
  EXPECT_DB_ERROR(source.ReadBuffer(buffer, 4), EReadError, "Stream read error");

  TMemoryStream dest;
  EXPECT_EQ(dest.CopyFrom(source, 0), 10);  // whole stream, from its start
  // A count other than zero copies from the source's current position, here "234", and adds it at
  // dest's position 10.
  source.SetPosition(2);
  EXPECT_EQ(dest.CopyFrom(source, 3), 3);
  dest.SetPosition(0);
  EXPECT_EQ(dest.ReadRest(), "0123456789234");

  TMemoryStream copy;
  copy.LoadFromStream(dest);
  EXPECT_EQ(copy.Size(), 13);
  TMemoryStream saved;
  copy.SaveToStream(saved);
  EXPECT_EQ(saved.Memory(), copy.Memory());
}

}  // namespace
