// Tags kept in step with appends and changes made through the engine: node
// and root splits, entries moving, unique and FOR tags, the tree shrinking
// as entries leave, and every tag still exactly what a rebuild gives.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "index/mdx_layout.h"
#include "tests/index/open_index_fixture.h"

namespace testing_support {
namespace {

using Records = std::vector<uint32_t>;

class IndexMaintenanceTest : public OpenIndexTest {
 protected:
  void OpenEmpty(const mdx::IndexTagDefs& definitions) {
    OpenTable(PeopleTable());
    BuildAndOpen(definitions);
  }

  static std::string Name(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "N%05d", i);
    return text;
  }

  uint32_t RootPage(uint8_t tag) const {
    return mdx::CurrentIndex()->index.tags[tag - 1].header.RootPage();
  }
  uint64_t IndexSize() const { return ReadAllBytes(IndexPath()).size(); }
};

// A C key of 100 bytes gives items of 104 bytes: 9 keys per node.
constexpr uint16_t kKeysPerNode = 1012 / 104;

TEST_F(IndexMaintenanceTest, OneMoreThanANodeHoldsSplitsTheRootLeaf) {
  OpenEmpty({Tag("WIDE", "NAME:100")});
  for (int i = 0; i < kKeysPerNode; ++i) AppendRow({Name(i), "1"});
  const uint32_t root = RootPage(1);
  const uint64_t size = IndexSize();
  AppendRow({Name(kKeysPerNode), "1"});
  // A new right leaf and a new root, appended in that order.
  EXPECT_EQ(IndexSize(), size + 2 * mdx::kBlockSize);
  EXPECT_EQ(RootPage(1), size / mdx::kPageSize + 2);
  EXPECT_NE(RootPage(1), root);
  const auto bytes = ReadAllBytes(IndexPath());
  EXPECT_EQ(U32At(bytes, 32), RootPage(1) + 1);  // the page counter
  const size_t root_at = RootPage(1) * mdx::kPageSize;
  EXPECT_EQ(U32At(bytes, root_at), 1u);                    // one item
  EXPECT_EQ(U32At(bytes, root_at + 8), root);              // the lower half stays where the root was
  EXPECT_EQ(U32At(bytes, root_at + 8 + 104), size / mdx::kPageSize);  // the upper half is the new leaf
  Records expected;
  for (uint32_t r = 1; r <= kKeysPerNode + 1u; ++r) expected.push_back(r);
  EXPECT_EQ(TagRecords(1), expected);
  ExpectTagsSound();
}

TEST_F(IndexMaintenanceTest, ManyAppendsInAnyOrderGrowSeveralLevels) {
  OpenEmpty({Tag("WIDE", "NAME:100"), Tag("DOWN", "NAME", "", true), Tag("AGE", "AGE")});
  for (int i = 0; i < 400; ++i) AppendRow({Name((i * 7919) % 400), std::to_string(i % 13)});
  ExpectTagsSound();
  std::vector<int32_t> down = WalkDown();
  ASSERT_EQ(down.size(), 400u);
  std::string previous;
  for (const int32_t r : down) {
    engine::GO(r);
    const std::string name = engine::FieldText(1);
    EXPECT_LT(previous, name);
    previous = name;
  }
}

TEST_F(IndexMaintenanceTest, KeyMovingFromFirstToLastIsDeletedAndReinserted) {
  OpenEmpty({Tag("NAME", "NAME"), Tag("AGE", "AGE")});
  for (const char* name : {"B", "C", "D", "A"}) AppendRow({name, "5"});
  EXPECT_EQ(TagRecords(1), (Records{4, 1, 2, 3}));
  ReplaceRow(4, {"Z", "5"});
  EXPECT_EQ(TagRecords(1), (Records{1, 2, 3, 4}));
  EXPECT_EQ(TagRecords(2), (Records{1, 2, 3, 4}));
  ExpectTagsSound();
  // The record's place in the walk follows its key.
  engine::GO(4);
  engine::Skip(-1);
  EXPECT_EQ(engine::RecNo(), 3);
}

TEST_F(IndexMaintenanceTest, UnchangedKeysWriteNothing) {
  OpenEmpty({Tag("NAME", "NAME"), Tag("AGE", "AGE")});
  for (const char* name : {"B", "C", "A"}) AppendRow({name, "5"});
  const auto before = ReadAllBytes(IndexPath());
  ReplaceRow(2, {"C", "5", "", "X"});  // only a field no tag uses
  EXPECT_EQ(ReadAllBytes(IndexPath()), before);
}

TEST_F(IndexMaintenanceTest, UniqueTagHoldsTheLowestRecordOfEachKey) {
  OpenEmpty({Tag("NAME", "NAME", "", false, true)});
  AppendRow({"SAME"});
  AppendRow({"SAME"});  // left out
  EXPECT_EQ(TagRecords(1), (Records{1}));
  ReplaceRow(2, {"OTHER"});  // a key of its own now
  EXPECT_EQ(TagRecords(1), (Records{2, 1}));
  ReplaceRow(2, {"SAME"});  // the key is held by record 1 again
  EXPECT_EQ(TagRecords(1), (Records{1}));
  // When record 1 gives the key up, record 2 takes it, as a rebuild would.
  ReplaceRow(1, {"FIRST"});
  EXPECT_EQ(TagRecords(1), (Records{1, 2}));
  ExpectTagsSound();
  // A lower record taking a key held by a higher one takes its entry.
  ReplaceRow(1, {"SAME"});
  EXPECT_EQ(TagRecords(1), (Records{1}));
  ExpectTagsSound();
}

TEST_F(IndexMaintenanceTest, ForTagGainsAndLosesRecords) {
  OpenEmpty({Tag("KINDA", "NAME", "KIND=A")});
  AppendRow({"X", "1", "", "B"});
  EXPECT_EQ(TagRecords(1), Records{});
  EXPECT_FALSE(mdx::CurrentIndex()->index.tags[0].header.ForMatched());
  AppendRow({"Y", "1", "", "A"});
  EXPECT_EQ(TagRecords(1), (Records{2}));
  EXPECT_TRUE(mdx::CurrentIndex()->index.tags[0].header.ForMatched());
  // Record 1 starts to pass with its key unchanged: it gets its entry.
  ReplaceRow(1, {"X", "1", "", "A"});
  EXPECT_EQ(TagRecords(1), (Records{1, 2}));
  ReplaceRow(2, {"Y", "1", "", "C"});
  EXPECT_EQ(TagRecords(1), (Records{1}));
  ExpectTagsSound();
}

TEST_F(IndexMaintenanceTest, RemovingTheOnlyKeyLeavesAnEmptyRootLeaf) {
  OpenEmpty({Tag("KINDA", "NAME", "KIND=A")});
  AppendRow({"X", "1", "", "A"});
  const uint32_t root = RootPage(1);
  ReplaceRow(1, {"X", "1", "", "B"});
  EXPECT_EQ(RootPage(1), root);
  const auto bytes = ReadAllBytes(IndexPath());
  EXPECT_EQ(Slice(bytes, root * mdx::kPageSize, mdx::kBlockSize), std::vector<uint8_t>(mdx::kBlockSize, 0));
  const uint32_t tag_header = U32At(bytes, 544);
  EXPECT_EQ(bytes[tag_header * mdx::kPageSize + 246], 0);  // no record passes any more
  engine::GoTop();
  EXPECT_TRUE(engine::dEOF());
  ExpectTagsSound();
}

TEST_F(IndexMaintenanceTest, TreeShrinksAsEntriesLeaveAndGrowsAgain) {
  OpenEmpty({Tag("WIDE", "NAME:100", "KIND=A"), Tag("AGE", "AGE")});
  constexpr int kRows = 200;
  for (int i = 0; i < kRows; ++i) AppendRow({Name(i), std::to_string(i), "", "A"});
  const uint32_t tall_root = RootPage(1);
  // Out of the FOR tag, from both ends towards the middle, checking as we go.
  for (int i = 0; i < kRows / 2; ++i) {
    ReplaceRow(i + 1, {Name(i), std::to_string(i), "", "B"});
    ReplaceRow(kRows - i, {Name(kRows - 1 - i), std::to_string(kRows - 1 - i), "", "B"});
    if (i % 25 == 0) ExpectTagsSound();
  }
  EXPECT_EQ(TagRecords(1), Records{});
  EXPECT_NE(RootPage(1), tall_root);  // levels were dropped on the way
  mdx::Set_Order_To(1);
  engine::GoTop();
  EXPECT_TRUE(engine::dEOF());
  for (int i = 0; i < kRows; i += 3) ReplaceRow(i + 1, {Name(i), std::to_string(i), "", "A"});
  ExpectTagsSound();
  EXPECT_EQ(WalkDown().size(), static_cast<size_t>((kRows + 2) / 3));
}

TEST_F(IndexMaintenanceTest, EqualKeysStayInRecordOrder) {
  OpenEmpty({Tag("AGE", "AGE")});
  for (int i = 0; i < 60; ++i) AppendRow({Name(i), std::to_string(i % 2)});
  // Records move between the two keys, landing among their equals.
  for (int r = 1; r <= 60; r += 7) ReplaceRow(r, {Name(r), std::to_string(r % 2)});
  ExpectTagsSound();
}

// Runs `body` in a child process whose files may not grow beyond `limit`
// bytes (writes past it fail instead of killing it); its exit code.
template <typename Body>
int WithFileSizeLimit(uint64_t limit, Body body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(IndexMaintenanceTest, InsertionThatCannotGrowTheFileLeavesEveryTagAsItWas) {
  // Tag 1 has room for one more key; tag 2's root leaf is full, so the
  // record's key needs two new blocks there, which the file cannot take.
  OpenEmpty({Tag("NAME", "NAME"), Tag("WIDE", "NAME:100")});
  for (int i = 0; i < kKeysPerNode; ++i) AppendRow({Name(i * 2), "1"});
  const uint64_t size = IndexSize();
  const int code = WithFileSizeLimit(size, [&] {
    support::AutoReportOff quiet;
    engine::SetFieldText(1, Name(1));
    engine::Append();
    return support::ErrorCode() != 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0) << "the append should have failed";
  // The child's work area is gone; what it left in the files is read here.
  EXPECT_EQ(IndexSize(), size);
  engine::CloseDbf();
  engine::Use(table_path_ + " exclusive");
  ASSERT_TRUE(mdx::SetIndexTo(""));
  Records expected;
  for (uint32_t r = 1; r <= kKeysPerNode; ++r) expected.push_back(r);
  EXPECT_EQ(TagRecords(1), expected);  // the key inserted in tag 1 was taken out again
  EXPECT_EQ(TagRecords(2), expected);
  // The record left the table with its keys, so table and tags still agree.
  EXPECT_EQ(engine::RecCount(), static_cast<int32_t>(kKeysPerNode));
  ExpectTagsSound();
}

TEST_F(IndexMaintenanceTest, ChangeThatCannotGrowTheFileKeepsTheOldEntry) {
  // Fourteen keys: a lower leaf of five and a full upper leaf of nine. Record
  // 1 leaves the lower leaf for the upper one, which would have to split.
  OpenEmpty({Tag("WIDE", "NAME:100")});
  constexpr uint32_t kRows = 14;
  for (uint32_t i = 0; i < kRows; ++i) AppendRow({Name(static_cast<int>(i) * 2), "1"});
  const uint64_t size = IndexSize();
  const int code = WithFileSizeLimit(size, [&] {
    support::AutoReportOff quiet;
    engine::GO(1);
    engine::SetFieldText(1, Name(99));
    engine::Replace();
    return support::ErrorCode() != 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0) << "the change should have failed";
  EXPECT_EQ(IndexSize(), size);
  engine::CloseDbf();
  engine::Use(table_path_ + " exclusive");
  ASSERT_TRUE(mdx::SetIndexTo(""));
  // Record 1 left its place and went back when its new key could not go in:
  // its old entry is there, once.
  Records expected;
  for (uint32_t r = 1; r <= kRows; ++r) expected.push_back(r);
  EXPECT_EQ(TagRecords(1), expected);
  // The stored record went back as well, so table and tag still agree.
  engine::GO(1);
  std::string name = engine::FieldText(1);
  name.erase(name.find_last_not_of(' ') + 1);
  EXPECT_EQ(name, Name(0));
  ExpectTagsSound();
}

}  // namespace
}  // namespace testing_support
