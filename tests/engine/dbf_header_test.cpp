// Opening table files in every header form the engine reads, and refusing the
// malformed ones with the exact error texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using engine::HeaderForm;
using testing_support::DbfBuilder;
using testing_support::EnginePath;
using Bytes = std::vector<unsigned char>;

// Each test lays out a table with DbfBuilder, sometimes spoils its bytes, and opens it through
// Open. It then checks either the work area that Use filled or the exact error, in which case no
// work area may remain. Every test uses the one name books.dbf, so a loop has to leave the file
// closed before its next pass.
class DbfHeaderTest : public testing_support::TableTest {
 protected:
  std::string Path() const { return temp_.File("books.dbf"); }
  // The path that error texts are expected to quote, here the same as the path passed to Use.
  std::string Stored() const { return Path(); }

  // Writes the bytes as books.dbf and opens it; the open may be refused.
  void Open(const Bytes& bytes) {
    // Nothing is checked here, so the caller has to follow with ExpectNoError or ExpectError.
    WriteTable("books.dbf", bytes);
    engine::Use(Path());
  }

  // The refused file is closed again: nothing holds it.
  void ExpectFileReleased() {
    EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
    // An exclusive open succeeds only if no other handle holds the file, so a handle left open by
    // the failed Use would show here.
    platform::File file;
    EXPECT_EQ(file.Open(Path(), platform::kModeExclusive), 0);
  }
};

// Fields of 20, 4 and 8 bytes, and with the deletion flag a record of 33. The record texts hold
// the 32 field bytes only, without the flag. The builder is returned rather than its bytes so that
// tests can still change the header.
DbfBuilder ThreeFields(uint8_t version) {
  DbfBuilder builder(version);
  builder.Field("TITLE", 'C', 20).Field("YEAR", 'N', 4).Field("PRICE", 'N', 8, 2);
  builder.Record("Dune                1965   12.50").Record("Emma                1815    7.25");
  return builder;
}

// A version byte with the header form and the memo flag that opening it must give.
struct AcceptedForm {
  uint8_t version;
  HeaderForm form;
  bool memo;
};

TEST_F(DbfHeaderTest, EveryAcceptedVersionOpensWithItsFormAndMemoFlag) {
  const AcceptedForm forms[] = {
      {0x03, HeaderForm::kStandard, false}, {0x83, HeaderForm::kStandard, true},
      {0x8B, HeaderForm::kStandard, true},  {0xF5, HeaderForm::kStandard, true},
      {0x04, HeaderForm::kLevel7, false},   {0x8C, HeaderForm::kLevel7, true},
      {0x02, HeaderForm::kDbase2, false},
  };
  for (const AcceptedForm& accepted : forms) {
    SCOPED_TRACE(testing::Message() << "version 0x" << std::hex << int(accepted.version));
    // The fields and records are the same for every version, so only the form, the memo flag and
    // the header length may differ. That length comes from the builder, because each form lays out
    // its header differently.
    const DbfBuilder builder = ThreeFields(accepted.version);
    Open(builder.Bytes());
    ExpectNoError();
    engine::WorkArea* area = engine::CurrentWorkArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->form, accepted.form);
    EXPECT_EQ(area->has_memo, accepted.memo);
    EXPECT_EQ(area->version_byte(), accepted.version);
    EXPECT_EQ(area->header_length, builder.LaidOutHeaderLength());
    EXPECT_EQ(area->record_length, 33);
    EXPECT_EQ(area->record_count, 2);
    ASSERT_EQ(area->field_count(), 3);
    EXPECT_EQ(area->fields[0].name, "TITLE");
    EXPECT_EQ(area->fields[2].name, "PRICE");
    EXPECT_EQ(area->fields[2].type, 'N');
    EXPECT_EQ(area->fields[2].length, 8);
    EXPECT_EQ(area->fields[2].decimals, 2);
    // The offsets count from the deletion flag at 0: 1, then 1 + 20 = 21, then 21 + 4 = 25, and
    // the last field ends at 33.
    EXPECT_EQ(area->fields[0].offset, 1);
    EXPECT_EQ(area->fields[1].offset, 21);
    EXPECT_EQ(area->fields[2].offset, 25);
    // Opening leaves the first record loaded; the blank in front is the flag of a record that is
    // not deleted.
    EXPECT_EQ(area->record, " Dune                1965   12.50");
    // Closed here because the next pass writes books.dbf anew.
    engine::CloseDbf();
  }
}

