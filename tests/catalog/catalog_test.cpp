// Opening, leaving and recovering a catalog, without a window.
#include <filesystem>

#include "tests/catalog/catalog_fixture.h"
#include "tests/common/engine_tables.h"

namespace catalog_testing {
namespace {

using catalog::Recovery;

TEST_F(CatalogTest, OpeningANewCatalogCreatesItsTableEmpty) {
  catalog::Catalog& core = Open("Books");
  EXPECT_TRUE(core.State.IsOpen);
  EXPECT_EQ(core.State.Name, "Books");
  EXPECT_EQ(core.State.EntryCount, 0);
  EXPECT_TRUE(core.Table().Active());
  // A catalog is open shared in normal use, so that other programs can read it too.
  EXPECT_FALSE(core.Table().Exclusive());
  // A new catalog has no history files until it is left.
  EXPECT_FALSE(std::filesystem::exists(File("Books.author")));
  ASSERT_TRUE(core.Leave({}));
  EXPECT_FALSE(core.Table().Active());
  const TableBytes table = Table("Books");
  EXPECT_EQ(table.HeaderRecordCount(), 0u);
  // A 32-byte prolog, seven field descriptors of 32 bytes and one terminator byte: 257 in all.
  EXPECT_EQ(table.HeaderLength(), 32 + 7 * 32 + 1);
  // One byte for the deletion flag, then the field widths in table order: 833 bytes a record. A
  // changed width here means existing tables no longer match.
  EXPECT_EQ(table.RecordLength(), 1 + 80 + 80 + 80 + 4 + 80 + 254 + 254);
  EXPECT_EQ(History("Books", ".author"), "");
}

// A catalog's name is a file name: words such as "ALIAS" or "EXCLUSIVE",
// blanks, quotes and a leading dash in it are part of it, and the entries go
// into that catalog's table, not into the one its first word names.
TEST_F(CatalogTest, ACatalogNamedWithOpenOptionWordsKeepsItsEntriesInItsOwnTable) {
  // This catalog is the bait: if "my ALIAS shelf" were split at its blanks, the entry would land
  // in the table called "my". Its bytes are kept to compare at the end.
  Open("my");
  ASSERT_TRUE(Core().Leave({}));
  const std::vector<unsigned char> my = testing_support::ReadAllBytes(File("my.dbf"));
  for (const std::string name : {"my ALIAS shelf", "my EXCLUSIVE", "say \"hi\" twice", "-dash"}) {
    SCOPED_TRACE(name);
    Open(name);
    Add(Titled("Dune"));
    ASSERT_TRUE(Core().Leave({}));
    // Opening the name a second time must find the same table again, so the one entry is counted.
    EXPECT_EQ(Open(name).State.EntryCount, 1);
    ASSERT_TRUE(Core().Leave({}));
    EXPECT_EQ(Table(name).HeaderRecordCount(), 1u);
  }
  EXPECT_EQ(testing_support::ReadAllBytes(File("my.dbf")), my);
}

TEST_F(CatalogTest, OpeningCountsEveryRecordOfTheTable) {
  Open("Books");
  Add(Titled("Dune"));
  Add(Titled("Emma"));
  ASSERT_TRUE(Core().Leave({}));
  EXPECT_EQ(Open("Books").State.EntryCount, 2);
}

TEST_F(CatalogTest, ATableThatIsNoDbaseFileIsAFailureAndNoCatalogIsOpen) {
  // Eleven bytes, fewer than the 32 of a prolog, so the table is refused before any field is
  // looked at.
  testing_support::WriteAllBytes(File("Broken.dbf"), {'n', 'o', 't', ' ', 'a', ' ', 't', 'a', 'b', 'l', 'e'});
  Core().State.Name = "Broken";
  const catalog::Outcome opened = Core().Open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.failure->code, 210);
  EXPECT_EQ(opened.failure->text, "Dataset error: Error # 210 (Not a dBASE data file)\r\n" +
                                      File("Broken.dbf") +
                                      " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]");
  EXPECT_EQ(opened.failure->advice, "");
  // A failed opening has already cleaned up when it returns: no table is active and the name is
  // cleared, so the caller has nothing to recover.
  EXPECT_EQ(opened.failure->recovered, Recovery::kClosed);
  EXPECT_FALSE(Core().State.IsOpen);
  EXPECT_EQ(Core().State.Name, "");
  EXPECT_FALSE(Core().Table().Active());
}

TEST_F(CatalogTest, LeavingClosesTheTableThenWritesTheShownValuesToTheHistory) {
  catalog::Catalog& core = Open("Vol.2");
  // The history already holds "Herbert" when "herbert" is shown on leaving. The two differ only in
  // case, so the file gets one line, in the first spelling.
  core.History().Add(catalog::kAuthors, "Herbert");
  ASSERT_TRUE(core.Leave({"herbert", "Ace", ""}));
  EXPECT_FALSE(core.Table().Active());
  EXPECT_EQ(core.State.Name, "Vol.2");  // the caller moves on to another catalog
  // The suffix is added to the whole name; the dot in "Vol.2" does not start an extension.
  EXPECT_EQ(History("Vol.2", ".author"), "Herbert\r\n");
  EXPECT_EQ(History("Vol.2", ".publisher"), "Ace\r\n");
  // An empty value adds no line to its history.
  EXPECT_EQ(History("Vol.2", ".genre"), "");
}

TEST_F(CatalogTest, LeavingWhenTheHistoryCannotBeWrittenLeavesNoCatalogOpen) {
  catalog::Catalog& core = Open("Books");
  // A folder in the place of the genre history makes that file impossible to create, whatever
  // rights the test runs with.
  std::filesystem::create_directory(File("Books.genre"));
  const catalog::Outcome left = core.Leave({"Herbert", "", ""});
  ASSERT_FALSE(left);
  // Finding the text at position 0 means the message starts with it; what follows is left open.
  EXPECT_EQ(left.failure->text.rfind("Cannot create file \"" + File("Books.genre") + "\".", 0), 0u);
  EXPECT_EQ(left.failure->recovered, Recovery::kClosed);
  EXPECT_FALSE(core.State.IsOpen);
  EXPECT_FALSE(core.Table().Active());
  // One history that fails does not cost the others: the author is still saved.
  EXPECT_EQ(History("Books", ".author"), "Herbert\r\n");
}

TEST_F(CatalogTest, HistoryIsLoadedFromTheFilesThatExist) {
  testing_support::WriteAllBytes(File("Books.genre"), {'S', 'F', '\r', '\n'});
  catalog::Catalog& core = Open("Books");
  const catalog::Result<std::array<bool, catalog::kHistoryCount>> loaded = core.LoadHistory();
  ASSERT_TRUE(loaded);
  // The flags stand in the order author, publisher, genre; only the third file exists.
  EXPECT_EQ(loaded.value, (std::array<bool, catalog::kHistoryCount>{false, false, true}));
  EXPECT_EQ(core.History().List(catalog::kGenres), std::vector<std::string>{"SF"});
}

TEST_F(CatalogTest, RecoveringReopensTheTableSharedWithItsRowsAndCount) {
  catalog::Catalog& core = Open("Books");
  Add(Titled("Dune"));
  Add(Titled("Emma"));
  ASSERT_TRUE(core.Select(1));
  // Leaves the table as an operation broken off halfway might: exclusive, with a changed record in
  // the buffer. Recovering must undo both.
  core.Table().SetExclusive(true);
  core.Table().ClearRecord();  // an edit the engine never took
  catalog::Recovered recovered = core.Recover({});
  EXPECT_EQ(recovered.how, Recovery::kReopened);
  ASSERT_EQ(recovered.columns.Count(), 2u);
  // Rows count from 0 and records from 1, so row 1 is the second entry. Its title also shows that
  // the cleared buffer did not reach the file.
  EXPECT_EQ(recovered.columns.Text(catalog::ListColumn::kTitle, 1), "Emma");
  EXPECT_EQ(core.State.EntryCount, 2);
  EXPECT_TRUE(core.State.IsOpen);
  EXPECT_TRUE(core.Table().Active());
  EXPECT_FALSE(core.Table().Exclusive());
  ASSERT_TRUE(core.Leave({}));
  EXPECT_EQ(Table("Books").HeaderRecordCount(), 2u);
}

TEST_F(CatalogTest, RecoveringFromARemovedFileClosesTheCatalogAndWritesItsHistory) {
  catalog::Catalog& core = Open("Books");
  Add(Titled("Dune", "Herbert"));
  // On Linux an open file can be removed: its name goes while the table is still active, and the
  // failure appears at the next operation that needs the name.
  std::filesystem::remove(File("Books.dbf"));
  const catalog::Outcome deleted = core.Delete(1);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.failure->code, 2);
  // Delete reports the failure but does not recover by itself. The caller follows with Recover and
  // hands it the values shown in the window.
  EXPECT_EQ(deleted.failure->recovered, Recovery::kNone);
  const catalog::Recovered recovered = core.Recover({"Typed author", "", ""});
  EXPECT_EQ(recovered.how, Recovery::kClosed);
  EXPECT_FALSE(core.State.IsOpen);
  EXPECT_EQ(core.State.Name, "");
  EXPECT_FALSE(core.Table().Active());
  // The file is not made anew.
  EXPECT_FALSE(std::filesystem::exists(File("Books.dbf")));
  // Only the value passed to Recover is saved; the author of the added entry does not enter the
  // history through Add.
  EXPECT_EQ(History("Books", ".author"), "Typed author\r\n");
}

// Each call succeeds without doing anything. The folder stays empty, so even the "x" passed to
// Leave makes no history file.
TEST_F(CatalogTest, WithNoCatalogOpenThereIsNothingToLeaveOrRecover) {
  EXPECT_TRUE(Core().Leave({"x", "", ""}));
  EXPECT_EQ(Core().Recover({}).how, Recovery::kNone);
  EXPECT_TRUE(Core().Shutdown({}));
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

TEST_F(CatalogTest, ShutdownClosesTheTableAndWritesTheHistory) {
  catalog::Catalog& core = Open("Books");
  // Shutdown is enough by itself: it closes the table and saves the values without a Leave before
  // it.
  ASSERT_TRUE(core.Shutdown({"", "Ace", ""}));
  EXPECT_FALSE(core.State.IsOpen);
  EXPECT_FALSE(core.Table().Active());
  EXPECT_EQ(History("Books", ".publisher"), "Ace\r\n");
}

}  // namespace
}  // namespace catalog_testing
