// CreateDbf: the bytes of a new table, how definitions are normalised, the
// failures, where the file goes, and that the new table opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/create.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

using engine::FieldEntry;
using testing_support::ReadAllBytes;
using Bytes = std::vector<unsigned char>;

// Every file in a folder, by name.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator promises no order, so the names are sorted to be comparable. Sorting is
  // by byte value, which puts Music.Dbf before art.dbf.
  std::sort(names.begin(), names.end());
  return names;
}

// The seven fields of a catalog, as the catalog's field list gives them.
std::vector<FieldEntry> CatalogFields() {
  // These fields give a record of 1 + 4 * 80 + 4 + 2 * 254 = 833 bytes and a header of 32 + 7 * 32
  // + 1 = 257 bytes, the numbers that the tests below expect.
  return {{"title", 'C', 80, 0},  {"author", 'C', 80, 0}, {"publisher", 'C', 80, 0}, {"year", 'N', 4, 0},
          {"genre", 'C', 80, 0},  {"tags", 'C', 254, 0},  {"file", 'C', 254, 0}};
}

// The same fields as written: names upper-cased.
std::vector<FieldEntry> WrittenCatalogFields() {
  // Offsets are left out because ExpectedNewTable does not read them; a descriptor is filled from
  // name, type, length and decimals only.
  return {{"TITLE", 'C', 80, 0}, {"AUTHOR", 'C', 80, 0}, {"PUBLISHER", 'C', 80, 0}, {"YEAR", 'N', 4, 0},
          {"GENRE", 'C', 80, 0}, {"TAGS", 'C', 254, 0},  {"FILE", 'C', 254, 0}};
}

// Today is fixed at 2026-03-09 (testing_support::kTestToday).
class CreateTest : public testing_support::TableTest {
 protected:
  // Creates a table of one field in its own file; the file's bytes.
  Bytes CreateOneField(const std::string& name, FieldEntry& field) {
    // CreateDbf takes a list and normalises it in place, so the single entry is copied back for
    // the caller to check. The name needs its extension, because the file is read back under the
    // same name.
    std::vector<FieldEntry> fields = {field};
    engine::CreateDbf(temp_.File(name), fields);
    field = fields[0];
    return ReadAllBytes(temp_.File(name));
  }
};

// What a new table's header must look like, laid out here byte by byte: the
// prolog dated 2026-03-09 with no records, one 32-byte descriptor per field,
// the terminator and the end-of-file marker.
Bytes ExpectedNewTable(uint8_t version, const std::vector<FieldEntry>& fields) {
  // Seven fields give 32 + 224 + 1 = 257, or 0x0101, so bytes 8 and 9 are both 1. The end-of-file
  // marker is not part of the header length, hence the extra byte in the buffer.
  const size_t header_length = 32 + 32 * fields.size() + 1;
  Bytes bytes(header_length + 1, 0);
  bytes[0] = version;
  bytes[1] = 126;  // 2026 - 1900
  bytes[2] = 3;
  bytes[3] = 9;
  bytes[8] = static_cast<unsigned char>(header_length & 0xFF);
  bytes[9] = static_cast<unsigned char>(header_length >> 8);
  // Counting starts at 1 for the deletion flag in front of the fields.
  unsigned record_length = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    unsigned char* descriptor = bytes.data() + 32 + 32 * i;
    // The fields must already be in their written form, since nothing is trimmed, cut or
    // upper-cased here. A name of at most ten characters leaves byte 10 zero, which ends the name.
    std::copy(fields[i].name.begin(), fields[i].name.end(), descriptor);
    descriptor[11] = static_cast<unsigned char>(fields[i].type);
    descriptor[16] = fields[i].length;
    descriptor[17] = fields[i].decimals;
    record_length += fields[i].length;
  }
  bytes[10] = static_cast<unsigned char>(record_length & 0xFF);
  bytes[11] = static_cast<unsigned char>(record_length >> 8);
  bytes[header_length - 1] = 0x0D;
  bytes[header_length] = 0x1A;
  return bytes;
}

