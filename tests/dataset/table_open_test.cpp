// Opening the table component: creation from DbfFields, the file name
// property, the open modes (exclusive, read-only, alias) and the failures of
// the open.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/area_queries.h"
#include "engine/settings.h"
#include "platform/db/errors.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/second_process.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

// Little-endian numbers of a header, as other programs read them.
uint32_t LittleEndianAt(const std::vector<unsigned char>& bytes, size_t at, int size) {
  uint32_t value = 0;
  // Runs from the highest byte down, so the byte at `at` ends up lowest. The bytes 41 03 with size
  // 2 give 3 * 256 + 65 = 833.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

using testing_dataset::MessageOf;
using testing_support::ReadAllBytes;

// What a second program gets when it opens the file shared.
int SharedOpenByAnotherProcess(const std::string& path) {
  // The open is tried in a child process, so the sharing rules are tested between two programs.
  // The result is the code of Open: the tests expect 0 while the table is shared and 32 while the
  // component holds it exclusively.
  return testing_support::RunInChild([&] {
    platform::File file;
    return file.Open(path, platform::kModeShared);
  });
}

// The tests use two ways to get a component: OpenDbf returns it already open, while MakeDbf leaves
// it closed so that properties can be set, or a failing Open can be caught. Message boxes are
// collected in ui_.texts and exceptions are read through MessageOf, so a test can tell what was
// shown from what was thrown.
class TableOpenTest : public testing_dataset::DatasetTest {};

TEST_F(TableOpenTest, AMissingTableIsCreatedFromDbfFieldsAndLeftOpen) {
  // No field list is passed, so the seven columns checked below come from the fixture's default
  // list.
  auto dbf = OpenDbf("books.dbf");
  ASSERT_TRUE(dbf->Active());
  EXPECT_EQ(dbf->RecCount(), 0);
  EXPECT_TRUE(dbf->IsEmpty());
  ASSERT_EQ(dbf->FieldCount(), 7);
  const char* names[] = {"TITLE", "AUTHOR", "PUBLISHER", "YEAR", "GENRE", "TAGS", "FILE"};
  const db::TFieldType types[] = {db::ftString, db::ftString, db::ftString, db::ftInteger,
                                  db::ftString, db::ftString, db::ftString};
  const int sizes[] = {80, 80, 80, 4, 80, 254, 254};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(dbf->Fields()[i].FieldName(), names[i]);
    EXPECT_EQ(dbf->Fields()[i].DataType(), types[i]);
    EXPECT_EQ(dbf->Fields()[i].Size(), sizes[i]);
  }
  // The file as other dBASE programs read it: standard header, 7 descriptors.
  std::vector<unsigned char> bytes = ReadAllBytes(PathOf("books.dbf"));
  // 32 bytes of fixed header, 7 descriptors of 32 bytes and one terminator byte make 257.
  ASSERT_GE(bytes.size(), 32u + 7 * 32 + 1);
  EXPECT_EQ(bytes[0], 0x03);
  // The record count: four bytes from offset 4.
  EXPECT_EQ(LittleEndianAt(bytes, 4, 4), 0u);
  EXPECT_EQ(LittleEndianAt(bytes, 8, 2), 32 + 7 * 32 + 1);
  // The record length counts one byte for the deletion flag before the fields: 1 + 320 + 4 + 508 =
  // 833.
  EXPECT_EQ(LittleEndianAt(bytes, 10, 2), 1 + 80 * 4 + 4 + 254 * 2);
  // YEAR is the fourth field, so its descriptor starts at 32 + 3 * 32 = 128. The name there ends
  // with a zero byte, the type letter is at offset 11 and the length at offset 16.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[32 + 3 * 32])), "YEAR");
  EXPECT_EQ(bytes[32 + 3 * 32 + 11], 'N');
  EXPECT_EQ(bytes[32 + 3 * 32 + 16], 4);
  EXPECT_TRUE(ui_.texts.empty());
}

