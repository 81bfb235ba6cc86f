// Memo values come through the memo files' text reader: their lines joined
// without line ends, at most 255 characters.
#include <string>
#include <vector>

#include "engine/internal/hooks.h"
#include "parser/validate.h"
#include "tests/parser/expression_fixture.h"

namespace parser_tests {
namespace {

// A stand-in text reader that delivers fixed lines for block 7 and records
// the block asked for and the work area current while it reads.
struct FakeMemo {
  // Static because Assign and the lambdas it installs have no FakeMemo object to reach. What one
  // test leaves here is seen by the next unless SetUp resets it.
  static inline std::vector<std::string> lines;
  static inline int32_t block_asked = 0;
  static inline uint8_t area_while_reading = 0;
  static inline bool closed = false;

  struct Cursor {
    size_t next = 0;
  };

  static bool Assign(engine::WorkArea& area, engine::TextFile& file, int32_t* block) {
    block_asked = *block;
    area_while_reading = area.number;
    // The file keeps the caller's pointer, not a copy. read_line looks through it again on each
    // call, so the block number must outlive the reading.
    file.block = block;
    file.state = std::make_shared<Cursor>();
    file.open = [](engine::TextFile& f, engine::TextFileMode mode) {
      f.mode = mode;
      return true;
    };
    file.read_line = [](engine::TextFile& f, std::string& line) {
      auto& cursor = *static_cast<Cursor*>(f.state.get());
      // Two things end the reading: a block other than 7, or all lines delivered.
      if (*f.block != 7 || cursor.next >= lines.size()) return false;
      line = lines[cursor.next++];
      return true;
    };
    file.close = [](engine::TextFile& f) {
      f.mode = engine::TextFileMode::kClosed;
      closed = true;
      return true;
    };
    return true;
  }
};

class MemoValueTest : public ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    FakeMemo::lines = {"ab", "cd"};
    FakeMemo::block_asked = 0;
    FakeMemo::closed = false;
    // Set after the base set-up, so nothing done there can replace the fake.
    engine::Hooks().memo.AssignMemo = &FakeMemo::Assign;
  }
};

TEST_F(MemoValueTest, LinesAreJoinedWithoutLineEnds) {
  EXPECT_EQ(TypeAndValue("NOTES"), "M abcd");
  EXPECT_EQ(FakeMemo::block_asked, 7);
  EXPECT_TRUE(FakeMemo::closed);
}

TEST_F(MemoValueTest, TheTextIsCutTo255Characters) {
  // 200 + 300 characters already pass the limit: 255 - 200 leaves 55 of the b's, and the third
  // line adds nothing.
  FakeMemo::lines = {std::string(200, 'a'), std::string(300, 'b'), "c"};
  EXPECT_EQ(TypeAndValue("NOTES"), "M " + std::string(200, 'a') + std::string(55, 'b'));
}

TEST_F(MemoValueTest, ARecordWithoutMemoGivesTheEmptyText) {
  engine::GO(2);
  EXPECT_EQ(TypeAndValue("NOTES"), "M ");
  // SetUp also leaves 0 here, so this holds whether the reader was asked for block 0 or was not
  // asked at all.
  EXPECT_EQ(FakeMemo::block_asked, 0);  // block 0: nothing to read
}

TEST_F(MemoValueTest, AnAliasedMemoIsReadFromItsOwnWorkArea) {
  // Area 2 is selected while BOOKS is open in area 1. Reading the memo must hand area 1 to the
  // reader and still leave area 2 selected afterwards.
  engine::Select(2);
  EXPECT_EQ(TypeAndValue("BOOKS->NOTES"), "M abcd");
  EXPECT_EQ(FakeMemo::area_while_reading, 1);
  EXPECT_EQ(engine::CurrentArea(), 2);
}

TEST_F(MemoValueTest, WithoutATextReaderTheMemoIsEmpty) {
  engine::Hooks().memo.AssignMemo = nullptr;
  EXPECT_EQ(TypeAndValue("NOTES"), "M ");
}

TEST_F(MemoValueTest, ValidationCompilesAMemoWithoutAPoolAndRestoresTheSize) {
  EXPECT_EQ(parser::ValidateExpression("NOTES", parser::ExpressionUse::kKey), parser::kKeyOfWrongType);
  EXPECT_EQ(parser::MemoResultSize(), parser::kDefaultMemoResultSize);
  // MemoResultSize gives a reference to a shared setting. At 0 a memo result gets no room, hence
  // the pool size of 0 below.
  parser::MemoResultSize() = 0;
  parser::CompiledExpression* e = parser::AssignExpr("NOTES");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->pool_size, 0);
  parser::Evaluate(e);  // nothing to write into; nothing is written
  parser::FreeExpression(e);
  // The setting outlives this test, so the default has to be put back.
  parser::MemoResultSize() = parser::kDefaultMemoResultSize;
}

}  // namespace
}  // namespace parser_tests