TEST_F(CreateTest, CatalogTableIsWrittenByteForByte) {
  std::vector<FieldEntry> fields = CatalogFields();
  engine::CreateDbf(temp_.File("catalog.dbf"), fields);
  ExpectNoError();

  const Bytes bytes = ReadAllBytes(temp_.File("catalog.dbf"));
  // The header's 257 bytes plus the end-of-file marker. These single checks show which number is
  // wrong before the comparison of all bytes does.
  ASSERT_EQ(bytes.size(), 258u);
  EXPECT_EQ(bytes[8] | bytes[9] << 8, 257);
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 833);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(bytes, ExpectedNewTable(0x03, WrittenCatalogFields()));
  EXPECT_EQ(FolderEntries(temp_.Path()), std::vector<std::string>{"catalog.dbf"});  // no memo file
}

TEST_F(CreateTest, NewTableOpensWithTheNormalisedFieldsAndNoRecords) {
  std::vector<FieldEntry> fields = CatalogFields();
  engine::CreateDbf(temp_.File("catalog.dbf"), fields);
  ExpectNoError();
  // Kept to show at the end that opening and closing the table did not write to it.
  const Bytes created = ReadAllBytes(temp_.File("catalog.dbf"));

  // The name is given without its extension, so this also checks that Use finds catalog.dbf by
  // itself.
  engine::Use(temp_.File("catalog"));
  ExpectNoError();
  const engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->version_byte(), 0x03);
  EXPECT_FALSE(area->has_memo);
  EXPECT_EQ(area->header_length, 257);
  EXPECT_EQ(area->record_length, 833);
  EXPECT_EQ(area->record_count, 0);
  // A table without records is at its beginning and its end at once.
  EXPECT_TRUE(area->bof);
  EXPECT_TRUE(area->eof);
  ASSERT_EQ(area->fields.size(), fields.size());
  // The list was normalised by CreateDbf, so it now holds the upper-case names and the offsets
  // that the opened table must show.
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].name);
    EXPECT_EQ(area->fields[i].name, fields[i].name);
    EXPECT_EQ(area->fields[i].type, fields[i].type);
    EXPECT_EQ(area->fields[i].length, fields[i].length);
    EXPECT_EQ(area->fields[i].decimals, fields[i].decimals);
    EXPECT_EQ(area->fields[i].offset, fields[i].offset);
  }
  // FILE comes after three fields of 80, YEAR with 4, GENRE with 80 and TAGS with 254, so it
  // starts at 579.
  EXPECT_EQ(fields[6].offset, 1 + 80 * 3 + 4 + 80 + 254);
  engine::CloseDbf();
  ExpectNoError();
  EXPECT_EQ(ReadAllBytes(temp_.File("catalog.dbf")), created);  // only read, so not rewritten
}

TEST_F(CreateTest, TableWithMemoFieldOpensWithItsMemoFlag) {
  // The length of 0 is replaced by 10, the fixed length of memo fields, which makes the record 1 +
  // 20 + 10 = 31 bytes.
  std::vector<FieldEntry> fields = {{"title", 'C', 20, 0}, {"cover", 'G', 0, 0}};
  engine::CreateDbf(temp_.File("books.dbf"), fields);
  ExpectNoError();
  engine::Use(temp_.File("books"));
  ExpectNoError();
  const engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->version_byte(), 0x8B);
  EXPECT_TRUE(area->has_memo);
  ASSERT_EQ(area->fields.size(), 2u);
  // The work area holds a G field as M, although the file keeps the letter G, as the normalisation
  // cases below show.
  EXPECT_EQ(area->fields[1].type, 'M');
  EXPECT_EQ(area->fields[1].length, 10);
  EXPECT_EQ(area->record_length, 31);
}

// One definition and its normalised form, which is expected both in the caller's entry and in the
// file. The fifth value of written is the offset, 1 for a lone field because the deletion flag
// comes first; version is the file's first byte.
struct NormalisationCase {
  const char* what;
  FieldEntry given;
  FieldEntry written;
  uint8_t version;
};