TEST_F(TableOpenTest, LinesOfTypeXAreLeftOutAndOthersCorrected) {
  // Names are turned to upper case on creation. The X line disappears without a message, while the
  // third line is kept with its numbers cut from 30,29 to 20,18 and is reported.
  auto dbf = OpenDbf("odd.dbf", {"name, C, 10, 0", "spare, X, 5, 0", "ratio, N, 30, 29"});
  ASSERT_EQ(dbf->FieldCount(), 2);
  EXPECT_EQ(dbf->Fields()[0].FieldName(), "NAME");
  EXPECT_EQ(dbf->Fields()[1].FieldName(), "RATIO");
  EXPECT_EQ(dbf->Fields()[1].DataType(), db::ftFloat);
  EXPECT_EQ(dbf->Fields()[1].Size(), 20);
  EXPECT_EQ(ui_.texts, (std::vector<std::string>{"Invalid field definition for dbf: ratio,N,30,29. "
                                                 "Will use corrected definition: ratio,N,20,18"}));
}

TEST_F(TableOpenTest, AnEmptyFileNameIsMissingDbfFilename) {
  auto dbf = MakeDbf("books.dbf");
  // Blanks are trimmed to an empty name, and Open refuses that before it takes a work area, so
  // WorkArea stays 0.
  dbf->SetDbfFileName("   ");
  EXPECT_EQ(MessageOf([&] { dbf->Open(); }), "Missing DbfFilename property");
  EXPECT_FALSE(dbf->Active());
  EXPECT_EQ(dbf->WorkArea(), 0);
}

TEST_F(TableOpenTest, CreationFailuresShowCouldNotCreateAndTheOpenFails) {
  struct Case {
    std::vector<std::string> fields;
    std::vector<std::string> boxes;
  };
  // The component is named "bad" without an extension, so the default .DBF appears in the message
  // and in the path checked below.
  const std::string couldNot = "Could not create \"" + PathOf("bad.DBF") + "\"";
  const Case cases[] = {
      {{"title, C, 80"}, {couldNot}},                    // two commas
      {{"title, C, 80, 0", "a, C, 1, 0, 0"}, {couldNot}},  // four commas in a later line
      {{}, {"FieldList.Count is <= 0 trying to create a database", couldNot}},
  };
  for (const Case& c : cases) {
    // ui_ is shared by all cases, so the boxes of the previous case must go first.
    ui_.texts.clear();
    auto dbf = MakeDbf("bad", c.fields);
    std::string message = MessageOf([&] { dbf->Open(); });
    // rfind with position 0 tests for a prefix. A failed creation only shows its box; the
    // exception comes from the open that follows and finds no file.
    EXPECT_EQ(message.rfind("Dataset error: Error # 2 (File not found)", 0), 0u) << message;
    EXPECT_FALSE(dbf->Active());
    EXPECT_EQ(ui_.texts, c.boxes);
    EXPECT_FALSE(platform::FileExists(PathOf("bad.DBF")));
    // The failed open leaves its error code set, and the next case must not start with it.
    support::ClearErrorCode();
  }
}

TEST_F(TableOpenTest, WithoutCreateIfNotFoundAMissingTableFailsToOpen) {
  auto dbf = MakeDbf("books.dbf");
  dbf->CreateIfNotFound = false;
  std::string message = MessageOf([&] { dbf->Open(); });
  EXPECT_EQ(message.rfind("Dataset error: Error # 2 (File not found)", 0), 0u) << message;
  EXPECT_FALSE(platform::FileExists(PathOf("books.dbf")));
  EXPECT_TRUE(ui_.texts.empty());
}

TEST_F(TableOpenTest, AnExistingTableIsOpenedWhateverTheCaseOfItsName) {
  testing_support::DbfBuilder().Field("TITLE", 'C', 10).Record("Dune").WriteTo(PathOf("books.dbf"));
  // The field list names a column the file does not have. If the table were created instead of
  // opened, the lookup of "title" would not find Dune.
  auto dbf = OpenDbf("BOOKS.DBF", {"other, C, 5, 0"});
  EXPECT_EQ(dbf->RecCount(), 1);
  EXPECT_EQ(dbf->FieldByName("title").AsString(), "Dune");
  // No second, empty table was made beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.Path()), std::filesystem::directory_iterator()),
            1);
}

