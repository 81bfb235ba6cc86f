// Packing a table with memos: the memo file is rebuilt with only the memos the
// kept records refer to, the records get their new block numbers, and a memo
// that cannot be read leaves everything as it was.
#include <gtest/gtest.h>

#include "engine/navigation.h"
#include "engine/pack.h"
#include "engine/peek_poke.h"
#include "memo/memo_read.h"
#include "platform/files.h"
#include "support/numbers.h"
#include "memo/memo_write.h"
#include "tests/memo/memo_fixture.h"

namespace {

using memo_testing::AsBytes;
using memo_testing::BigEndian32;
using memo_testing::Bytes;
using memo_testing::LittleEndian32;
using memo_testing::Slice;
using memo_testing::Style;

class MemoPackTest : public memo_testing::MemoTest, public testing::WithParamInterface<Style> {
 protected:
  // No temporary file of the pack and no marker is left beside the table.
  void ExpectNothingLeftBeside() {
    for (const char* name : {"notes.$bf", "notes.$bt", "notes.$pt", "notes.pk$", "notes.$$$"}) {
      EXPECT_FALSE(platform::FileExists(temp_.File(name))) << name;
    }
  }

  // Four records: a memo each, the second's rewritten (its old text stays in
  // the file), the third deleted; the fourth refers to no memo.
  void FillTable() {
    MakeTable(GetParam());
    Open();
    AppendRecord("one", memo::AddMemo("first memo"));
    const int32_t old = memo::AddMemo("second, old");
    AppendRecord("two", old);
    AppendRecord("three", memo::AddMemo("third, deleted"));
    AppendRecord("four", 0);
    engine::GO(2);
    engine::SetFieldInteger(2, memo::AddMemo("second, new"));
    engine::Replace();
    engine::GO(3);
    engine::DeleteRec();
    ASSERT_EQ(support::ErrorCode(), 0);
  }

  // The bytes a memo of `text` takes in a freshly packed file of the style.
  Bytes MemoImage(const std::string& text) const {
    const Style& style = GetParam();
    Bytes image;
    if (style.version == 0x83) {
      image = AsBytes(text);
      image.push_back(26);
      return image;
    }
    const uint32_t length = static_cast<uint32_t>(text.size() + (style.version == 0xF5 ? 0 : 8));
    image = style.version == 0xF5 ? Bytes{0, 0, 0, 1} : Bytes{0xFF, 0xFF, 8, 0};
    for (int i = 0; i < 4; ++i) {
      const int shift = style.version == 0xF5 ? 24 - 8 * i : 8 * i;
      image.push_back(static_cast<unsigned char>(length >> shift));
    }
    const Bytes body = AsBytes(text);
    image.insert(image.end(), body.begin(), body.end());
    return image;
  }
};

TEST_P(MemoPackTest, KeepsExactlyTheMemosOfTheKeptRecords) {
  FillTable();
  ASSERT_TRUE(engine::Pack());
  ExpectNoError();
  const Style& style = GetParam();
  const uint32_t first = style.version == 0xF5 ? 8 : 1;
  const uint32_t second = first + 1;
  EXPECT_EQ(engine::Peek(2, 1), support::IntToText(static_cast<int32_t>(first), 10));
  EXPECT_EQ(engine::Peek(2, 2), support::IntToText(static_cast<int32_t>(second), 10));
  EXPECT_EQ(engine::Peek(2, 3), "         0");
  // The field buffer of the record the pack left current shows the new number.
  EXPECT_EQ(engine::RecNo(), 1);
  EXPECT_EQ(engine::FieldInteger(2), static_cast<int32_t>(first));

  const Bytes bytes = MemoBytes();
  const size_t size = style.block_size;
  const Bytes one = MemoImage("first memo");
  const Bytes two = MemoImage("second, new");
  ASSERT_EQ(bytes.size(), second * size + two.size());
  EXPECT_EQ(Slice(bytes, first * size, one.size()), one);
  EXPECT_EQ(Slice(bytes, second * size, two.size()), two);
  const uint32_t next = style.version == 0xF5 ? BigEndian32(bytes, 0) : LittleEndian32(bytes, 0);
  EXPECT_EQ(next, second + 1);
  // No file of the pack is left behind.
  ExpectNothingLeftBeside();
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(static_cast<int32_t>(second), text));
  EXPECT_EQ(text, "second, new");
}

TEST_P(MemoPackTest, UnreadableMemoLeavesRecordsAndMemoFileAsTheyWere) {
  FillTable();
  engine::GO(2);
  engine::SetFieldInteger(2, 90000);  // far beyond the memo file's end
  engine::Replace();
  engine::CloseDbf();
  const Bytes memo_before = MemoBytes();
  Open();
  EXPECT_FALSE(engine::Pack());
  ExpectError(1003, memo_ + " Memo block # 90000 Record # 2 [PackMemo]");
  EXPECT_EQ(MemoBytes(), memo_before);
  EXPECT_EQ(engine::Peek(2, 2), "     90000");
  ExpectNothingLeftBeside();
  // The other records' memos still read.
  std::string text;
  EXPECT_TRUE(memo::ReadMemoText(support::TextToInteger(engine::Peek(2, 1)), text));
  EXPECT_EQ(text, "first memo");
}

INSTANTIATE_TEST_SUITE_P(Styles, MemoPackTest,
                         testing::Values(memo_testing::kDbase3, memo_testing::kDbase4, memo_testing::kFoxPro),
                         memo_testing::StyleName);

}  // namespace