TEST_F(CreateTest, DefinitionsAreNormalisedInPlaceAndWrittenAsNormalised) {
  // Dates become 8 long and logicals 1, memo types become 10, and only N and F keep their
  // decimals. The literal with \xE9 is split in two because the e after it would otherwise be read
  // as another hex digit.
  const NormalisationCase cases[] = {
      {"blank before name, lower-case memo type", {" notes", 'm', 0, 0}, {"NOTES", 'M', 10, 0, 1}, 0x8B},
      {"date length and decimals", {"born", 'D', 3, 2}, {"BORN", 'D', 8, 0, 1}, 0x03},
      {"logical length and decimals", {"ok", 'l', 5, 3}, {"OK", 'L', 1, 0, 1}, 0x03},
      {"numeric keeps decimals", {"price", 'n', 8, 2}, {"PRICE", 'N', 8, 2, 1}, 0x03},
      {"float keeps decimals", {"Rate", 'f', 12, 4}, {"RATE", 'F', 12, 4, 1}, 0x03},
      {"character drops decimals", {"name", 'C', 10, 5}, {"NAME", 'C', 10, 0, 1}, 0x03},
      {"character of 255", {"big", 'c', 255, 0}, {"BIG", 'C', 255, 0, 1}, 0x03},
      {"name trimmed and cut to 10", {"  averyverylongname  ", 'C', 5, 0}, {"AVERYVERYL", 'C', 5, 0, 1}, 0x03},
      {"only ASCII letters upper-cased", {"ann\xE9" "e_1", 'C', 4, 0}, {"ANN\xE9" "E_1", 'C', 4, 0, 1}, 0x03},
      {"general memo type kept", {"photo", 'g', 4, 1}, {"PHOTO", 'G', 10, 0, 1}, 0x8B},
      {"binary memo type kept", {"blob", 'B', 0, 0}, {"BLOB", 'B', 10, 0, 1}, 0x8B},
      {"picture memo type kept", {"pic", 'p', 200, 0}, {"PIC", 'P', 10, 0, 1}, 0x8B},
  };
  int n = 0;
  for (const NormalisationCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy is needed, as the cases are constant and CreateOneField changes the entry it is
    // given.
    FieldEntry field = c.given;
    const std::string file = "t" + std::to_string(++n) + ".dbf";
    const Bytes bytes = CreateOneField(file, field);
    ExpectNoError();
    EXPECT_EQ(field.name, c.written.name);
    EXPECT_EQ(field.type, c.written.type);
    EXPECT_EQ(field.length, c.written.length);
    EXPECT_EQ(field.decimals, c.written.decimals);
    EXPECT_EQ(field.offset, c.written.offset);
    // The expected bytes are built from the normalised entry, so a file written from the raw
    // definition would fail even if the caller's entry were right.
    EXPECT_EQ(bytes, ExpectedNewTable(c.version, {c.written}));
  }
}

TEST_F(CreateTest, InvalidDefinitionsFailWithoutTouchingAnyFile) {
  struct Case {
    const char* what;
    std::vector<FieldEntry> fields;
  };
  // One field more than the limit of 255. All of them share a name, yet the expected text is the
  // one for an invalid definition, so the count has to be refused before equal names are.
  std::vector<FieldEntry> too_many(256, FieldEntry{"f", 'C', 1, 0});
  const Case cases[] = {
      {"empty name", {{"", 'C', 10, 0}}},
      {"blank name", {{"   ", 'C', 10, 0}}},
      {"character of length 0", {{"title", 'C', 0, 0}}},
      {"numeric of length 0", {{"year", 'N', 0, 0}}},
      {"float of length 0", {{"rate", 'f', 0, 2}}},
      {"type X", {{"skip", 'X', 10, 0}}},
      {"type x", {{"skip", 'x', 10, 0}}},
      {"type digit", {{"one", '1', 10, 0}}},
      {"type zero byte", {{"none", '\0', 10, 0}}},
      {"invalid second field", {{"title", 'C', 10, 0}, {"what", 'Q', 10, 0}}},
      {"no fields", {}},
      {"256 fields", too_many},
  };
  // A table that is already there stays as it was.
  testing_support::DbfBuilder old(0x03);
  // The record gives the old table contents that would be lost if a refused call emptied or
  // rewrote the file.
  old.Field("KEEP", 'C', 4).Record("data");
  const std::string existing = WriteTable("old.dbf", old);
  const Bytes old_bytes = ReadAllBytes(existing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FieldEntry> fields = c.fields;
    engine::CreateDbf(temp_.File("new.dbf"), fields);
    ExpectError(211, "Invalid dBASE field definition [CreateDBF]");
    // Adding a memo field to the empty list would make it a valid table of one field, so this case
    // has no second half.
    if (c.fields.empty()) continue;
    // With a memo field as well, over an existing table: neither file appears
    // or changes.
    std::vector<FieldEntry> memo_fields = c.fields;
    memo_fields.push_back({"notes", 'M', 10, 0});
    engine::CreateDbf(existing, memo_fields);
    ExpectError(211, "Invalid dBASE field definition [CreateDBF]");
  }
  // Neither new.dbf nor a memo file may appear, so the definitions have to be checked before a
  // file is created.
  EXPECT_EQ(FolderEntries(temp_.Path()), std::vector<std::string>{"old.dbf"});
  EXPECT_EQ(ReadAllBytes(existing), old_bytes);
}

