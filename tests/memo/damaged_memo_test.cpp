// Memo files as other programs leave them damaged, built byte by byte: each
// gives its error, nothing is read past the file or written over another
// memo, and the table's other records stay readable.
#include <gtest/gtest.h>

#include "engine/locate.h"
#include "engine/navigation.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "tests/memo/memo_fixture.h"

namespace {

using memo_testing::Bytes;

class DamagedMemoTest : public memo_testing::MemoTest {
 protected:
  // A dBASE IV or FoxPro file with one good memo "good" at its first block,
  // then the bytes `damage` does to it.
  void Build(const memo_testing::Style& style, void (*damage)(Bytes&, size_t first)) {
    MakeTable(style);
    Open();
    first_ = memo::AddMemo("good");
    engine::CloseDbf();
    Bytes bytes = MemoBytes();
    damage(bytes, static_cast<size_t>(first_) * style.block_size);
    testing_support::WriteAllBytes(memo_, bytes);
    Open();
  }

  // Reading `block` fails with `code` and the detail naming the memo file and
  // the record; the good memo still reads afterwards.
  void ExpectReadFails(int32_t block, uint16_t code) {
    std::string text;
    EXPECT_FALSE(memo::ReadMemoText(block, text));
    ExpectError(code, memo_ + " Record # 0 [GetMemo]");
    EXPECT_TRUE(memo::ReadMemoText(first_, text));
    EXPECT_EQ(text, "good");
  }

