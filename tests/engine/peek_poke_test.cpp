// Raw field access straight in the table file: Peek and Poke.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/internal/locks.h"
#include "engine/internal/peek_poke.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::ReadAllBytes;

// The three fields start at offsets 1, 11 and 21 of a 25-byte record, the deletion flag being byte
// 0. Record 2 is deleted and record 3 holds a letter outside ASCII, so the flag and the missing
// translation can both be seen.
class PeekPokeTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    support::Settings().AnsiTables = true;
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 10).Field("CODE", 'C', 10).Field("N", 'N', 4);
    builder.Record("Smith     1234567890  42");
    builder.Record("Jones     abcdefghij   7", true);
    builder.Record("M\x84ller    0000000000   1");  // 0x84 is a-umlaut in code page 850
    WriteTable("people.dbf", builder);
  }

  // The file's bytes of field `offset`..`offset + length` of record r.
  std::string FileBytes(int32_t r, size_t offset, size_t length) const {
    return StoredRecord(r).substr(offset, length);
  }
};

TEST_F(PeekPokeTest, PeekReturnsTheStoredBytesOfAField) {
  OpenTable();
  EXPECT_EQ(engine::Peek(1, 1), "Smith     ");
  EXPECT_EQ(engine::Peek(2, 2), "abcdefghij");
  // Numbers come back with their leading blanks, as text of the field's full width.
  EXPECT_EQ(engine::Peek(3, 1), "  42");
  ExpectNoError();
}

TEST_F(PeekPokeTest, FieldZeroIsTheDeletionFlag) {
  OpenTable();
  EXPECT_EQ(engine::Peek(0, 1), " ");
  EXPECT_EQ(engine::Peek(0, 2), "*");
}

TEST_F(PeekPokeTest, PeekOnAnOemTableGivesTheStoredOemCodes) {
  engine::WorkArea& area = OpenTable({.text = engine::TableText::kOem});
  // Without this the test would also pass on a table opened as ANSI, where there is nothing to
  // translate.
  ASSERT_TRUE(area.oem);
  EXPECT_EQ(engine::Peek(1, 3), "M\x84ller    ");
}

// Record 3 is read while record 1 is current. Both the raw record and the decoded fields are
// compared, as a Peek that used the area's buffers would spoil unsaved changes.
TEST_F(PeekPokeTest, PeekLeavesTheCurrentRecordAndItsBuffersAlone) {
  engine::WorkArea& area = OpenTable();
  const std::string record = area.record;
  const std::vector<uint8_t> fields(area.field_buffer, area.field_buffer + area.field_buffer_size);
  engine::Peek(1, 3);
  EXPECT_EQ(area.current_record, 1);
  EXPECT_EQ(area.record, record);
  EXPECT_EQ(std::vector<uint8_t>(area.field_buffer, area.field_buffer + area.field_buffer_size), fields);
}

TEST_F(PeekPokeTest, AddressesOutOfRangeGiveNothingAndRecordNothing) {
  // Pairs of field and record. With three fields and three records, 4 is the first number too high
  // for either; field 0 is missing because it is the deletion flag and valid.
  const std::vector<std::pair<int, int32_t>> cases = {{1, 0}, {1, -1}, {1, 4}, {4, 1}, {-1, 1}, {255, 1}};
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  // Exclusive use gets Poke past its lock check. In a shared table it would stop there with error
  // 1200 and the range check would not be reached.
  OpenTable({.exclusive = true});
  for (const auto& [f, r] : cases) {
    EXPECT_EQ(engine::Peek(f, r), "") << f << "," << r;
    engine::Poke("XX", f, r);
    ExpectNoError();
  }
  engine::CloseDbf();
  EXPECT_EQ(ReadAllBytes(path_), before);
}

TEST_F(PeekPokeTest, APeekPastTheFilesEndRecordsTheShortRead) {
  engine::WorkArea& area = OpenTable();
  // Record 5 would begin 100 bytes after the first one, but the three stored records take up only
  // 75, so the number passes the range check and it is the read that fails.
  area.record_count = 5;  // believes in records the file does not hold
  EXPECT_EQ(engine::Peek(1, 5), "");
  ExpectError(213, "File:  " + path_ + "  [Peek]");
}