TEST_F(TableOpenTest, DbfFileNameIsTrimmedAndGetsTheDefaultExtension) {
  struct Case {
    const char* given;
    const char* stored;
  };
  const Case cases[] = {
      {"  books  ", "books.DBF"},
      {"books.", "books."},
      {"books.dat", "books.dat"},
      {"dir.d/books", "dir.d/books.DBF"},
      {"   ", ""},
  };
  // The component is never opened, so only the stored name is tested. A dot in a directory name
  // does not count as an extension ("dir.d/books" gets .DBF), but a dot at the end does ("books."
  // stays as given).
  dataset::TVxDbf dbf;
  for (const Case& c : cases) {
    dbf.SetDbfFileName(c.given);
    EXPECT_EQ(dbf.DbfFileName(), c.stored) << c.given;
  }
}

TEST_F(TableOpenTest, SettingTheFileNameWhileOpenReopensAndBlanksClose) {
  testing_support::DbfBuilder().Field("TITLE", 'C', 10).Record("One").WriteTo(PathOf("one.dbf"));
  // The two tables differ in field name and record count, so the checks after the switch cannot
  // pass on the first table.
  testing_support::DbfBuilder().Field("NAME", 'C', 10).Record("Two").Record("Three").WriteTo(PathOf("two.dbf"));
  auto dbf = OpenDbf("one.dbf");
  EXPECT_EQ(dbf->FieldByName("title").AsString(), "One");
  // The stored name becomes two.DBF, which still finds two.dbf on disk.
  dbf->SetDbfFileName(PathOf("two"));
  ASSERT_TRUE(dbf->Active());
  EXPECT_EQ(dbf->RecCount(), 2);
  EXPECT_EQ(dbf->FieldByName("name").AsString(), "Two");
  // A blank name cannot be reopened, so the component only closes and raises nothing.
  dbf->SetDbfFileName("  ");
  EXPECT_FALSE(dbf->Active());
  EXPECT_EQ(dbf->DbfFileName(), "");
}

TEST_F(TableOpenTest, TheTableIsOpenedSharedUnderTheComponentsNameAsAlias) {
  auto dbf = OpenDbf("books.dbf");
  const uint8_t area = dbf->WorkArea();
  ASSERT_TRUE(engine::AreaInUse(area));
  EXPECT_EQ(engine::AreaAlias(area), "DBF");
  EXPECT_FALSE(engine::AreaIsExclusive(area));
  EXPECT_EQ(engine::AreaFileMode(area), platform::kModeShared);
  EXPECT_EQ(SharedOpenByAnotherProcess(PathOf("books.dbf")), 0);
}

TEST_F(TableOpenTest, SetExclusiveReopensInTheNewMode) {
  auto dbf = OpenDbf("books.dbf");
  int closes = 0;
  // A change of mode needs a close and a new open, so the number of closes shows whether one took
  // place.
  dbf->BeforeClose = [&](db::TDataSet&) { ++closes; };
  dbf->SetExclusive(false);
  EXPECT_EQ(closes, 0);  // the mode it already has: nothing happens
  dbf->SetExclusive(true);
  EXPECT_EQ(closes, 1);
  ASSERT_TRUE(dbf->Active());
  EXPECT_TRUE(engine::AreaIsExclusive(dbf->WorkArea()));
  // Another program is kept out for as long as the component stays open in this mode.
  EXPECT_EQ(SharedOpenByAnotherProcess(PathOf("books.dbf")), 32);
  dbf->SetExclusive(false);
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(engine::AreaIsExclusive(dbf->WorkArea()));
  EXPECT_EQ(SharedOpenByAnotherProcess(PathOf("books.dbf")), 0);
}

TEST_F(TableOpenTest, SetExclusiveOnAClosedComponentOnlyStoresTheMode) {
  auto dbf = MakeDbf("books.dbf");
  // There is nothing to reopen yet; the stored mode takes effect at the next Open.
  dbf->SetExclusive(true);
  EXPECT_FALSE(dbf->Active());
  dbf->Open();
  EXPECT_TRUE(engine::AreaIsExclusive(dbf->WorkArea()));
}

