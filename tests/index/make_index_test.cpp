/*
 * Builds index files over small generated tables and checks the result in three ways: raw bytes at
 * fixed offsets, keys read back in tag order, and tag definitions read from the file. Tests put a
 * table together as text rows, open it and build tags, then read the closed result from disk. Two
 * wrappers around the ordinary key source let a test look at the disk while a build is still
 * running. The later fixture adds a second process that holds files open, to show when a build
 * replaces the index file, adds to it or refuses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/navigation.h"
#include "index/key_encoding.h"
#include "index/tag_definitions_read.h"
#include "tests/common/second_process.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

using MakeIndexTest = IndexTest;

// A row is given as one string without separators, so its parts must fill the widths exactly: 30
// for TITLE, 8 for PRICE, 8 for BORN and 1 for OK, 47 characters in a full row.
DbfBuilder BooksTable() {
  DbfBuilder table;
  table.Field("TITLE", 'C', 30).Field("PRICE", 'N', 8, 2).Field("BORN", 'D', 8).Field("OK", 'L', 1);
  return table;
}

// Cuts as well as pads: text longer than the width loses its end, so the fields that follow in the
// row stay in their columns.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Right-justifies the number, so -0.05 in 8 places with 2 decimals becomes three spaces and
// "-0.05". The width is a minimum: a value that needs more places comes out longer and would shift
// the rest of the row.
std::string NumberText(double value, int width, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

TEST_F(MakeIndexTest, NewFileWithoutTagsIs2048Bytes) {
  OpenTable(BooksTable());
  ASSERT_TRUE(Build({}));
  const auto bytes = ReadAllBytes(IndexPath());
  ASSERT_EQ(bytes.size(), 2048u);
  EXPECT_EQ(bytes[0], 2);
  // Building a string from a bare pointer stops at the first zero byte, so this comparison checks
  // the end of the name as well as its letters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4])), "T");
  EXPECT_EQ(bytes[28], 0);
}

TEST_F(MakeIndexTest, OneTagOverAnEmptyTable) {
  OpenTable(BooksTable());
  ASSERT_TRUE(Build({Tag("title", "TITLE")})) << support::TakeErrorDetail();
  const auto bytes = ReadAllBytes(IndexPath());
  // The 2048 bytes of a file without tags plus two blocks of 1024: the tag's root leaf and its
  // header. Page numbers count 512 bytes, so page 4 is offset 2048 and page 6 is offset 3072.
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(bytes[28], 1);
  EXPECT_EQ(U32At(bytes, 32), 6u);
  // Descriptor 1: tag header at page 6, name, links, marker 2, type C.
  const std::vector<uint8_t> descriptor = {6, 0, 0, 0, 'T', 'I', 'T', 'L', 'E', 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 2, 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Slice(bytes, 544, 32), descriptor);
  // Slot 0 of the descriptor table is no tag. Its byte 17 leads to the tag at the root of the name
  // tree, here tag 1, whose own descriptor starts 32 bytes later at 544.
  EXPECT_EQ(Slice(bytes, 512, 32)[17], 1);
  // Page 4: an empty leaf, all zeros.
  EXPECT_EQ(Slice(bytes, 2048, 1024), std::vector<uint8_t>(1024, 0));
  // Page 6: the tag header.
  const size_t tag = 3072;
  EXPECT_EQ(U32At(bytes, tag), 4u);
  EXPECT_EQ(bytes[tag + 8], 0x10);
  EXPECT_EQ(bytes[tag + 9], 'C');
  EXPECT_EQ(bytes[tag + 12], 30);
  EXPECT_EQ(bytes[tag + 14], 28);  // 1012 div 36
  EXPECT_EQ(bytes[tag + 16], 0);
  // An item is a 4-byte number and the key, rounded up to a multiple of 4: 4 + 30 = 34 gives 36.
  // The key limit at offset 14 follows from this length, so the two have to agree.
  EXPECT_EQ(bytes[tag + 18], 36);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[tag + 24])), "TITLE");
  EXPECT_EQ(bytes[tag + 245], 0);
  EXPECT_EQ(bytes[tag + 246], 0);
}

TEST_F(MakeIndexTest, LeafBytesOfASmallTag) {
  DbfBuilder table = BooksTable();
  table.Record(Padded("b", 30) + NumberText(123, 8, 2) + "20000101T");
  table.Record(Padded("a", 30) + NumberText(-0.05, 8, 2) + "        F", true);
  OpenTable(table);
  ASSERT_TRUE(Build({Tag("PRICE", "PRICE")})) << support::TakeErrorDetail();
  const auto bytes = ReadAllBytes(IndexPath());
  ASSERT_EQ(bytes.size(), 4096u);
  // Items start at offset 8 of the block and take 16 bytes here, 4 for the record number and 12
  // for a numeric key. That puts the record numbers at 8 and 24, the keys at 12 and 28, and the
  // place after the last item at 40.
  const auto leaf = Slice(bytes, 2048, 1024);
  EXPECT_EQ(U32At(leaf, 0), 2u);
  EXPECT_EQ(U32At(leaf, 8), 2u);  // the deleted record is indexed too, first
  const std::vector<uint8_t> minus_005 = {0x33, 0x85, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Slice(leaf, 12, 12), minus_005);
  EXPECT_EQ(U32At(leaf, 24), 1u);
  const std::vector<uint8_t> v123 = {0x37, 0x29, 0x12, 0x30, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Slice(leaf, 28, 12), v123);
  EXPECT_EQ(U32At(leaf, 40), 0u);  // a leaf: nothing after the last item
  // Offset 246 of the tag header is 1 once the tag holds keys; the tag over an empty table above
  // has 0 there.
  EXPECT_EQ(bytes[3072 + 246], 1);
}

// Records with varied values, built into C, N, D and descending tags deep
// enough to have several levels; each tag must hold every record once, in the
// order of its values and then of record numbers.
TEST_F(MakeIndexTest, TagsHoldEveryRecordInKeyOrder) {
  DbfBuilder table = BooksTable();
  std::vector<std::string> titles;
  std::vector<double> prices;
  std::vector<std::string> dates;
  const int count = 3000;
  for (int i = 0; i < count; ++i) {
    // Since 1009 is prime and does not divide 7919, the values jump about and come back after 1009
    // rows. Over 3000 rows each turns up two or three times, which gives the equal keys needed to
    // test the order by record number.
    const int mixed = (i * 7919) % 1009;
    titles.push_back(Padded((i % 3 == 0 ? "t" : "T") + std::to_string(mixed % 400), 30));
    // Prices run from -125.00 to 127.00 in steps of a quarter. Two decimals hold these exactly, so
    // comparing the doubles gives the same order as comparing the stored numbers.
    prices.push_back((mixed - 500) / 4.0);
    // The month stays within 01 to 09 and the day within 10 to 18, so the text has 8 characters
    // and is a real date. For i = 1, mixed is 856 and the date is 19160211. One row in fifty gets
    // a blank date instead.
    dates.push_back(i % 50 == 0 ? "        " : std::to_string(1900 + mixed % 120) + "0" + std::to_string(1 + i % 9) + "1" + std::to_string(i % 9));
    table.Record(titles.back() + NumberText(prices.back(), 8, 2) + dates.back() + "T", i % 10 == 0);
  }
  OpenTable(table);
  ASSERT_TRUE(Build({Tag("TITLE", "UPPER(TITLE)"), Tag("PRICE", "PRICE"), Tag("BORN", "BORN"),
                     Tag("DOWN", "TITLE", "", true)}))
      << support::TakeErrorDetail();

  std::vector<uint32_t> records(count);
  for (int i = 0; i < count; ++i) records[i] = static_cast<uint32_t>(i + 1);
  // The comparisons passed in look at values alone. Starting from ascending record numbers, the
  // stable sort leaves equal values in that order, which is the tie rule the tag must follow.
  auto expect_order = [&](uint8_t tag, auto less) {
    std::vector<uint32_t> expected = records;
    std::stable_sort(expected.begin(), expected.end(), less);
    std::vector<uint32_t> got;
    for (const TagEntry& entry : Keys(tag)) got.push_back(entry.record);
    EXPECT_EQ(got, expected) << "tag " << int(tag);
  };
  auto upper = [&](uint32_t r) { return platform::AnsiUpper(titles[r - 1]); };
  expect_order(1, [&](uint32_t a, uint32_t b) { return upper(a) < upper(b); });
  expect_order(2, [&](uint32_t a, uint32_t b) { return prices[a - 1] < prices[b - 1]; });
  auto date_value = [&](uint32_t r) { return dates[r - 1] == "        " ? std::string("99999999") : dates[r - 1]; };
  expect_order(3, [&](uint32_t a, uint32_t b) { return date_value(a) < date_value(b); });
  // Swapping a and b turns the order of the titles round but not that of ties: records with equal
  // titles are still expected with the lower number first, even in a descending tag.
  expect_order(4, [&](uint32_t a, uint32_t b) { return titles[b - 1] < titles[a - 1]; });

  // Several levels: the root of the title tag is a branch whose children are branches.
  mdx::OpenIndex index;
  ASSERT_TRUE(OpenIndex(index));
  mdx::Node root;
  // View counts tags from 0, whereas Keys above counts them from 1, so this is the tag that
  // expect_order checked as 1.
  const mdx::TagView view = index.View(0, 1);
  ASSERT_TRUE(index.file.ReadNode(view.root, root, view.context));
  mdx::Node child;
  // With 30-character keys a block takes at most 28 items, so 3000 records need at least 108
  // leaves. That is more than one branch can point to, hence a second level of branches under the
  // root.
  ASSERT_FALSE(root.IsLeaf(view.context.layout));
  ASSERT_TRUE(index.file.ReadNode(root.Pointer(view.context.layout, 0), child, view.context));
  EXPECT_FALSE(child.IsLeaf(view.context.layout));
}

TEST_F(MakeIndexTest, UniqueTagKeepsTheFirstRecordOfEachKey) {
  DbfBuilder table = BooksTable();
  for (const char* title : {"A", "B", "A", "B", "C"}) table.Record(Padded(title, 30) + NumberText(1, 8, 2));
  OpenTable(table);
  // The descending tag must also keep the lowest record number of a repeated key. A stands in
  // records 1 and 3 and B in 2 and 4, so it lists C, B, A as 5, 2, 1 and not as 5, 4, 3.
  ASSERT_TRUE(Build({Tag("U", "TITLE", "", false, true), Tag("UD", "TITLE", "", true, true)}));
  std::vector<uint32_t> ascending, descending;
  for (const TagEntry& entry : Keys(1)) ascending.push_back(entry.record);
  for (const TagEntry& entry : Keys(2)) descending.push_back(entry.record);
  EXPECT_EQ(ascending, (std::vector<uint32_t>{1, 2, 5}));
  EXPECT_EQ(descending, (std::vector<uint32_t>{5, 2, 1}));
  const auto bytes = ReadAllBytes(IndexPath());
  // The tag header's place depends on how many blocks were written before it, so it is looked up
  // through the first descriptor and its page number multiplied by 512.
  const uint32_t tag_page = U32At(bytes, 544);
  EXPECT_EQ(bytes[tag_page * 512 + 8], 0x50);
  EXPECT_EQ(bytes[tag_page * 512 + 23], 1);
}

TEST_F(MakeIndexTest, ForExpressionKeepsOnlyMatchingRecords) {
  DbfBuilder table = BooksTable();
  const char* flags = "TFTFF";
  // Titles fall from x5 to x1 as record numbers rise. Records 1 and 3 pass OK=T with the titles x5
  // and x3, so key order gives 3 before 1 and cannot be mistaken for record order.
  for (int i = 0; i < 5; ++i) {
    table.Record(Padded("x" + std::to_string(5 - i), 30) + NumberText(i, 8, 2) + "20000101" + flags[i]);
  }
  OpenTable(table);
  ASSERT_TRUE(Build({Tag("SOME", "TITLE", "OK=T"), Tag("NONE", "TITLE", "OK=Y")}));
  std::vector<uint32_t> some;
  for (const TagEntry& entry : Keys(1)) some.push_back(entry.record);
  EXPECT_EQ(some, (std::vector<uint32_t>{3, 1}));
  EXPECT_TRUE(Keys(2).empty());

  const auto bytes = ReadAllBytes(IndexPath());
  const size_t some_tag = U32At(bytes, 544) * 512;
  const size_t none_tag = U32At(bytes, 576) * 512;
  EXPECT_EQ(bytes[some_tag + 245], 1);
  EXPECT_EQ(bytes[some_tag + 246], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[some_tag + 762])), "OK=T");
  EXPECT_EQ(bytes[none_tag + 245], 1);
  // A FOR expression that lets nothing through leaves the same traces as an empty table: this byte
  // stays 0 and the root is a leaf of zeros, although the table has five records.
  EXPECT_EQ(bytes[none_tag + 246], 0);
  const uint32_t none_root = U32At(bytes, none_tag);
  EXPECT_EQ(Slice(bytes, none_root * 512, 1024), std::vector<uint8_t>(1024, 0));
}

TEST_F(MakeIndexTest, TagOfTheSameNameReplacesTheEarlierOne) {
  DbfBuilder table = BooksTable();
  table.Record(Padded("b", 30) + NumberText(2, 8, 2));
  table.Record(Padded("a", 30) + NumberText(1, 8, 2));
  OpenTable(table);
  ASSERT_TRUE(Build({Tag("NAME", "TITLE")}));
  // The second build starts a new file, so the tag of the first one adds nothing to the size.
  // Within the list, "name" replaces NAME whatever the case, and AB replaces ABC because ABC
  // begins with it. Two tags remain of four.
  ASSERT_TRUE(Build({Tag("NAME", "TITLE"), Tag("name", "PRICE"), Tag("ABC", "TITLE"), Tag("AB", "PRICE")}));
  const auto bytes = ReadAllBytes(IndexPath());
  EXPECT_EQ(bytes[28], 2);
  // The replaced tags' blocks stay in the file: a leaf and a tag header each.
  EXPECT_EQ(bytes.size(), 2048u + 4 * 2048);
  mdx::IndexTagDefs definitions;
  ASSERT_TRUE(mdx::ReadTagDefinitions(IndexPath(), definitions));
  ASSERT_EQ(definitions.size(), 2u);
  EXPECT_EQ(definitions[0].name, "NAME");
  EXPECT_EQ(definitions[0].key_expression, "PRICE");
  EXPECT_EQ(definitions[1].name, "AB");
  EXPECT_EQ(definitions[1].key_expression, "PRICE");
}

TEST_F(MakeIndexTest, FailedTagsAreReportedAndTheOthersStillBuilt) {
  DbfBuilder table = BooksTable();
  table.Record(Padded("a", 30) + NumberText(1, 8, 2));
  OpenTable(table);
  struct Case {
    mdx::IndexTagDef definition;
    uint16_t code;
    std::string detail;
  };
  // The third field is the whole error text expected. The last case has 5 + 216 = 221 characters,
  // one more than the longest expression accepted below.
  const std::vector<Case> cases = {
      {Tag("LOGIC", "OK"), 254, "Wrong parser return type [AddIndexTag()]"},
      {Tag("LONG", "TITLE:101"), 266, "Incorrect key length: Must be 1 to 100. [AddIndexTag()]"},
      {Tag("EMPTY", "TITLE:0"), 266, "Incorrect key length: Must be 1 to 100. [AddIndexTag()]"},
      {Tag("HUGE", "TITLE" + std::string(216, ' ')), 300, "Expression length exceeds 100 bytes [AddIndexTag()]"},
  };
  for (const Case& c : cases) {
    // The bad tag comes first, which shows that the build goes on after it. Build still returns
    // false, and the error left behind is that of the bad tag.
    EXPECT_FALSE(Build({c.definition, Tag("GOOD", "PRICE")})) << c.definition.name;
    ExpectError(c.code, c.detail);
    // The failed tag takes up no descriptor, so GOOD is tag 1. A count of 1 in every pass also
    // shows that tags of the previous pass are gone.
    EXPECT_EQ(Keys(1).size(), 1u);
    EXPECT_EQ(ReadAllBytes(IndexPath())[28], 1);
  }
  // 220 characters are allowed.
  support::ClearErrorCode();
  EXPECT_TRUE(Build({Tag("WIDE", "TITLE" + std::string(215, ' '))}));
}

// A key source that counts, now and then, the files in a folder.
class FolderWatchingKeys : public mdx::KeySource {
 public:
  // Owns the inner source and passes each call on to it, so the build gets the same keys as
  // without the wrapper. The counter belongs to the caller and must outlive this object.
  FolderWatchingKeys(std::unique_ptr<mdx::KeySource> inner, std::string folder, size_t* most_files)
      : inner_(std::move(inner)), folder_(std::move(folder)), most_files_(most_files) {}
  char KeyType() const override { return inner_->KeyType(); }
  uint16_t KeyLength(const engine::WorkArea& area) override { return inner_->KeyLength(area); }
  bool PassesFor(const engine::WorkArea& area) override { return inner_->PassesFor(area); }
  void MakeKey(const engine::WorkArea& area, uint16_t length, uint8_t* key) override {
    // Listing a folder is slow, so it is done for one record in a thousand. The temporary file
    // need not exist at every look, which is why the highest count is kept.
    if (area.current_record % 1000 == 0) {
      const auto files = std::distance(std::filesystem::directory_iterator(folder_), {});
      *most_files_ = std::max(*most_files_, static_cast<size_t>(files));
    }
    inner_->MakeKey(area, length, key);
  }

 private:
  std::unique_ptr<mdx::KeySource> inner_;
  std::string folder_;
  size_t* most_files_;
};

TEST_F(MakeIndexTest, LargeBuildSortsThroughATemporaryFileAndErasesIt) {
  DbfBuilder table;
  table.Field("CODE", 'C', 8);
  const int count = 20000;
  for (int i = 0; i < count; ++i) {
    char code[16];
    // Zero padding makes text order equal numeric order. As 10007 is prime, 20000 rows use each
    // code at most twice, so equal keys occur here too.
    std::snprintf(code, sizeof code, "%08d", (i * 7919) % 10007);
    table.Record(code);
  }
  OpenTable(table);

  size_t most_files = 0;
  const auto watching = [&](const mdx::IndexTagDef& definition, engine::WorkArea& area) {
    return std::unique_ptr<mdx::KeySource>(
        new FolderWatchingKeys(FieldKeySource::Make(area, definition), sort_folder_, &most_files));
  };
  // Calls MakeIndexWith directly because the wrapped key source has to be handed in.
  ASSERT_TRUE(mdx::MakeIndexWith({Tag("CODE", "CODE")}, "", watching)) << support::TakeErrorDetail();
  // A count of 0 would mean that the build never used the sort folder, and the test would then
  // prove nothing about erasing the file.
  EXPECT_EQ(most_files, 1u);
  std::vector<uint32_t> got;
  std::string previous;
  for (const TagEntry& entry : Keys(1)) {
    EXPECT_LE(previous, entry.key);
    previous = entry.key;
    got.push_back(entry.record);
  }
  EXPECT_EQ(got.size(), static_cast<size_t>(count));
  EXPECT_TRUE(SortFolderFiles().empty());
}

TEST_F(MakeIndexTest, ProgressRoutineIsCalledTheRegisteredNumberOfSteps) {
  for (const int records : {0, 7, 1000}) {
    DbfBuilder table;
    table.Field("CODE", 'C', 4);
    for (int i = 0; i < records; ++i) table.Record(std::to_string(i % 97));
    OpenTable(table);
    int calls = 0;
    mdx::SetIndexProgress([&] { ++calls; }, 100);
    ASSERT_TRUE(Build({Tag("A", "CODE"), Tag("B", "CODE", "CODE=5")}));
    // Two tags at 100 steps each make 200 calls, whatever the number of records. With 0 or 7
    // records there are fewer records than steps, and the missing calls must still be made; the
    // FOR tag gets its full share too.
    EXPECT_EQ(calls, 200) << records << " records";
    engine::CloseDbf();
  }
}

TEST_F(MakeIndexTest, IndexListLinesDescribeEveryTag) {
  OpenTable(BooksTable());
  ASSERT_TRUE(Build({Tag("TITLE", "UPPER(TITLE)"), Tag("PRICE", "PRICE", "OK=T", true, false),
                     Tag("BORN", "BORN", "", false, true)}));
  // A tag gives two lines: name, descending, unique and key expression, then the FOR expression,
  // which is an empty line when there is none.
  const std::vector<std::string> expected = {"TITLE,F,F,UPPER(TITLE)", "", "PRICE,T,F,PRICE", "OK=T",
                                             "BORN,F,T,BORN", ""};
  // An empty name stands for the index named after the table, so "t" finds the same file despite
  // its case. A name without a file gives an empty list, not an error line.
  EXPECT_EQ(mdx::ReadIndexList(""), expected);
  EXPECT_EQ(mdx::ReadIndexList("t"), expected);
  EXPECT_TRUE(mdx::ReadIndexList("OTHER").empty());
}

TEST_F(MakeIndexTest, SharedTableBuildsWhileNoOtherProgramHoldsTheFile) {
  DbfBuilder table = BooksTable();
  table.Record(Padded("a", 30) + NumberText(1, 8, 2));
  OpenTable(table, "");
  ASSERT_TRUE(Build({Tag("A", "TITLE")}));
  // Unlike the case below where another program holds the file, this build replaces the file
  // whole: tag A is gone afterwards and B is tag 1.
  ASSERT_TRUE(Build({Tag("B", "PRICE")}));
  EXPECT_FALSE(engine::CurrentWorkArea()->exclusive);
  mdx::IndexTagDefs definitions;
  ASSERT_TRUE(mdx::ReadTagDefinitions(IndexPath(), definitions));
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0].name, "B");
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// Another program keeping the old index file (and maybe the table) open.
class MakeIndexSharingTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    DbfBuilder table;
    table.Field("TITLE", 'C', 10);
    table.Record("b").Record("a");
    OpenTable(table, "");
    ASSERT_TRUE(Build({Tag("OLD", "TITLE")}));
    // The other program is forked while this one has nothing open, so that
    // it shares no open file with it.
    engine::CloseDbf();
  }

  void OpenShared() {
    engine::Use(table_path_);
    ASSERT_EQ(support::ErrorCode(), 0);
  }
};

// The file cannot be erased while the other program has it open: the new tag
// is added to it, beside the old one.
TEST_F(MakeIndexSharingTest, IndexFileHeldByAnotherProgramGetsTheNewTagAdded) {
  const std::string index = IndexPath();
  // The other process must start before OpenShared, as the fork would otherwise pass on this
  // program's open files. It holds the index until `other` goes out of scope at the end of the
  // test.
  SecondProcess other([&](platform::File& held) { return held.Open(index, platform::kModeShared); });
  ASSERT_EQ(other.SetupResult(), 0);
  OpenShared();
  ASSERT_TRUE(Build({Tag("NEW", "TITLE")})) << support::TakeErrorDetail();
  EXPECT_FALSE(engine::CurrentWorkArea()->exclusive);
  mdx::IndexTagDefs definitions;
  ASSERT_TRUE(mdx::ReadTagDefinitions(index, definitions));
  ASSERT_EQ(definitions.size(), 2u);
  EXPECT_EQ(definitions[0].name, "OLD");
  EXPECT_EQ(definitions[1].name, "NEW");
}

TEST_F(MakeIndexSharingTest, TableAndIndexHeldByAnotherProgramRefuseTheBuild) {
  const std::string index = IndexPath();
  const std::string table = table_path_;
  SecondProcess other([&](platform::File& held) {
    // Static, so that the table stays open in the other process after this function has returned;
    // `held` is the one file handed in from outside.
    static platform::File table_held;
    const int opened = table_held.Open(table, platform::kModeShared);
    return opened != 0 ? opened : held.Open(index, platform::kModeShared);
  });
  ASSERT_EQ(other.SetupResult(), 0);
  OpenShared();
  EXPECT_FALSE(Build({Tag("NEW", "TITLE")}));
  ExpectError(225, table_path_ + " MakeIndex(" + EnginePath(index) + ")");
  // The table stays open, shared, and readable.
  EXPECT_FALSE(engine::CurrentWorkArea()->exclusive);
  // Reading a record shows that the refused build left the work area usable, not merely marked as
  // open.
  engine::GO(1);
  EXPECT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  mdx::IndexTagDefs definitions;
  ASSERT_TRUE(mdx::ReadTagDefinitions(index, definitions));
  EXPECT_EQ(definitions[0].name, "OLD");
}

// A key source that runs `probe` when the build makes its first key: the old
// file is then held and the new one half written.
class ProbingKeys : public mdx::KeySource {
 public:
  ProbingKeys(std::unique_ptr<mdx::KeySource> inner, std::function<void()> probe)
      : inner_(std::move(inner)), probe_(std::move(probe)) {}
  char KeyType() const override { return inner_->KeyType(); }
  uint16_t KeyLength(const engine::WorkArea& area) override { return inner_->KeyLength(area); }
  bool PassesFor(const engine::WorkArea& area) override { return inner_->PassesFor(area); }
  void MakeKey(const engine::WorkArea& area, uint16_t length, uint8_t* key) override {
    // The exchange empties probe_ before the call, so the probe runs for the first key and not
    // again. The test comes first because calling an empty std::function throws.
    if (probe_) std::exchange(probe_, nullptr)();
    inner_->MakeKey(area, length, key);
  }

 private:
  std::unique_ptr<mdx::KeySource> inner_;
  std::function<void()> probe_;
};

// While the new file is built, no other program can open the old one (whose
// tags are about to be replaced) nor the new one; it finds the new file, with
// the new tags, once the build is done. So no program goes on working with an
// index file that is no longer the table's.
TEST_F(MakeIndexSharingTest, NoOtherProgramOpensTheOldOrTheNewFileWhileItIsReplaced) {
  const std::string index = IndexPath();
  const std::string replacement = temp_.File("T.MD$");
  // The open is tried in a child process because the question is what another program gets, not
  // what the building process itself may do.
  const auto open_result = [](const std::string& path) {
    return RunInChild([&] {
      platform::File other;
      return other.Open(path, platform::kModeShared);
    });
  };
  int old_meanwhile = -1;
  int new_meanwhile = -1;
  const auto probing = [&](const mdx::IndexTagDef& definition, engine::WorkArea& area) {
    return std::unique_ptr<mdx::KeySource>(new ProbingKeys(FieldKeySource::Make(area, definition), [&] {
      old_meanwhile = open_result(index);
      new_meanwhile = open_result(replacement);
    }));
  };
  OpenShared();
  ASSERT_TRUE(mdx::MakeIndexWith({Tag("NEW", "TITLE")}, "", probing)) << support::TakeErrorDetail();
  // The variables start at -1, so these lines also fail if the probe did not run. An open that
  // succeeds would give 0.
  EXPECT_EQ(old_meanwhile, 32);
  EXPECT_EQ(new_meanwhile, 32);
  // The replacement name is gone and the index path now leads to the new tag, so no half-finished
  // file is left beside the table.
  EXPECT_FALSE(std::filesystem::exists(replacement));
  EXPECT_EQ(RunInChild([&] {
              mdx::IndexTagDefs definitions;
              return mdx::ReadTagDefinitions(index, definitions) && definitions.size() == 1 &&
                             definitions[0].name == "NEW"
                         ? 0
                         : 1;
            }),
            0);
}

}  // namespace
}  // namespace testing_support