TEST_F(CreateTest, FieldNamesThatMeetAfterNormalisingAreRefused) {
  struct Case {
    std::vector<FieldEntry> fields;
    const char* detail;
  };
  // Names are compared as they will be written: trimmed, upper-cased and cut to ten characters, so
  // description1 and Description2 both become DESCRIPTIO. The equal names need not be neighbours
  // or have the same type, as the TITLE case shows.
  const Case cases[] = {
      {{{"a", 'C', 5, 0}, {"A", 'C', 5, 0}}, "Field name A is given twice [CreateDBF]"},
      {{{"Title", 'C', 5, 0}, {"year", 'N', 4, 0}, {" TITLE ", 'M', 10, 0}}, "Field name TITLE is given twice [CreateDBF]"},
      {{{"description1", 'C', 5, 0}, {"Description2", 'C', 5, 0}}, "Field name DESCRIPTIO is given twice [CreateDBF]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    std::vector<FieldEntry> fields = c.fields;
    engine::CreateDbf(temp_.File("new.dbf"), fields);
    ExpectError(211, c.detail);
  }
  // The refusal comes before the table is created, so the folder stays empty.
  EXPECT_EQ(FolderEntries(temp_.Path()), std::vector<std::string>{});
}

TEST_F(CreateTest, All255FieldsFit) {
  std::vector<FieldEntry> fields;
  // The numbering keeps the names distinct, since equal names would be refused. Both counts and
  // lengths are at their highest here.
  for (int i = 1; i <= 255; ++i) fields.push_back(FieldEntry{"f" + std::to_string(i), 'C', 255, 0});
  engine::CreateDbf(temp_.File("wide.dbf"), fields);
  ExpectNoError();
  const Bytes bytes = ReadAllBytes(temp_.File("wide.dbf"));
  ASSERT_EQ(bytes.size(), 32u + 32 * 255 + 2);
  EXPECT_EQ(bytes[8] | bytes[9] << 8, 32 + 32 * 255 + 1);
  // The record length is 65026, which still fits the header's two bytes; the header length above
  // is 8193. The last field starts at 64771.
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 1 + 255 * 255);
  EXPECT_EQ(fields[254].offset, 1 + 254 * 255);
  engine::Use(temp_.File("wide"));
  ExpectNoError();
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  EXPECT_EQ(engine::CurrentWorkArea()->field_count(), 255);
}

