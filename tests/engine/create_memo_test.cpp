// Empty memo files in the three layouts, and the memo file CreateDbf makes
// for a table with memo fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/create.h"
#include "engine/internal/memo_create.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

using engine::FieldEntry;
using testing_support::ReadAllBytes;
using Bytes = std::vector<unsigned char>;

// These tests call CreateEmptyMemoFile directly with a path in the temporary folder, a version
// byte, a block size and the routine name that error texts quote, then compare the whole file with
// bytes laid out by hand. The version byte picks the layout: 0x83 gives 513 bytes, 0xF5 gives 512,
// and 0x8B, 0x8C and 0x03 give the 24-byte header.
class CreateMemoTest : public testing_support::QuietEngineTest {};

// A dBASE IV header as a new memo file holds it: next free block 1, the name,
// the mark 0x0102 and the block size.
Bytes Dbase4Header(const std::string& name, uint16_t block_size) {
  // The zero fill also pads the name, which is copied without a length check, so callers pass it
  // already cut to at most eight characters.
  Bytes bytes(24, 0);
  bytes[0] = 1;
  std::copy(name.begin(), name.end(), bytes.begin() + 8);
  // Both numbers are stored low byte first: 0x0102 becomes 02 01, and a block size of 1024
  // (0x0400) becomes 00 04.
  bytes[18] = 0x02;
  bytes[19] = 0x01;
  bytes[20] = static_cast<unsigned char>(block_size & 0xFF);
  bytes[21] = static_cast<unsigned char>(block_size >> 8);
  return bytes;
}

TEST_F(CreateMemoTest, Dbase3LayoutIs513BytesEndingWithTheEndMark) {
  engine::CreateEmptyMemoFile(temp_.File("books"), 0x83, 512, "Test");
  ExpectNoError();
  // One 512-byte block, zero except for the next free block number, and then the end mark at index
  // 512. Comparing whole vectors checks the length as well.
  Bytes expected(513, 0);
  expected[0] = 1;
  expected[512] = 0x1A;
  EXPECT_EQ(ReadAllBytes(temp_.File("books.DBT")), expected);
}

TEST_F(CreateMemoTest, FoxProLayoutIs512BytesWithBigEndianNumbers) {
  struct Case {
    uint16_t block_size;
    uint8_t next_free;  // 511 div block size + 1
    uint8_t size_high, size_low;
  };
  // With block size 64, 511 div 64 is 7, plus 1 gives 8; with 1024 it is 0 plus 1. A block size of
  // 0 must be written as 512.
  for (const Case c : {Case{512, 1, 0x02, 0x00}, Case{64, 8, 0x00, 0x40}, Case{1, 0, 0x00, 0x01},
                       Case{1024, 1, 0x04, 0x00}, Case{0, 1, 0x02, 0x00}}) {
    SCOPED_TRACE(c.block_size);
    engine::CreateEmptyMemoFile(temp_.File("songs"), 0xF5, c.block_size, "Test");
    ExpectNoError();
    Bytes expected(512, 0);
    // For block size 1 the next free block is 511 + 1 = 512, which doesn't fit the one-byte
    // next_free, so the table's 0 is ignored and the second lowest byte is set instead.
    if (c.block_size == 1) {
      expected[2] = 0x02;  // 512 = 0x0200
    } else {
      expected[3] = c.next_free;
    }
    expected[6] = c.size_high;
    expected[7] = c.size_low;
    EXPECT_EQ(ReadAllBytes(temp_.File("songs.FPT")), expected);
  }
}