TEST_F(PeekPokeTest, PokeWritesOnlyTheTextsLengthAndKeepsTheRest) {
  OpenTable({.exclusive = true});
  engine::Poke("42", 2, 1);
  ExpectNoError();
  // Two characters go over "1234567890" and the other eight stay. Poke does not pad with blanks.
  EXPECT_EQ(FileBytes(1, 11, 10), "4234567890");
  EXPECT_EQ(engine::Peek(2, 1), "4234567890");
}

TEST_F(PeekPokeTest, PokeNeverWritesPastTheField) {
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable({.exclusive = true});
  // Sixteen letters for a field of 10: A to J are stored and the rest is dropped, so CODE behind
  // it keeps its text.
  engine::Poke("ABCDEFGHIJKLMNOP", 1, 2);
  // Field 0 can be written as well, which marks record 3 as deleted without going through
  // DeleteRec.
  engine::Poke("*", 0, 3);
  engine::CloseDbf();
  std::vector<unsigned char> expected = before;
  const size_t record_two = header_length_ + record_length_;
  for (size_t i = 0; i < 10; ++i) expected[record_two + 1 + i] = static_cast<unsigned char>('A' + i);
  expected[header_length_ + 2 * record_length_] = '*';
  // Nothing else changes, the header (date and count) included.
  EXPECT_EQ(ReadAllBytes(path_), expected);
}

TEST_F(PeekPokeTest, PokeWritesNoTranslation) {
  OpenTable({.exclusive = true, .text = engine::TableText::kOem});
  engine::Poke("\xE4", 1, 1);  // a-umlaut in Windows-1252, stored as it is
  // Only the S of "Smith" is replaced. The byte would be 0x84 if it had been translated to code
  // page 850.
  EXPECT_EQ(FileBytes(1, 1, 2), "\xE4m");
}

TEST_F(PeekPokeTest, PokeInASharedTableNeedsTheRecordsLock) {
  engine::WorkArea& area = OpenTable();
  engine::Poke("Zed", 1, 2);
  ExpectError(1200, "Record not locked [Poke(Zed,1,2)]");
  EXPECT_EQ(FileBytes(2, 1, 10), "Jones     ");

  // RLock locks the current record, so the position is set by hand to aim it at record 2.
  area.current_record = 2;
  ASSERT_TRUE(engine::RLock());
  engine::Poke("Zed", 1, 2);
  ExpectNoError();
  // "Zed" over "Jones" leaves the old "es" standing.
  EXPECT_EQ(FileBytes(2, 1, 10), "Zedes     ");
  engine::Poke("Zed", 1, 3);  // another record's lock does not do
  ExpectError(1200, "Record not locked [Poke(Zed,1,3)]");
}

TEST_F(PeekPokeTest, TheAppendLockDoesNotAllowPoke) {
  OpenTable();
  ASSERT_TRUE(engine::ALock());
  engine::Poke("Q", 1, 1);
  ExpectError(1200, "Record not locked [Poke(Q,1,1)]");
}

// Record 99 does not exist, yet the missing lock is what gets reported. Swapping the two checks
// would make this call return silently, as it does in an exclusive table.
TEST_F(PeekPokeTest, TheLockCheckComesBeforeTheRangeCheck) {
  OpenTable();
  engine::Poke("Q", 1, 99);
  ExpectError(1200, "Record not locked [Poke(Q,1,99)]");
}

TEST_F(PeekPokeTest, TheCallInTheRefusalIsCutTo100Characters) {
  OpenTable();
  const std::string text(120, 'x');
  engine::Poke(text, 1, 1);
  EXPECT_EQ(support::ErrorCode(), 1200);
  // The limit covers the call alone, not the words in front of it. "[Poke(" takes 6 of the 100
  // characters, so 94 of the 120 x remain and the field, the record and the closing bracket are
  // cut off.
  EXPECT_EQ(support::TakeErrorDetail(), "Record not locked " + ("[Poke(" + text).substr(0, 100));
}

TEST_F(PeekPokeTest, WithoutATableBothRecordTheInUseError) {
  EXPECT_EQ(engine::Peek(1, 1), "");
  ExpectError(215, "No database in use [Peek]  WorkArea = 1");
  engine::Poke("x", 1, 1);
  ExpectError(215, "No database in use [Poke]  WorkArea = 1");
}

}  // namespace