TEST_F(DbfHeaderTest, StandardHeaderLengthIsThe32BytePrologPlusDescriptorsAndTerminator) {
  Open(ThreeFields(0x03).Bytes());
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  EXPECT_EQ(engine::CurrentWorkArea()->header_length, 32 + 32 * 3 + 1);
}

TEST_F(DbfHeaderTest, BytesAfterTheTerminatorAreSkippedAndRecordsStartAtTheHeaderLength) {
  // The terminator stays at byte 128 and the header length grows from 129 to 392. Reading Dune
  // correctly shows that records are found by the stated length and not by the terminator.
  Open(ThreeFields(0x03).ExtraHeaderBytes(263).Bytes());
  ExpectNoError();
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->field_count(), 3);
  EXPECT_EQ(area->header_length, 32 + 32 * 3 + 1 + 263);
  EXPECT_EQ(area->record, " Dune                1965   12.50");
}

TEST_F(DbfHeaderTest, MemoLikeTypesAreHeldAsMemoFields) {
  DbfBuilder builder(0x8B);
  // The file's own letters are G, B, P and M. In the work area all four become M, so later code
  // has one memo type to handle.
  builder.Field("PHOTO", 'G', 10).Field("DATA", 'B', 10).Field("PIC", 'P', 10).Field("NOTES", 'M', 10);
  Open(builder.Bytes());
  ExpectNoError();
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  for (const engine::FieldEntry& field : area->fields) {
    EXPECT_EQ(field.type, 'M') << field.name;
    EXPECT_EQ(field.length, 10) << field.name;
  }
}

TEST_F(DbfHeaderTest, CommonHarmlessVariantsOpen) {
  // Record longer than the fields need (other writers' padding), lowercase
  // names, blank padding and garbage after a name's terminating zero.
  DbfBuilder builder(0x03);
  // The explicit length of 7 keeps the zero byte and the garbage after it in the string; a plain
  // literal would end at ISBN.
  builder.Field("title", 'C', 5).Field("YEAR  ", 'N', 4).Field(std::string("ISBN\0xy", 7), 'C', 3);
  // The fields need 1 + 5 + 4 + 3 = 13 bytes, so a record length of 20 leaves seven bytes of
  // padding, which stay in the record as read.
  builder.RecordLength(20).Record("Dune 1965abc");
  Open(builder.Bytes());
  ExpectNoError();
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->record_length, 20);
  EXPECT_EQ(area->fields[0].name, "TITLE");
  EXPECT_EQ(area->fields[1].name, "YEAR");
  EXPECT_EQ(area->fields[2].name, "ISBN");
  EXPECT_EQ(area->record, " Dune 1965abc       ");
}

TEST_F(DbfHeaderTest, Level7NamesAreCutToTenCharacters) {
  DbfBuilder builder(0x04);
  // Level 7 descriptors have room for longer names, but the work area keeps ten characters, the
  // same limit as for standard tables.
  builder.Field("A_VERY_LONG_FIELD_NAME", 'C', 5);
  Open(builder.Bytes());
  ExpectNoError();
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  EXPECT_EQ(engine::CurrentWorkArea()->fields[0].name, "A_VERY_LON");
}

TEST_F(DbfHeaderTest, Dbase2TableWithTwoFieldsHasHeaderLength521) {
  DbfBuilder builder(0x02);
  builder.Field("NAME", 'C', 10).Field("AGE", 'N', 3).Record("Ada       036");
  Open(builder.Bytes());
  ExpectNoError();
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->field_count(), 2);
  // The length does not depend on the number of fields: 8 bytes of prolog, 32 slots of 16 bytes
  // and a terminator make 521.
  EXPECT_EQ(area->header_length, 521);
  EXPECT_EQ(area->record_count, 1);
  EXPECT_EQ(area->record, " Ada       036");
}

TEST_F(DbfHeaderTest, Dbase2TableWithAll32FieldsEndsItsListAfterTheSlots) {
  DbfBuilder builder(0x02);
  // With every slot in use no terminator stands among the slots, so the list has to end at byte
  // 520, right behind the last one.
  for (int i = 0; i < 32; ++i) builder.Field("F" + std::to_string(i), 'C', 2);
  Open(builder.Bytes());
  ExpectNoError();
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  EXPECT_EQ(engine::CurrentWorkArea()->field_count(), 32);
}

TEST_F(DbfHeaderTest, Standard255FieldsIsTheLargestTable) {
  DbfBuilder builder(0x03);
  for (int i = 0; i < 255; ++i) builder.Field("F" + std::to_string(i), 'C', 255);
  Open(builder.Bytes());
  ExpectNoError();
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  EXPECT_EQ(engine::CurrentWorkArea()->field_count(), 255);
  // The largest record is 65026 bytes. The field buffer is larger, 65281, because it counts one
  // extra byte for each field.
  EXPECT_EQ(engine::CurrentWorkArea()->record_length, 1 + 255 * 255);
  EXPECT_EQ(engine::CurrentWorkArea()->field_buffer_size, 1 + 255 * 256);
}