TEST_F(CreateMemoTest, Dbase4LayoutIs24BytesWithTheFilesName) {
  struct Case {
    uint8_t version;
    const char* path;
    uint16_t block_size;
    const char* file;
    const char* name_bytes;
    uint16_t written_block_size;
  };
  // DBT is added only where the path has no extension, so x.notes stays as it is. The stored name
  // stops at the dot and at eight characters, and block size 0 becomes 512.
  const Case cases[] = {
      {0x8B, "books", 512, "books.DBT", "books", 512},
      {0x8C, "Films.dbt", 1024, "Films.dbt", "Films", 1024},
      {0x03, "catalogue_of_music", 64, "catalogue_of_music.DBT", "catalogu", 64},
      {0x8B, "x.notes", 0, "x.notes", "x", 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::CreateEmptyMemoFile(temp_.File(c.path), c.version, c.block_size, "Test");
    ExpectNoError();
    EXPECT_EQ(ReadAllBytes(temp_.File(c.file)), Dbase4Header(c.name_bytes, c.written_block_size));
  }
}

TEST_F(CreateMemoTest, ExistingMemoFileIsReplaced) {
  // The old file is far longer than 24 bytes, so the comparison fails if old bytes are left behind
  // the new header.
  testing_support::WriteAllBytes(temp_.File("books.dbt"), Bytes(2048, 'x'));
  engine::CreateEmptyMemoFile(temp_.File("books.dbt"), 0x8B, 512, "Test");
  ExpectNoError();
  EXPECT_EQ(ReadAllBytes(temp_.File("books.dbt")), Dbase4Header("books", 512));
}

TEST_F(CreateMemoTest, FailuresNameThePathAndTheRoutine) {
  // The folder none does not exist. The expected text quotes the path with .DBT already added, and
  // the routine name is the one passed in.
  const std::string missing = temp_.File("none/books");
  engine::CreateEmptyMemoFile(missing, 0x8B, 512, "PackMemofile");
  ExpectError(3, "Cannot create memo file " + missing + ".DBT [PackMemofile]");

  const std::string held_path = temp_.File("held.fpt");
  testing_support::WriteAllBytes(held_path, Bytes(600, 'm'));
  testing_support::SecondProcess holder([&](platform::File& held) { return held.Open(held_path, platform::kModeShared); });
  // Without a confirmed hold the create below could succeed, and the test would prove nothing.
  ASSERT_EQ(holder.SetupResult(), 0);
  engine::CreateEmptyMemoFile(held_path, 0xF5, 64, "PackMemofile");
  ExpectError(32, "Cannot create memo file " + held_path + " [PackMemofile]");
  // The old bytes must survive, so the refusal has to come before the file is emptied.
  EXPECT_EQ(ReadAllBytes(held_path), Bytes(600, 'm'));
}

// Today is fixed at 2026-03-09 (testing_support::kTestToday).
using CreateDbfMemoTest = testing_support::TableTest;

TEST_F(CreateDbfMemoTest, MemoFieldGivesVersion8BAndAnEmptyDbase4MemoFile) {
  std::vector<FieldEntry> fields = {{"title", 'C', 20, 0}, {" notes", 'm', 0, 0}};
  engine::CreateDbf(temp_.File("Books.dbf"), fields);
  ExpectNoError();
  EXPECT_EQ(fields[1].name, "NOTES");
  EXPECT_EQ(fields[1].type, 'M');
  EXPECT_EQ(fields[1].length, 10);
  // The record starts with the one-byte deletion flag, so NOTES begins at 1 + 20 = 21.
  EXPECT_EQ(fields[1].offset, 21);
  const Bytes table = ReadAllBytes(temp_.File("Books.dbf"));
  // Prolog, two descriptors, terminator and end-of-file marker make 98 bytes. The record length
  // checked below is 1 + 20 + 10 = 31.
  ASSERT_EQ(table.size(), 32u + 64 + 2);
  EXPECT_EQ(table[0], 0x8B);
  EXPECT_EQ(table[10] | table[11] << 8, 31);
  EXPECT_EQ(table.back(), 0x1A);
  // The memo file takes the table's name, as written, with the extension DBT
  // in the case of the table's extension.
  EXPECT_EQ(ReadAllBytes(temp_.File("Books.dbt")), Dbase4Header("Books", 512));
}

TEST_F(CreateDbfMemoTest, EveryMemoTypeGivesAMemoFile) {
  for (const char type : {'M', 'b', 'G', 'p'}) {
    SCOPED_TRACE(type);
    // The name has no extension, so both files get theirs in upper case. One name per type keeps
    // each pass from meeting the files of the pass before.
    const std::string name = std::string("t_") + type;
    std::vector<FieldEntry> fields = {{"data", type, 10, 0}};
    engine::CreateDbf(temp_.File(name), fields);
    ExpectNoError();
    EXPECT_EQ(ReadAllBytes(temp_.File(name + ".DBF"))[0], 0x8B);
    EXPECT_EQ(ReadAllBytes(temp_.File(name + ".DBT")), Dbase4Header(name, 512));
  }
}

TEST_F(CreateDbfMemoTest, OldMemoFileIsReplacedWithTheTable) {
  testing_support::WriteAllBytes(temp_.File("books.dbt"), Bytes(1536, 'x'));
  std::vector<FieldEntry> fields = {{"notes", 'M', 10, 0}};
  engine::CreateDbf(temp_.File("books.dbf"), fields);
  ExpectNoError();
  EXPECT_EQ(ReadAllBytes(temp_.File("books.dbt")), Dbase4Header("books", 512));
}

TEST_F(CreateDbfMemoTest, MemoFileAnotherProgramHoldsIsLeftUntouched) {
  const std::string memo = temp_.File("books.dbt");
  testing_support::WriteAllBytes(memo, Bytes(1536, 'x'));
  testing_support::SecondProcess holder([&](platform::File& held) { return held.Open(memo, platform::kModeShared); });
  ASSERT_EQ(holder.SetupResult(), 0);
  std::vector<FieldEntry> fields = {{"notes", 'M', 10, 0}};
  engine::CreateDbf(temp_.File("books.dbf"), fields);
  // The text names the memo file and not the table, which shows that it was the memo step that
  // failed.
  ExpectError(32, "Cannot create memo file " + temp_.File("books.dbt") + " [CreateDbf()]");
  EXPECT_EQ(ReadAllBytes(memo), Bytes(1536, 'x'));
  // The table itself was written before; it stays.
  EXPECT_EQ(ReadAllBytes(temp_.File("books.dbf")).size(), 66u);
}

}  // namespace
