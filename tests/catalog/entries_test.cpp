// Reading, adding, updating and deleting entries, without a window.
#include "platform/files.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/common/engine_tables.h"
#include "tests/common/second_process.h"

namespace catalog_testing {
namespace {

using EntriesTest = CatalogTest;

// The values follow the struct, where the genre stands before the year; in the table the year
// comes first.
const catalog::Entry kDune{"Dune", "Frank Herbert", "Chilton", "SF", 1965, "desert, spice", "/books/dune.pdf"};
// A year of 0 and empty texts are the edge cases of storing: they must come back as they were, not
// as blanks.
const catalog::Entry kEmma{"Emma", "Austen", "Murray", "Novel", 0, "", ""};

// Goes through the core first and then through the bytes of the file, since a round trip alone
// would not show how the fields are padded.
TEST_F(EntriesTest, AnAddedEntryIsStoredPaddedAndReadBackWithoutItsBlanks) {
  catalog::Catalog& core = Open("Books");
  Add(kDune);
  Add(kEmma);
  const catalog::Result<catalog::Entry> dune = core.Select(1);
  ASSERT_TRUE(dune);
  EXPECT_EQ(dune.value, kDune);
  EXPECT_EQ(core.SelectedRecNo, 1);
  EXPECT_EQ(core.Select(2).value, kEmma);
  EXPECT_EQ(core.SelectedRecNo, 2);
  // Brings the count in State up to date from the table before it is compared.
  ASSERT_TRUE(core.Recount());
  EXPECT_EQ(core.State.EntryCount, 2);
  ASSERT_TRUE(core.Leave({}));
  const TableBytes table = Table("Books");
  EXPECT_EQ(table.HeaderRecordCount(), 2u);
  EXPECT_EQ(table.DeletionFlag(1), ' ');
  EXPECT_EQ(table.Field(1, kTitle), Pad("Dune", 80));
  EXPECT_EQ(table.Field(1, kAuthor), Pad("Frank Herbert", 80));
  EXPECT_EQ(table.Field(1, kPublisher), Pad("Chilton", 80));
  EXPECT_EQ(table.Field(1, kYear), "1965");
  EXPECT_EQ(table.Field(1, kGenre), Pad("SF", 80));
  EXPECT_EQ(table.Field(1, kTags), Pad("desert, spice", 254));
  EXPECT_EQ(table.Field(1, kFile), Pad("/books/dune.pdf", 254));
  // Numbers are right-aligned in their four characters, and a year of 0 is written as a digit
  // rather than left blank.
  EXPECT_EQ(table.Field(2, kYear), "   0");
}

TEST_F(EntriesTest, TextIsStoredInTheOemPageCutToItsFieldAndReadBackAsStored) {
  catalog::Catalog& core = Open("Books");
  // 79 + 2 + 20 = 101 characters for a field of 80: the 79 a's and the "b" stay, and the rest is
  // dropped without a failure.
  Add(Titled(std::string(79, 'a') + "bc" + std::string(20, 'd')));
  Add(Titled("Caf\xE9 \xC5ngstr\xF6m"));
  EXPECT_EQ(core.Select(1).value.title, std::string(79, 'a') + "b");
  EXPECT_EQ(core.Select(2).value.title, "Caf\xE9 \xC5ngstr\xF6m");
  // Select converts the text back, so it cannot show which code page is in the file; the raw bytes
  // are checked for that once the table is closed.
  ASSERT_TRUE(core.Leave({}));
  // Code page 850: e acute 0x82, A ring 0x8F, o umlaut 0x94.
  EXPECT_EQ(Table("Books").RawField(2, kTitle), Pad("Caf\x82 \x8Fngstr\x94m", 80));
}

TEST_F(EntriesTest, ReadingAnEntryLeavesTheTableWhereItStood) {
  catalog::Catalog& core = Open("Books");
  Add(kDune);
  Add(kEmma);
  ASSERT_TRUE(core.Select(2));
  // Read differs from Select here: it returns record 1 but leaves both the table's position and
  // SelectedRecNo at 2, so an entry can be looked at without changing the selection.
  EXPECT_EQ(core.Read(1).value, kDune);
  EXPECT_EQ(core.Table().RecNo(), 2);
  EXPECT_EQ(core.SelectedRecNo, 2);
}

TEST_F(EntriesTest, UpdateWritesOverTheRecordAndTellsWhetherTheTitleChanged) {
  catalog::Catalog& core = Open("Books");
  Add(kDune);
  Add(kEmma);
  catalog::Entry emma = kEmma;
  emma.author = "Jane Austen";
  emma.year = 1816;
  const catalog::Result<bool> kept_title = core.Update(2, emma);
  // The result answers two questions: whether the update succeeded, and, in its value, whether the
  // title changed. Testing only the result would miss the second.
  ASSERT_TRUE(kept_title);
  EXPECT_FALSE(kept_title.value);
  catalog::Entry messiah = kDune;
  messiah.title = "Dune Messiah";
  const catalog::Result<bool> new_title = core.Update(1, messiah);
  ASSERT_TRUE(new_title);
  EXPECT_TRUE(new_title.value);
  EXPECT_EQ(core.Select(1).value, messiah);
  ASSERT_TRUE(core.Leave({}));
  const TableBytes table = Table("Books");
  // Still two records: an update writes in place and does not append.
  EXPECT_EQ(table.HeaderRecordCount(), 2u);
  EXPECT_EQ(table.Field(2, kAuthor), Pad("Jane Austen", 80));
  EXPECT_EQ(table.Field(2, kYear), "1816");
  EXPECT_EQ(table.Field(1, kTitle), Pad("Dune Messiah", 80));
}

TEST_F(EntriesTest, DeleteRemovesTheRecordPacksTheTableAndSharesItAgain) {
  catalog::Catalog& core = Open("Books");
  for (const char* title : {"Dune", "Emma", "Ulysses"}) Add(Titled(title));
  // Packing closes the gap, so "Ulysses" moves from record 3 to record 2. A record number kept
  // from before a deletion may therefore name another entry afterwards.
  ASSERT_TRUE(core.Delete(2));
  EXPECT_TRUE(core.Table().Active());
  EXPECT_FALSE(core.Table().Exclusive());
  ASSERT_TRUE(core.Recount());
  EXPECT_EQ(core.State.EntryCount, 2);
  ASSERT_TRUE(core.Leave({}));
  const TableBytes table = Table("Books");
  EXPECT_EQ(table.HeaderRecordCount(), 2u);
  // The header could be right while the old record still lay at the end; this counts what the file
  // really holds.
  EXPECT_EQ(table.RecordsInFile(), 2u);
  EXPECT_EQ(table.Field(2, kTitle), Pad("Ulysses", 80));
}

// A failure comes back as a value with the engine's code, its text and the
// advice, and the file is unchanged; recovering is the caller's next step.
TEST_F(EntriesTest, AddWhileAnotherProgramHoldsTheAppendLockIsAFailureValue) {
  catalog::Catalog& core = Open("Books");
  Add(kDune);
  const std::string path = File("Books.dbf");
  const std::vector<unsigned char> before = testing_support::ReadAllBytes(path);
  // The lock is held by another process, as it would be in real use. The function returns 0 once
  // the lock is held, or the code of the step that failed, which SetupResult hands back.
  testing_support::SecondProcess other([&](platform::File& held) {
    const int opened = held.Open(path, platform::kModeShared);
    return opened != 0 ? opened : held.LockRange(0x40000001, 1);
  });
  // Without the lock in place the Add below would succeed, and the test would show nothing.
  ASSERT_EQ(other.SetupResult(), 0);
  const catalog::Outcome added = core.Add(kEmma);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.failure->code, 5);
  EXPECT_EQ(added.failure->text, "Error # 5 (File access denied)\r\nFile must be locked to append: " +
                                     path + " [APPEND]");
  EXPECT_EQ(added.failure->advice, "Close the other program and try again.");
  EXPECT_EQ(added.failure->recovered, catalog::Recovery::kNone);
  // The append is refused before anything is written, the header included.
  EXPECT_EQ(testing_support::ReadAllBytes(path), before);
  EXPECT_EQ(core.Recover({}).how, catalog::Recovery::kReopened);
  // Reopening counts the records anew: only "Dune" is there, and the refused entry left no trace.
  EXPECT_EQ(core.State.EntryCount, 1);
}

}  // namespace
}  // namespace catalog_testing
