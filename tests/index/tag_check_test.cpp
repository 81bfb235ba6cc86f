/*
 * Verifies that the tag checker accepts a correctly built index and names exactly what is wrong in
 * a damaged one. SetUp builds three tags and closes the table, so a test can edit the index or
 * table bytes on disk directly. CheckAll then reopens both and returns one result per tag, in tag
 * order. Faults are of three kinds: entries out of order, records missing from the tag, and
 * records that should not be in it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "index/tag_check.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

// Tags over 200 records (10-character keys, 72 per node), checked as built
// and after one fault is put into the index or the table.
class TagCheckTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    table_ = DbfBuilder();
    table_.Field("NAME", 'C', 10).Field("KIND", 'C', 1);
    for (int i = 0; i < 200; ++i) {
      // 37 and 150 share no factor, so the first 150 records get different names and the last 50
      // repeat the first 50: record 1 and record 151 are both N0.
      std::string name = "N" + std::to_string((i * 37) % 150);
      name.resize(10, ' ');
      // Every fourth record is an X, 50 in all. Some records are marked deleted, yet they are
      // still expected in the index.
      table_.Record(name + (i % 4 == 0 ? "X" : "Y"), i % 9 == 0);
    }
    OpenTable(table_);
    ASSERT_TRUE(Build({Tag("NAME", "NAME"), Tag("ONCE", "NAME", "", false, true), Tag("XS", "NAME", "KIND=X")}));
    engine::CloseDbf();
  }

  // Reopens the table and checks every tag.
  std::vector<mdx::TagCheck> CheckAll() {
    engine::Use(table_path_ + " exclusive");
    mdx::OpenIndex index;
    std::vector<mdx::TagCheck> checks;
    if (!OpenIndex(index)) {
      ADD_FAILURE() << support::TakeErrorDetail();
      return checks;
    }
    for (size_t tag = 0; tag < index.tags.size(); ++tag) {
      checks.emplace_back();
      EXPECT_TRUE(mdx::CheckTag(index, tag, 1, *engine::CurrentWorkArea(), &checks.back()))
          << support::TakeErrorDetail();
    }
    engine::CloseDbf();
    return checks;
  }

  // The first leaf of tag n (from 1): its page's offset in the file.
  size_t FirstLeaf(const std::vector<unsigned char>& bytes, int n) {
    // Tag entries are 32 bytes each, the first at 544, and begin with the block number of the
    // tag's header; blocks are 512 bytes.
    const size_t tag = U32At(bytes, 512 + 32 * n) * 512;
    // The tag header begins with the block of its root node. A node holds its item count, then
    // from offset 8 items of 16 bytes: a 4-byte number, the 10-byte key and 2 bytes of padding.
    // Inner nodes have a child number after their last item, where a leaf has 0, so the loop
    // follows first children down until it finds 0.
    size_t node = U32At(bytes, tag) * 512;
    while (U32At(bytes, node + 8 + U32At(bytes, node) * 16) != 0) node = U32At(bytes, node + 8) * 512;
    return node;
  }

  // Kept after SetUp so that a test can add records and write the table out again.
  DbfBuilder table_;
};

TEST_F(TagCheckTest, BuiltTagsAreSound) {
  const std::vector<mdx::TagCheck> checks = CheckAll();
  ASSERT_EQ(checks.size(), 3u);
  // All 200 records, the 150 different names, and the 50 records of kind X.
  EXPECT_EQ(checks[0].keys, 200u);
  EXPECT_EQ(checks[1].keys, 150u);
  EXPECT_EQ(checks[2].keys, 50u);
  for (const mdx::TagCheck& check : checks) {
    EXPECT_TRUE(check.Sound());
    EXPECT_EQ(check.keys, check.expected);
    EXPECT_TRUE(check.faults.empty());
  }
}

// One way to damage the index, with the counts the checker must then report.
struct Fault {
  std::string name;
  int tag;  // from 1
  std::function<void(std::vector<unsigned char>& index, size_t first_leaf)> bend_index;
  uint32_t out_of_order, missing, surplus;
};

TEST_F(TagCheckTest, FaultsAreCountedAndNamed) {
  const std::vector<Fault> cases = {
      {"two items swapped", 1,
       [](auto& b, size_t leaf) {
         // Exchanges the first two 16-byte items whole. Both are N0, so record 151 now precedes
         // record 1: one entry out of order, nothing lost or added.
         std::vector<unsigned char> first(b.begin() + leaf + 8, b.begin() + leaf + 24);
         std::copy(b.begin() + leaf + 24, b.begin() + leaf + 40, b.begin() + leaf + 8);
         std::copy(first.begin(), first.end(), b.begin() + leaf + 24);
       },
       1, 0, 0},
      // Record 1 and record 151 share the first key: 201 now comes before 151.
      {"record number changed", 1, [](auto& b, size_t leaf) { b[leaf + 8] = 201; }, 1, 1, 1},
      {"a key repeated in a unique tag", 2,
       [](auto& b, size_t leaf) { std::copy(b.begin() + leaf + 12, b.begin() + leaf + 24, b.begin() + leaf + 28); },
       1, 1, 1},
  };
  const std::vector<unsigned char> good = ReadAllBytes(IndexPath());
  for (const Fault& fault : cases) {
    SCOPED_TRACE(fault.name);
    // Each case starts from the good bytes, so faults do not add up from one case to the next.
    std::vector<unsigned char> bytes = good;
    fault.bend_index(bytes, FirstLeaf(bytes, fault.tag));
    WriteAllBytes(IndexPath(), bytes);
    const mdx::TagCheck check = CheckAll()[fault.tag - 1];
    EXPECT_EQ(check.out_of_order, fault.out_of_order);
    EXPECT_EQ(check.missing, fault.missing);
    EXPECT_EQ(check.surplus, fault.surplus);
    EXPECT_EQ(check.faults.size(), fault.out_of_order + fault.missing + fault.surplus);
    EXPECT_FALSE(check.Sound());
  }
}

TEST_F(TagCheckTest, FaultLinesNameTheRecords) {
  std::vector<unsigned char> bytes = ReadAllBytes(IndexPath());
  const size_t leaf = FirstLeaf(bytes, 1);
  const uint32_t record = U32At(bytes, leaf + 8);
  bytes[leaf + 8] = 250;
  // Record numbers are stored low byte first, so clearing the second byte makes the number exactly
  // 250.
  bytes[leaf + 9] = 0;
  WriteAllBytes(IndexPath(), bytes);
  const mdx::TagCheck check = CheckAll()[0];
  // Record 1 carries the lowest key; entries of equal keys go by record number.
  ASSERT_EQ(record, 1u);
  // The order fault is pinned on the later entry of the pair: 250 stands first, then 151 with the
  // same key.
  EXPECT_EQ(check.faults, (std::vector<std::string>{"entry 2 (record 151) is out of order", "record 1 is missing",
                                                    "record 250 is not expected"}));
}

TEST_F(TagCheckTest, RecordsAddedOrChangedAfterTheBuildAreFound) {
  // One more record, and record 1 (which passed KIND=X) changed to fail it.
  table_.Record("N999      X");
  std::vector<unsigned char> bytes = table_.Bytes();
  const size_t first_record = table_.LaidOutHeaderLength();
  // A record is the deletion mark, ten bytes of NAME and then KIND, which puts KIND at offset 11.
  bytes[first_record + 11] = 'Y';
  WriteAllBytes(table_path_, bytes);
  const std::vector<mdx::TagCheck> checks = CheckAll();
  EXPECT_EQ(checks[0].missing, 1u);
  EXPECT_EQ(checks[0].faults, (std::vector<std::string>{"record 201 is missing"}));
  EXPECT_EQ(checks[2].missing, 1u);
  EXPECT_EQ(checks[2].surplus, 1u);
  // Lines about records go by record number, not by kind of fault, so the surplus record 1
  // precedes the missing 201.
  EXPECT_EQ(checks[2].faults, (std::vector<std::string>{"record 1 is not expected", "record 201 is missing"}));
}

}  // namespace
}  // namespace testing_support