TEST_F(CreateTest, FileNameGetsTheExtensionAndKeepsItsCase) {
  struct Case {
    const char* given;
    const char* created;
  };
  // DBF is added only where there is no extension, in upper case, while a given extension is kept
  // as it is, even one such as .table. The blank after shelf is dropped before the extension is
  // added.
  const Case cases[] = {
      {"books", "books.DBF"},
      {"Music.Dbf", "Music.Dbf"},
      {"films.table", "films.table"},
      {"shelf ", "shelf.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::vector<FieldEntry> fields = {{"title", 'C', 8, 0}};
    // NewTablePath has to give the same path that CreateDbf then uses; the read below checks that
    // the file is really there.
    EXPECT_EQ(engine::NewTablePath(temp_.File(c.given)), temp_.File(c.created));
    engine::CreateDbf(temp_.File(c.given), fields);
    ExpectNoError();
    EXPECT_EQ(ReadAllBytes(temp_.File(c.created)).size(), 66u);
  }
  // Blanks around the whole name are trimmed.
  std::vector<FieldEntry> fields = {{"title", 'C', 8, 0}};
  // The leading blanks stand before the folder, so they must go before the path is used.
  engine::CreateDbf("  " + temp_.File("art.dbf") + "  ", fields);
  ExpectNoError();
  EXPECT_EQ(FolderEntries(temp_.Path()),
            (std::vector<std::string>{"Music.Dbf", "art.dbf", "books.DBF", "films.table", "shelf.DBF"}));
}

TEST_F(CreateTest, ExistingTableIsReplacedByTheNewEmptyOne) {
  // The old table has a memo version, other fields and three records, so anything kept from it
  // would show in the comparison below.
  testing_support::DbfBuilder old(0x83);
  old.Field("OLD", 'C', 30).Field("NOTES", 'M', 10).Record("one").Record("two").Record("three");
  WriteTable("BOOKS.DBF", old);
  std::vector<FieldEntry> fields = CatalogFields();
  // Found without regard to case, as the engine finds tables it opens.
  engine::CreateDbf(temp_.File("books"), fields);
  ExpectNoError();
  // In an empty folder the name books would become books.DBF. Here the existing BOOKS.DBF is
  // reused under its own name, and no second file appears beside it.
  EXPECT_EQ(FolderEntries(temp_.Path()), std::vector<std::string>{"BOOKS.DBF"});
  EXPECT_EQ(ReadAllBytes(temp_.File("BOOKS.DBF")), ExpectedNewTable(0x03, WrittenCatalogFields()));
}

TEST_F(CreateTest, TableThatCannotBeCreatedNamesTheFileAsGiven) {
  std::vector<FieldEntry> fields = CatalogFields();
  const std::string missing_folder = temp_.File("none/books");
  engine::CreateDbf(missing_folder, fields);
  // The path is quoted without the extension that CreateDbf adds, unlike the memo file's error,
  // which shows the full name.
  ExpectError(3, "Error writing " + missing_folder + ". [CreateDbf]");

  // A folder occupies the name that the table would take. It must really exist, or the create
  // below would succeed instead of failing with code 5.
  ASSERT_EQ(mkdir(temp_.File("shelf.dbf").c_str(), 0755), 0);
  engine::CreateDbf(temp_.File("shelf"), fields);
  ExpectError(5, "Error writing " + temp_.File("shelf") + ". [CreateDbf]");
  EXPECT_EQ(FolderEntries(temp_.Path()), std::vector<std::string>{"shelf.dbf"});
}

TEST_F(CreateTest, TableAnotherProgramHoldsOpenIsLeftUntouched) {
  testing_support::DbfBuilder old(0x03);
  old.Field("KEEP", 'C', 4).Record("data");
  const std::string path = WriteTable("books.dbf", old);
  const Bytes old_bytes = ReadAllBytes(path);
  // Even a holder that only reads and shares the file blocks the create. Each holder lives for one
  // pass, so the next mode starts with a free file.
  for (const uint8_t mode : {platform::kModeShared, platform::kModeReadOnlyShared, platform::kModeExclusive}) {
    SCOPED_TRACE(static_cast<int>(mode));
    testing_support::SecondProcess holder([&](platform::File& held) { return held.Open(path, mode); });
    ASSERT_EQ(holder.SetupResult(), 0);
    // The memo field is there so that a memo file made before the table is secured would show up
    // in the folder list.
    std::vector<FieldEntry> fields = {{"title", 'C', 20, 0}, {"notes", 'M', 10, 0}};
    engine::CreateDbf(path, fields);
    ExpectError(32, "Error writing " + path + ". [CreateDbf]");
    EXPECT_EQ(ReadAllBytes(path), old_bytes);
    EXPECT_EQ(FolderEntries(temp_.Path()), std::vector<std::string>{"books.dbf"});  // no memo file either
  }
  std::vector<FieldEntry> fields = {{"title", 'C', 20, 0}};
  engine::CreateDbf(path, fields);  // free again
  ExpectNoError();
  EXPECT_EQ(ReadAllBytes(path).size(), 66u);
}

TEST_F(CreateTest, TableOpenInAWorkAreaIsLeftUntouched) {
  testing_support::DbfBuilder old(0x03);
  old.Field("KEEP", 'C', 4).Record("data");
  const std::string path = WriteTable("books.dbf", old);
  const Bytes old_bytes = ReadAllBytes(path);
  OpenTable();
  ExpectNoError();
  std::vector<FieldEntry> fields = CatalogFields();
  engine::CreateDbf(path, fields);
  // A table open in the engine's own work area gives the same error as one held by another
  // program.
  ExpectError(32, "Error writing " + path + ". [CreateDbf]");
  EXPECT_EQ(ReadAllBytes(path), old_bytes);
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  // The failed create must leave the open work area usable, with its record still counted.
  EXPECT_EQ(engine::CurrentWorkArea()->record_count, 1);
  engine::CloseDbf();
  ExpectNoError();
  // Compared again after closing, because closing could still have written a changed header.
  EXPECT_EQ(ReadAllBytes(path), old_bytes);
}

}  // namespace