// A refused file, and the error it must give.
struct Refusal {
  // The content and the error text are functions, so a file is built only when its turn comes and
  // the text can include the path of that run. The code is the error number expected with the
  // text.
  const char* what;
  std::function<Bytes()> bytes;
  uint16_t code;
  std::function<std::string(const std::string& path)> detail;
};

Bytes WithByte(Bytes bytes, size_t at, unsigned char value) {
  // Using at() makes an index beyond the file throw, so a wrong position fails the test instead of
  // writing outside the buffer.
  bytes.at(at) = value;
  return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
  // The size must not exceed the current length, as resize would then add zero bytes instead of
  // cutting.
  bytes.resize(size);
  return bytes;
}

std::string NotDbase(const std::string& path, const std::string& reason) {
  // This covers only the texts with exactly this spacing and this spelling of the routine. The
  // others differ in a blank or in letter case and are spelled out in the table, because the match
  // is exact.
  return path + " is not a dBASE database. (" + reason + ") [Use/OpenDbf]";
}

TEST_F(DbfHeaderTest, MalformedFilesAreRefusedWithExactTexts) {
  const auto three = [] { return ThreeFields(0x03).Bytes(); };
  const auto dbase2 = [] { return DbfBuilder(0x02).Field("NAME", 'C', 10).Field("AGE", 'N', 3).Bytes(); };
  // This text quotes the bare file name, so the path passed in is ignored.
  const auto out_of_range = [](const std::string&) {
    return std::string("books.dbf is not a dBASE database. (Number of fields is out of range) [Use/OpenDbf]");
  };
  const auto read_error = [](const std::string& path) { return "Error reading " + path + " [Use/OpenDbf]"; };
  // Header length 63 is one byte short of a prolog and one descriptor, and 0x2020 is 8224 = 32 +
  // 256 * 32, one descriptor too many. For level 7, 68 + 47 is one short of a 48-byte descriptor.
  // The cases without fields add descriptor-sized padding so that they pass this range check and
  // fail later, with 222. Lower-case c is refused, although CreateDbf accepts lower-case types. A
  // record of length 10 is too short for 1 + 5 + 5 = 11.
  const Refusal refusals[] = {
      {"31 bytes", [&] { return Cut(three(), 31); }, 210,
       [](const std::string& p) { return p + " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]"; }},
      {"empty file", [] { return Bytes(); }, 210,
       [](const std::string& p) { return p + " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]"; }},
      {"version 0x30", [&] { return WithByte(three(), 0, 0x30); }, 210,
       [](const std::string& p) { return p + " is not a dBASE database.(Invalid version byte)+ [USE/OpenDBF]"; }},
      {"dBASE II of 520 bytes", [&] { return Cut(dbase2(), 520); }, 210,
       [](const std::string& p) { return p + " is not a dBASE database.(Header is less than 521 bytes) [Use/OpenDBF]"; }},
      {"header length without room for a descriptor", [&] { return WithByte(three(), 8, 63); }, 210, out_of_range},
      {"header length below the prolog", [&] { return WithByte(three(), 8, 20); }, 210, out_of_range},
      {"header length 0", [&] { return WithByte(three(), 8, 0); }, 210, out_of_range},
      {"256 descriptors", [&] { return WithByte(WithByte(three(), 8, 0x20), 9, 0x20); }, 210, out_of_range},
      {"level 7 without room for a descriptor",
       [] { return WithByte(WithByte(DbfBuilder(0x04).Field("A", 'C', 1).Bytes(), 8, 68 + 47), 9, 0); }, 210,
       out_of_range},
      {"dBASE II without terminator",
       [] {
         DbfBuilder builder(0x02);
         // All 32 slots are filled, so the byte at 520 is the only terminator, and clearing it
         // leaves the list without an end.
         for (int i = 0; i < 32; ++i) builder.Field("F" + std::to_string(i), 'C', 1);
         return WithByte(builder.Bytes(), 520, 0);
       },
       210,
       [](const std::string&) {
         return std::string("books.dbf is not a dBASE database.(Number of fields is out of range) [Use/OpenDbf]");
       }},
      {"descriptors cut short", [&] { return Cut(three(), 100); }, 100, read_error},
      {"level 7 extension cut short", [] { return Cut(DbfBuilder(0x04).Field("A", 'C', 1).Bytes(), 50); }, 100,
       read_error},
      {"no fields", [] { return DbfBuilder(0x03).ExtraHeaderBytes(32).Bytes(); }, 222, read_error},
      {"level 7 without fields", [] { return DbfBuilder(0x04).ExtraHeaderBytes(48).Bytes(); }, 222, read_error},
      {"dBASE II without fields", [] { return DbfBuilder(0x02).Bytes(); }, 222, read_error},
      {"type X", [] { return DbfBuilder(0x03).Field("TITLE", 'C', 5).Field("ODD", 'X', 5).Bytes(); }, 211,
       [](const std::string& p) { return "Field: ODD [X] in " + p + " is not a valid field type"; }},
      {"type lowercase c", [] { return DbfBuilder(0x03).Field("TITLE", 'c', 5).Bytes(); }, 211,
       [](const std::string& p) { return "Field: TITLE [c] in " + p + " is not a valid field type"; }},
      {"name without terminating zero", [] { return DbfBuilder(0x03).Field("ABCDEFGHIJK", 'C', 5).Bytes(); }, 210,
       [](const std::string& p) { return NotDbase(p, "Name of field 1 is not terminated"); }},
      {"record length 0", [] { return DbfBuilder(0x03).Field("TITLE", 'C', 5).RecordLength(0).Bytes(); }, 210,
       [](const std::string& p) { return NotDbase(p, "Record length 0 is smaller than its fields need (6)"); }},
      {"record length below the fields",
       [] { return DbfBuilder(0x03).Field("A", 'C', 5).Field("B", 'C', 5).RecordLength(10).Bytes(); }, 210,
       [](const std::string& p) { return NotDbase(p, "Record length 10 is smaller than its fields need (11)"); }},
      {"dBASE II record length below the fields",
       [] { return DbfBuilder(0x02).Field("A", 'C', 5).RecordLength(3).Bytes(); }, 210,
       [](const std::string& p) { return NotDbase(p, "Record length 3 is smaller than its fields need (6)"); }},
      {"field length 0", [] { return DbfBuilder(0x03).Field("A", 'C', 5).Field("EMPTY", 'N', 0).Bytes(); }, 210,
       [](const std::string& p) { return NotDbase(p, "Field EMPTY has length 0"); }},
      {"date of length 6", [] { return DbfBuilder(0x03).Field("BORN", 'D', 6).Bytes(); }, 210,
       [](const std::string& p) { return NotDbase(p, "Date field BORN has length 6 instead of 8"); }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    // Each pass writes the same file again, so the release checked at the end of one pass is also
    // what the next one relies on.
    Open(refusal.bytes());
    ExpectError(refusal.code, refusal.detail(Stored()));
    ExpectFileReleased();
  }
}

TEST_F(DbfHeaderTest, TheFirstInvalidTypeIsTheOneReported) {
  // Both types are invalid, so the text shows that checking runs in file order and stops at the
  // first.
  Open(DbfBuilder(0x03).Field("ONE", 'Q', 1).Field("TWO", 'Z', 1).Bytes());
  ExpectError(211, "Field: ONE [Q] in " + Stored() + " is not a valid field type");
}

TEST_F(DbfHeaderTest, HeaderLengthShorterThanTheDescriptorsTakesOnlyWhatFits) {
  // Two of three descriptors fit below the stated header length: the table
  // has two fields and nothing beyond the header is read as a descriptor.
  DbfBuilder builder = ThreeFields(0x03);
  // The stated length is 97 while the descriptors really run to byte 128. The record length stays
  // 33, more than the 1 + 20 + 4 = 25 that the two remaining fields need, so the record check
  // passes.
  builder.HeaderLength(32 + 32 * 2 + 1).RecordLength(33);
  Open(builder.Bytes());
  ExpectNoError();
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->field_count(), 2);
  EXPECT_EQ(area->header_length, 97);
}

TEST_F(DbfHeaderTest, RecordCountAbove31BitsCountsAsEmpty) {
  // Read as a signed 32-bit number, 0xFFFFFFFF is -1.
  Open(ThreeFields(0x03).RecordCount(0xFFFFFFFF).Bytes());
  ExpectNoError();
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  // The count stays -1 and is not turned into 0, so comparing it with 0 alone does not find every
  // empty table. The position and both end flags are those of a table without records.
  EXPECT_EQ(area->record_count, -1);
  EXPECT_EQ(area->current_record, 0);
  EXPECT_TRUE(area->bof);
  EXPECT_TRUE(area->eof);
}

}  // namespace
