/*
 * Damages a sound index file byte by byte and checks that each kind of damage ends in the right
 * error. The fixture builds one good file and keeps its bytes. For each case a fresh copy is bent,
 * written back and opened; damage to the tag header or the file itself must stop the open, while
 * damage inside the tree must surface when the tag is walked or searched. Sound searches, a
 * missing file and the normalising of key expressions are covered as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

// A tag of three levels over 3000 records (28 keys per node), then bent in
// one place per case: opening, walking and searching must report the damage
// with its message and never read outside a node or go on forever.
class DamagedIndexTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    DbfBuilder table;
    table.Field("TITLE", 'C', 30);
    // 3001 is prime, so multiplying by 7919 gives 3000 different keys in scattered order. All have
    // the form K10nnnn, seven characters in a field of 30.
    for (int i = 0; i < 3000; ++i) table.Record("K" + std::to_string(100000 + (i * 7919) % 3001));
    OpenTable(table);
    ASSERT_TRUE(Build({Tag("TITLE", "TITLE")}));
    good_ = ReadAllBytes(IndexPath());
    // The entry at 544 holds a page number, which times 512 gives the byte offset of the tag
    // header. The first four bytes of that header are the root page.
    tag_ = U32At(good_, 544) * 512;
    root_ = U32At(good_, tag_);
  }

  // Writes the lowest byte first, the order the file uses. The four bytes from at onwards must lie
  // inside the vector.
  static void PutU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  }

  std::vector<unsigned char> good_;
  // A byte offset, whereas root_ is a page number. The cases therefore add to the tag directly but
  // multiply the root by 512.
  size_t tag_ = 0;
  uint32_t root_ = 0;
};

TEST_F(DamagedIndexTest, SoundFileWalksAndSeeks) {
  mdx::OpenIndex index;
  ASSERT_TRUE(OpenIndex(index));
  const mdx::TagView view = index.View(0, 1);
  std::string wanted = "K101500";
  // SeekKey gets a pointer without a length, so the text must be filled with blanks to the key
  // length of 30.
  wanted.resize(30, ' ');
  mdx::SeekResult found;
  ASSERT_TRUE(mdx::SeekKey(view, reinterpret_cast<const uint8_t*>(wanted.data()), &found));
  EXPECT_TRUE(found.found);
  uint32_t carrier = 0;
  // Repeats the formula of SetUp to find which record carries K101500. Records count from 1, hence
  // i + 1.
  for (uint32_t i = 0; i < 3000; ++i) {
    if (i * 7919 % 3001 == 1500) carrier = i + 1;
  }
  EXPECT_EQ(found.record, carrier);
  // Sorts after K101500 and before K101501, so the search ends between two keys: not found, but
  // not past the end either.
  std::string between = "K101500A";
  between.resize(30, ' ');
  ASSERT_TRUE(mdx::SeekKey(view, reinterpret_cast<const uint8_t*>(between.data()), &found));
  EXPECT_FALSE(found.found);
  EXPECT_FALSE(found.past_end);
  std::string above(30, 'Z');
  ASSERT_TRUE(mdx::SeekKey(view, reinterpret_cast<const uint8_t*>(above.data()), &found));
  EXPECT_TRUE(found.past_end);
  EXPECT_FALSE(found.found);
}

struct Damage {
  std::string name;
  // Changes the copy in place and may also shorten it. The tag is passed as a byte offset, the
  // root as a page number.
  std::function<void(std::vector<unsigned char>& bytes, size_t tag, uint32_t root)> bend;
  bool opens;  // the damage shows only when the tree is read
  uint16_t code;
  std::string detail;  // {I} stands for the index path, {R} for the root page
};

// {L} stands for the last page of a file of the given size: a file of 10240 bytes has pages 0 to
// 19, so it becomes 19. Each pass searches from the start again, so a replacement must not contain
// its own placeholder.
std::string Filled(std::string text, const std::string& path, uint32_t root, size_t size) {
  for (size_t at; (at = text.find("{L}")) != std::string::npos;) text.replace(at, 3, std::to_string(size / 512 - 1));
  for (size_t at; (at = text.find("{I}")) != std::string::npos;) text.replace(at, 3, path);
  for (size_t at; (at = text.find("{R}")) != std::string::npos;) text.replace(at, 3, std::to_string(root));
  return text;
}

TEST_F(DamagedIndexTest, DamageIsReportedNotFollowed) {
  const std::string tag_suffix = " [tag: TITLE]";
  const std::string corrupted = "Invalid dBASE key expression or corrupted index file {I}" + tag_suffix +
                                " [OpenIndex/Set_Index_To]";
  const std::string bad_length = "Incorrect key length: Must be 1 to 100. {I}" + tag_suffix + " [OpenIndex/Set_Index_To]";
  // In the root node the key count is in the first four bytes and the items start at byte 8, 36
  // bytes each with the child page first. A full node needs at least 8 + 28 * 36 = 1016 bytes,
  // more than one page, so a child on the last page runs past the end of the file.
  const std::vector<Damage> cases = {
      {"root pointer 0", [](auto& b, size_t t, uint32_t) { PutU32(b, t, 0); }, true, 254,
       "Invalid Node Number (0) in DBF Area 1, Order 1 {I}" + tag_suffix + " [GetNode]"},
      {"child past the end", [](auto& b, size_t, uint32_t r) { PutU32(b, r * 512 + 8, 99999); }, true, 254,
       "Invalid Node Number (99999) in DBF Area 1, Order 1 {I}" + tag_suffix + " [GetNode]"},
      {"child inside the header", [](auto& b, size_t, uint32_t r) { PutU32(b, r * 512 + 8, 2); }, true, 254,
       "Invalid Node Number (2) in DBF Area 1, Order 1 {I}" + tag_suffix + " [GetNode]"},
      {"child partly past the end",
       [](auto& b, size_t, uint32_t r) { PutU32(b, r * 512 + 8, static_cast<uint32_t>(b.size() / 512 - 1)); }, true,
       254, "Invalid Node Number ({L}) in DBF Area 1, Order 1 {I}" + tag_suffix + " [GetNode]"},
      {"key count over what fits", [](auto& b, size_t, uint32_t r) { PutU32(b, r * 512, 29); }, true, 222,
       "Node at page {R} holds 29 keys, at most 28 fit: {I}" + tag_suffix + " [GetNode]"},
      {"huge key count", [](auto& b, size_t, uint32_t r) { PutU32(b, r * 512, 0xFFFFFFFF); }, true, 222,
       "Node at page {R} holds 4294967295 keys, at most 28 fit: {I}" + tag_suffix + " [GetNode]"},
      {"loop of pages", [](auto& b, size_t, uint32_t r) { PutU32(b, r * 512 + 8, r); }, true, 222,
       "Loop of pages at page {R}: {I}" + tag_suffix + " [GetNode]"},
      {"rightmost loop", [](auto& b, size_t, uint32_t r) {
         // The rightmost pointer follows the last item, so its place depends on the count. With 3
         // items it would be at 8 + 3 * 36 = 116.
         const uint32_t count = U32At(b, r * 512);
         PutU32(b, r * 512 + 8 + count * 36, r);
       }, true, 222, "Loop of pages at page {R}: {I}" + tag_suffix + " [GetNode]"},
      {"tag header past the end", [](auto& b, size_t, uint32_t) { PutU32(b, 544, 100000); }, false, 222, corrupted},
      {"key length over 100", [](auto& b, size_t t, uint32_t) { b[t + 12] = 101; }, false, 266, bad_length},
      {"key length 0", [](auto& b, size_t t, uint32_t) { b[t + 12] = 0; }, false, 266, bad_length},
      {"key length unlike the expression's", [](auto& b, size_t t, uint32_t) { b[t + 12] = 29; }, false, 266,
       bad_length},
      {"more keys per node than fit", [](auto& b, size_t t, uint32_t) { b[t + 14] = 29; }, false, 222, corrupted},
      {"item shorter than the key", [](auto& b, size_t t, uint32_t) { b[t + 18] = 32; }, false, 222, corrupted},
      {"empty key expression", [](auto& b, size_t t, uint32_t) { b[t + 24] = 0; }, false, 222, corrupted},
      {"key expression that does not compile", [](auto& b, size_t t, uint32_t) { std::memcpy(&b[t + 24], "NOSUCH", 6); },
       false, 222, corrupted},
      {"FOR expression that does not compile",
       [](auto& b, size_t t, uint32_t) {
         // The byte at 245 is set together with the text, and copying 7 bytes brings the closing
         // zero of the literal along.
         b[t + 245] = 1;
         std::memcpy(&b[t + 762], "NOSUCH", 7);
       },
       false, 222, corrupted},
      {"48 tags", [](auto& b, size_t, uint32_t) { b[28] = 48; }, false, 222,
       "Invalid dBASE key expression or corrupted index file {I} [OpenIndex/Set_Index_To]"},
      {"shorter than 3072 bytes", [](auto& b, size_t, uint32_t) { b.resize(3071); }, false, 222,
       "Unable to open index: {I} [OpenIndex/Set_Index_To]"},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    // Every case starts from the good bytes, so damage does not add up.
    std::vector<unsigned char> bytes = good_;
    damage.bend(bytes, tag_, root_);
    WriteAllBytes(IndexPath(), bytes);
    mdx::OpenIndex index;
    const bool opened = OpenIndex(index);
    // The streamed part is evaluated only when the assertion fails. Otherwise it would take the
    // detail away before ExpectError compares it below.
    ASSERT_EQ(opened, damage.opens) << support::TakeErrorDetail();
    if (opened) {
      const mdx::TagView view = index.View(0, 1);
      // The visitor accepts every key, so nothing but the damage can end the walk early.
      EXPECT_FALSE(mdx::WalkTag(view, [](const uint8_t*, uint32_t) { return true; }));
      ExpectError(damage.code, Filled(damage.detail, IndexPath(), root_, good_.size()));
      // A search below every key takes the first items down, one above every
      // key the rightmost pointers: one of them meets the damage.
      mdx::SeekResult result;
      const std::string low(30, 'A');
      const std::string high(30, 'Z');
      // Both results are stored first, because joining the calls with && would skip the second
      // search whenever the first one fails.
      const bool low_sought = mdx::SeekKey(view, reinterpret_cast<const uint8_t*>(low.data()), &result);
      const bool high_sought = mdx::SeekKey(view, reinterpret_cast<const uint8_t*>(high.data()), &result);
      EXPECT_FALSE(low_sought && high_sought);
      // The failed search leaves its code and detail behind, and the next case must start without
      // them.
      support::ClearErrorCode();
      support::TakeErrorDetail();
    } else {
      ExpectError(damage.code, Filled(damage.detail, IndexPath(), root_, good_.size()));
      // A refused open must not keep the file open, and the next case writes to the same path
      // again.
      EXPECT_FALSE(index.file.IsOpen());
    }
  }
}

TEST_F(DamagedIndexTest, MissingFile) {
  mdx::OpenIndex index;
  EXPECT_FALSE(mdx::OpenIndexFile(temp_.File("NONE.MDX"), platform::kModeReadOnlyShared, *engine::CurrentWorkArea(),
                                  FieldKeys(), index));
  // A missing file gives code 2, while a file that is too short gives 222 with the same text.
  ExpectError(2, "Unable to open index: " + temp_.File("NONE.MDX") + " [OpenIndex/Set_Index_To]");
}

TEST(ExpressionNormalisingTest, UpperCaseAndNoBlanksOutsideQuotes) {
  // Single quotes become double ones, but the text between quotes keeps its case and its blanks.
  // The apostrophe within c'd is left as it is.
  EXPECT_EQ(mdx::NormaliseExpression("upper( title ) + 'a b' + \"c'd\""), "UPPER(TITLE)+\"a b\"+\"c'd\"");
  EXPECT_EQ(mdx::NormaliseExpression("  "), "");
  // A blank that keeps a dotted operator apart from a name stays, one only.
  EXPECT_EQ(mdx::NormaliseExpression("ok  .and.  price < 100 .or. .not. x"), "OK .AND. PRICE<100 .OR. .NOT. X");
  // A bracket already separates the operator from the name, so the blanks beside it are dropped.
  EXPECT_EQ(mdx::NormaliseExpression("(a) .and. (b)"), "(A).AND.(B)");
}

}  // namespace
}  // namespace testing_support