TEST_F(TableOpenTest, AReadOnlyTableIsOpenedForReadingAndRefusesChanges) {
  testing_support::DbfBuilder().Field("TITLE", 'C', 10).Record("Dune").WriteTo(PathOf("books.dbf"));
  // Kept for the comparison after Close, which would also reveal a header rewritten while closing.
  std::vector<unsigned char> before = ReadAllBytes(PathOf("books.dbf"));
  auto dbf = MakeDbf("books.dbf");
  dbf->SetReadOnly(true);
  dbf->Open();
  EXPECT_EQ(engine::AreaFileMode(dbf->WorkArea()), platform::kModeReadOnlyShared);
  EXPECT_FALSE(dbf->CanModify());
  const std::string refused = "Cannot modify a read-only dataset";
  // Every way to change a record is refused with the same message, including SetFieldStr without a
  // preceding Edit.
  EXPECT_EQ(MessageOf([&] { dbf->Edit(); }), refused);
  EXPECT_EQ(MessageOf([&] { dbf->Append(); }), refused);
  EXPECT_EQ(MessageOf([&] { dbf->Insert(); }), refused);
  EXPECT_EQ(MessageOf([&] { dbf->Delete(); }), refused);
  EXPECT_EQ(MessageOf([&] { dbf->SetFieldStr("title", "Emma"); }), refused);
  dbf->Close();
  EXPECT_EQ(ReadAllBytes(PathOf("books.dbf")), before);

  // Read-only is still set from before, so both properties together select the mode checked below.
  dbf->SetExclusive(true);
  dbf->Open();
  EXPECT_EQ(engine::AreaFileMode(dbf->WorkArea()), platform::kModeReadOnlyCompat);
}

TEST_F(TableOpenTest, OpenSettingsAreRestoredAfterTheOpen) {
  // Starts at false while the component asks for AutoFixRecCount, so a setting left behind by the
  // open would show up as true.
  engine::OpeningSettings().RecountOnOpen = false;
  auto dbf = MakeDbf("books.dbf");
  dbf->AutoFixRecCount = true;
  dbf->SetReadOnly(true);
  dbf->Open();
  EXPECT_FALSE(engine::OpeningSettings().RecountOnOpen);
  // The override must be empty again, or the next table opened by other code would get the
  // read-only mode of this one.
  EXPECT_FALSE(engine::OpeningSettings().OpenModeOverride.has_value());
}

// Words such as "exclusive" or "alias" in a file name are part of the name:
// the component opens (here: creates) exactly the file named, and the table
// whose name the first words spell is not touched.
TEST_F(TableOpenTest, AFileNameWithOpenOptionWordsOpensTheFileNamed) {
  // The first name in the loop without its word "exclusive" is exactly this name, so an open that
  // took the word as an option would land here.
  const std::string other = PathOf("jazz collection.dbf");
  testing_support::DbfBuilder().Field("TITLE", 'C', 10).Record("Other").WriteTo(other);
  const std::vector<unsigned char> other_bytes = ReadAllBytes(other);
  for (const char* name : {"jazz exclusive collection.dbf", "books alias x.dbf", "my books.dbf"}) {
    SCOPED_TRACE(name);
    auto dbf = OpenDbf(name);
    EXPECT_TRUE(dbf->Active());
    EXPECT_TRUE(platform::FileExists(PathOf(name)));
    // The other table has one record; an empty table shows that a new file was made under the full
    // name.
    EXPECT_TRUE(dbf->IsEmpty());
    dbf->Close();
  }
  EXPECT_EQ(ReadAllBytes(other), other_bytes);
}

TEST_F(TableOpenTest, TwoComponentsOnTwoTablesKeepTheirOwnWorkAreas) {
  testing_support::DbfBuilder().Field("TITLE", 'C', 10).Record("One").WriteTo(PathOf("one.dbf"));
  testing_support::DbfBuilder().Field("TITLE", 'C', 10).Record("Two").Record("Three").WriteTo(PathOf("two.dbf"));
  auto first = OpenDbf("one.dbf");
  auto second = MakeDbf("two.dbf");
  // The alias follows the component's name, so the second component needs a name of its own while
  // the first is open.
  second->SetName("dbf2");
  second->Open();
  EXPECT_NE(first->WorkArea(), second->WorkArea());
  second->Next();
  // GetFieldStr keeps the blanks up to the field width of 10, unlike AsString, which gave "One" in
  // an earlier test. Next on the second component has not moved the first.
  EXPECT_EQ(first->GetFieldStr("title"), "One       ");
  EXPECT_EQ(second->GetFieldStr("title"), "Three     ");
  EXPECT_EQ(first->RecCount(), 1);
}

}  // namespace