  int32_t first_ = 0;
};

TEST_F(DamagedMemoTest, BlockPastTheEndOfTheFile) {
  Build(memo_testing::kDbase4, [](Bytes&, size_t) {});
  ExpectReadFails(2, 1003);
  ExpectReadFails(-40000, 1003);
}

TEST_F(DamagedMemoTest, Dbase4LengthLargerThanTheFile) {
  Build(memo_testing::kDbase4, [](Bytes& bytes, size_t) {
    bytes.resize(3 * 512, 0);
    const Bytes header = {0xFF, 0xFF, 8, 0, 0x00, 0x00, 0x01, 0x00};  // 65536 bytes
    std::copy(header.begin(), header.end(), bytes.begin() + 1024);
  });
  ExpectReadFails(2, 1003);
}

TEST_F(DamagedMemoTest, Dbase4LengthShorterThanItsOwnHeader) {
  Build(memo_testing::kDbase4, [](Bytes& bytes, size_t) {
    bytes.resize(3 * 512, 0);
    const Bytes header = {0xFF, 0xFF, 8, 0, 3, 0, 0, 0};
    std::copy(header.begin(), header.end(), bytes.begin() + 1024);
  });
  ExpectReadFails(2, 1003);
}

TEST_F(DamagedMemoTest, FoxProLengthLargerThanTheFile) {
  Build(memo_testing::kFoxPro, [](Bytes& bytes, size_t) {
    bytes.resize(10 * 64, 0);
    const Bytes header = {0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF};
    std::copy(header.begin(), header.end(), bytes.begin() + 9 * 64);
  });
  ExpectReadFails(9, 1003);
}

TEST_F(DamagedMemoTest, Dbase3MemoWithoutEndMarkEndsAtTheFileEnd) {
  MakeTable(memo_testing::kDbase3);
  Bytes bytes = MemoBytes();
  bytes.resize(512);
  const std::string text = "no end mark";
  bytes.insert(bytes.end(), text.begin(), text.end());
  testing_support::WriteAllBytes(memo_, bytes);
  Open();
  std::string read;
  ASSERT_TRUE(memo::ReadMemoText(1, read));
  EXPECT_EQ(read, text);
}

// A record pointing into the middle of another memo's text in a dBASE IV
// memo file (as after a pack whose records outran their memo file) finds no
// block header there: the text that follows, up to padding or the file's
// end, is no memo, and reading it reports damage instead of returning it. A
// headerless memo that ends with its end byte still reads.
TEST_F(DamagedMemoTest, Dbase4BlockWithoutHeaderOrEndByteIsDamage) {
  struct Case {
    const char* what;
    std::string bytes;  // written at block 2
    bool reads;
  };
  const Case cases[] = {
      {"text running to the file's end", std::string(3000, 'x'), false},
      {"text running into padding", std::string(100, 'x') + std::string(412, '\0') + "more", false},
      {"text ending with its end byte", "old style" + std::string(1, '\x1A'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(memo_testing::kDbase4, [](Bytes& bytes, size_t) { bytes.resize(2 * 512, 0); });
    engine::CloseDbf();
    Bytes bytes = MemoBytes();
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    testing_support::WriteAllBytes(memo_, bytes);
    Open();
    if (c.reads) {
      std::string text;
      EXPECT_TRUE(memo::ReadMemoText(2, text));
      EXPECT_EQ(text, "old style");
    } else {
      ExpectReadFails(2, 1003);
    }
    engine::CloseDbf();
  }
}

TEST_F(DamagedMemoTest, BlockSizeThatNoBlockCanHave) {
  struct Case {
    memo_testing::Style style;
    size_t at;
    Bytes size;
  };
  for (const Case& c : {Case{memo_testing::kDbase4, 20, {100, 0}}, Case{memo_testing::kDbase4, 20, {8, 0}},
                        Case{memo_testing::kFoxPro, 6, {0, 96}}, Case{memo_testing::kFoxPro, 6, {0, 1}}}) {
    MakeTable(c.style);
    Bytes bytes = MemoBytes();
    std::copy(c.size.begin(), c.size.end(), bytes.begin() + static_cast<long>(c.at));
    testing_support::WriteAllBytes(memo_, bytes);
    engine::Use(table_);
    ExpectError(13, "Problem opening memo file [USE(" + table_ + " ,<@Buffer>,16)]");
    EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
  }
}

TEST_F(DamagedMemoTest, MissingMemoFile) {
  MakeTable(memo_testing::kDbase4);
  std::remove(memo_.c_str());
  engine::Use(table_);
  ExpectError(2, "Problem opening memo file [USE(" + table_ + " ,<@Buffer>,16)]");
}

TEST_F(DamagedMemoTest, EmptyMemoFileGetsItsFirstMemoBehindTheHeaderArea) {
  MakeTable(memo_testing::kDbase4);
  testing_support::WriteAllBytes(memo_, {});
  Open();
  EXPECT_EQ(memo::AddMemo("abc"), 1);
  std::string text;
  EXPECT_TRUE(memo::ReadMemoText(1, text));
  EXPECT_EQ(text, "abc");
}

TEST_F(DamagedMemoTest, RewriteOfAMemoWhoseHeaderClaimsMoreBlocksThanTheFileHas) {
  // The old memo's header says 10,000 bytes; the file ends after its block.
  // The new text must not be written "in place" over what follows.
  Build(memo_testing::kDbase4, [](Bytes& bytes, size_t first) {
    const Bytes header = {0xFF, 0xFF, 8, 0, 0x10, 0x27, 0, 0};
    std::copy(header.begin(), header.end(), bytes.begin() + static_cast<long>(first));
    bytes.resize(first + 512, 'x');
  });
  memo::SplitIntoLines(std::string(2000, 'n'), 0);
  EXPECT_EQ(memo::EditMemoCloseMemo(Area(), first_), 2);
  std::string text;
  EXPECT_TRUE(memo::ReadMemoText(2, text));
  EXPECT_EQ(text, std::string(2000, 'n'));
}

TEST_F(DamagedMemoTest, LocateStopsAtADamagedMemoWithItsError) {
  MakeTable(memo_testing::kDbase4);
  Open();
  AppendRecord("bad", 500);
  AppendRecord("good", memo::AddMemo("findme"));
  EXPECT_FALSE(engine::LocateField("NOTES", std::string("findme"), true, false));
  EXPECT_EQ(support::ErrorCode(), 100);
  support::TakeErrorDetail();
  engine::GO(2);
  std::string text;
  EXPECT_TRUE(memo::ReadMemoText(engine::FieldInteger(2), text));
  EXPECT_EQ(text, "findme");
}

}  // namespace
