/*
 * Drives the catalog form as a user would, filling fields, choosing lines and clicking buttons,
 * then checks the result on screen and on disk. Each test makes its own catalog "Books" and
 * compares the entry list, the chosen record and the status bar with what was done. Message boxes
 * are collected in `ui_.boxes`, and questions get their replies from `ui_.answers`, which is
 * filled before the click. Tests that look at the table's bytes call `CloseCatalog` first, while
 * the history files are read with the catalog still open.
 */
#include <QTest>

#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

using EditorTest = CatalogTest;

// `text` may not be longer than `width`: the difference is unsigned and would wrap round to a huge
// count. "Dune" at width 80 gets 76 spaces.
std::string Pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

TEST_F(EditorTest, AddNewOnAnEmptyCatalogCreatesRecordOneAndListsIt) {
  app::TForm1& form = CreateCatalog("Books");
  const Entry dune{"Dune", "Frank Herbert", "Chilton", "1965", "SF", "desert, spice", "/books/dune.pdf"};
  Add(dune);
  EXPECT_EQ(Titles(), QStringList{"Dune"});
  EXPECT_EQ(form.StatusPanelText(3), "1");
  EXPECT_EQ(form.CurrentCatalog.EntryCount, 1);
  // Adding chooses nothing: the list has no current line and no record is selected, although the
  // fields still show the entry.
  EXPECT_EQ(SelectedLine(), -1);
  EXPECT_EQ(form.SelectedRecNo, -1);
  const Entry shown = Shown();  // the fields keep what was added
  EXPECT_EQ(shown.title, dune.title);
  EXPECT_EQ(shown.file, dune.file);
  form.CloseCatalog();
  const TableBytes table = Table("Books");
  EXPECT_EQ(table.HeaderRecordCount(), 1u);
  EXPECT_EQ(table.DeletionFlag(1), ' ');
  EXPECT_EQ(table.Field(1, kTitle), Pad("Dune", 80));
  EXPECT_EQ(table.Field(1, kAuthor), Pad("Frank Herbert", 80));
  EXPECT_EQ(table.Field(1, kPublisher), Pad("Chilton", 80));
  EXPECT_EQ(table.Field(1, kYear), "1965");
  EXPECT_EQ(table.Field(1, kGenre), Pad("SF", 80));
  EXPECT_EQ(table.Field(1, kTags), Pad("desert, spice", 254));
  EXPECT_EQ(table.Field(1, kFile), Pad("/books/dune.pdf", 254));
}

TEST_F(EditorTest, AddNewTwiceAddsTwoIdenticalEntries) {
  app::TForm1& form = CreateCatalog("Books");
  Add({"Dune", "Herbert", "", "1965", "", "", ""});
  // The fields still hold the first entry, so a second click alone adds it again; equal titles are
  // not refused.
  Click(form, "btnaddnew");
  EXPECT_EQ(Titles(), (QStringList{"Dune", "Dune"}));
  EXPECT_EQ(form.StatusPanelText(3), "2");
  form.CloseCatalog();
  const TableBytes table = Table("Books");
  // Compares the two records field by field; the loop relies on the field constants being
  // consecutive from `kTitle` to `kFile`.
  for (int field = kTitle; field <= kFile; ++field) EXPECT_EQ(table.RawField(1, field), table.RawField(2, field));
}

TEST_F(EditorTest, EmptyTitleIsRefusedByAddNewAndUpdate) {
  app::TForm1& form = CreateCatalog("Books");
  Add({"", "Nobody", "", "", "", "", ""});
  Add({"Dune", "", "", "", "", "", ""});
  SelectLine(0);
  // Only the title is emptied and the line stays chosen, so the update fails for its title and not
  // for want of a selection.
  Child<QLineEdit>(form, "edtitle").clear();
  Click(form, "btnupdate");
  // One box comes from the first add and one from the update; the valid add between them shows
  // none.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The title field is required.", "The title field is required."}));
  EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONWARNING);
  EXPECT_EQ(Titles(), QStringList{"Dune"});
  form.CloseCatalog();
  EXPECT_EQ(Table("Books").HeaderRecordCount(), 1u);
  EXPECT_EQ(Table("Books").Field(1, kTitle), Pad("Dune", 80));
}

TEST_F(EditorTest, SelectingALineLoadsTheEntry) {
  app::TForm1& form = CreateCatalog("Books");
  Add({"Dune", "Herbert", "Chilton", "1965", "SF", "spice", "/d.pdf"});
  Add({"Emma", "Austen", "Murray", "", "Novel", "", ""});
  form.ClearSheet();
  SelectLine(0);
  const Entry dune = Shown();
  EXPECT_EQ(dune.title, "Dune");
  EXPECT_EQ(dune.author, "Herbert");
  EXPECT_EQ(dune.publisher, "Chilton");
  EXPECT_EQ(dune.year, "1965");
  EXPECT_EQ(dune.genre, "SF");
  EXPECT_EQ(dune.tags, "spice");
  EXPECT_EQ(dune.file, "/d.pdf");
  EXPECT_EQ(form.SelectedRecNo, 1);
  SelectLine(1);
  EXPECT_EQ(Shown().year, "0");  // no year given: 0
  // The fields showed "/d.pdf" a moment ago, so an empty stored value must overwrite the old text
  // too.
  EXPECT_EQ(Shown().file, "");
  EXPECT_EQ(form.SelectedRecNo, 2);
}

TEST_F(EditorTest, TitleLongerThanTheFieldIsStoredCutTo80Characters) {
  app::TForm1& form = CreateCatalog("Books");
  // 101 characters, of which the 80th is the "b": a cut one place early would lose it, and one
  // place late would let the "c" in.
  const QString long_title = QString(79, 'a') + "bc" + QString(20, 'd');
  Add({long_title, "", "", "", "", "", ""});
  EXPECT_EQ(Titles(), QStringList{QString(79, 'a') + "b"});
  SelectLine(0);
  EXPECT_EQ(Shown().title, QString(79, 'a') + "b");
  form.CloseCatalog();
  // No padding here, since 79 + 1 characters fill the field exactly.
  EXPECT_EQ(Table("Books").Field(1, kTitle), std::string(79, 'a') + "b");
}

TEST_F(EditorTest, AccentedTextIsStoredInTheOemPageAndReadBackUnchanged) {
  app::TForm1& form = CreateCatalog("Books");
  Add({QString::fromUtf8("Caf\u00e9 \u00c5ngstr\u00f6m"), QString::fromUtf8("M\u00fcller"), "", "", "", "", ""});
  EXPECT_EQ(Titles(), QStringList{QString::fromUtf8("Caf\u00e9 \u00c5ngstr\u00f6m")});
  form.CloseCatalog();
  // Code page 850: e acute 0x82, A ring 0x8F, o umlaut 0x94.
  EXPECT_EQ(Table("Books").RawField(1, kTitle), Pad("Caf\x82 \x8Fngstr\x94m", 80));
  // The history file holds u umlaut as the single byte 0xFC, its Windows-1252 code, whereas the
  // table stores text in code page 850.
  EXPECT_EQ(History("Books", ".author"), "M\xFCller\r\n");
}

TEST_F(EditorTest, YearTooWideForItsFieldDoesNotStopTheEditor) {
  app::TForm1& form = CreateCatalog("Books");
  // Six digits for a field four characters wide.
  Add({"Far future", "", "", "123456", "", "", ""});
  Add({"Next", "", "", "2001", "", "", ""});
  EXPECT_EQ(Titles(), (QStringList{"Far future", "Next"}));
  SelectLine(1);
  EXPECT_EQ(Shown().year, "2001");
  form.CloseCatalog();
  // Reading the second record's year in its place shows that the wide year before it did not shift
  // the bytes that follow.
  EXPECT_EQ(Table("Books").Field(2, kYear), "2001");
}

TEST_F(EditorTest, UpdateKeepingTheTitleKeepsTheListAndItsSelection) {
  app::TForm1& form = CreateCatalog("Books");
  Add({"Dune", "Herbert", "", "1965", "", "", ""});
  Add({"Emma", "Austen", "", "1815", "", "", ""});
  SelectLine(1);
  Child<QComboBox>(form, "cbauthor").setEditText("Jane Austen");
  Child<QLineEdit>(form, "edyear").setText("1816");
  Click(form, "btnupdate");
  EXPECT_EQ(SelectedLine(), 1);
  EXPECT_EQ(form.SelectedRecNo, 2);
  // An update appends the new author to the history and keeps the replaced one, so "Austen" stays
  // although no entry uses it now.
  EXPECT_EQ(History("Books", ".author"), "Herbert\r\nAusten\r\nJane Austen\r\n");
  form.CloseCatalog();
  const TableBytes table = Table("Books");
  EXPECT_EQ(table.HeaderRecordCount(), 2u);
  EXPECT_EQ(table.Field(2, kAuthor), Pad("Jane Austen", 80));
  EXPECT_EQ(table.Field(2, kYear), "1816");
  // The neighbouring record must be untouched by the update.
  EXPECT_EQ(table.Field(1, kAuthor), Pad("Herbert", 80));
}

TEST_F(EditorTest, UpdateChangingTheTitleShowsItAndTheEntryStaysChosen) {
  app::TForm1& form = CreateCatalog("Books");
  Add({"Dune", "Herbert", "", "", "", "", ""});
  Add({"Emma", "", "", "", "", "", ""});
  SelectLine(0);
  Child<QLineEdit>(form, "edtitle").setText("Dune Messiah");
  Click(form, "btnupdate");
  EXPECT_EQ(Titles(), (QStringList{"Dune Messiah", "Emma"}));
  EXPECT_EQ(SelectedLine(), 0);
  EXPECT_EQ(Shown().title, "Dune Messiah");
  EXPECT_EQ(form.SelectedRecNo, 1);
  Child<QLineEdit>(form, "edtags").setText("sequel");
  Click(form, "btnupdate");  // still writes to the same entry
  form.CloseCatalog();
  EXPECT_EQ(Table("Books").Field(1, kTags), Pad("sequel", 254));
  EXPECT_EQ(Table("Books").HeaderRecordCount(), 2u);
}

TEST_F(EditorTest, DeleteAsksAndRemovesTheEntryPackingTheTable) {
  app::TForm1& form = CreateCatalog("Books");
  for (const char* title : {"Dune", "Emma", "Ulysses"}) Add({title, QString(title) + " author", "", "", "", "", ""});
  Click(form, "btndelete");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please select the entry to delete!"});
  SelectLine(1);
  // Answering No must leave both the list and the selection alone; the next click deletes without
  // choosing the line again.
  ui_.answers = {support::IDNO};
  Click(form, "btndelete");
  EXPECT_EQ(ui_.boxes.back().text, "Are you sure you want to delete the selected entry?");
  EXPECT_EQ(ui_.boxes.back().style, support::MB_YESNO | support::MB_ICONQUESTION);
  EXPECT_EQ(Titles(), (QStringList{"Dune", "Emma", "Ulysses"}));
  ui_.answers = {support::IDYES};
  Click(form, "btndelete");
  EXPECT_EQ(Titles(), (QStringList{"Dune", "Ulysses"}));
  EXPECT_EQ(form.StatusPanelText(3), "2");
  EXPECT_EQ(Shown().title, "");
  EXPECT_EQ(form.SelectedRecNo, -1);
  // The history lists are what their files hold: deleting removes no value.
  EXPECT_EQ(Child<QComboBox>(form, "cbauthor").count(), 3);
  // Packing needs the table to itself, so afterwards it must be open again in shared mode.
  EXPECT_TRUE(form.Core().Table().Active());
  EXPECT_FALSE(form.Core().Table().Exclusive());
  form.CloseCatalog();
  const TableBytes table = Table("Books");
  EXPECT_EQ(table.HeaderRecordCount(), 2u);
  // The header's count and the records really present must agree: a record merely marked as
  // deleted would still take up space here.
  EXPECT_EQ(table.RecordsInFile(), 2u);
  // Ulysses was record 3 and moves up to 2 once Emma is gone.
  EXPECT_EQ(table.Field(2, kTitle), Pad("Ulysses", 80));
}

TEST_F(EditorTest, DeletingTheLastEntryLeavesAnEmptyCatalogAndTheListsUnchanged) {
  app::TForm1& form = CreateCatalog("Books");
  Add({"Dune", "Herbert", "Chilton", "", "SF", "", ""});
  SelectLine(0);
  ui_.answers = {support::IDYES};
  Click(form, "btndelete");
  EXPECT_TRUE(Titles().isEmpty());
  EXPECT_EQ(form.StatusPanelText(3), "0");
  EXPECT_EQ(Shown().author, "");
  for (const char* combo : {"cbauthor", "cbtopic", "cbgenre"}) EXPECT_EQ(Child<QComboBox>(form, combo).count(), 1);
  EXPECT_EQ(History("Books", ".genre"), "SF\r\n");
}

TEST_F(EditorTest, ClearFieldsSavesTheShownValuesThenEmptiesTheFields) {
  app::TForm1& form = CreateCatalog("Books");
  Add({"Dune", "", "", "", "", "", ""});
  SelectLine(0);
  // Typed over the chosen entry but never saved with an update, so the table must not take these
  // values.
  Fill({"Typed", "New author", "", "7", "", "x", "/f"});
  Click(form, "btnclearfields");
  // Only the typed author is there: the blank author of the earlier add left no line in the
  // history.
  EXPECT_EQ(History("Books", ".author"), "New author\r\n");
  const Entry shown = Shown();
  for (const QString& value : {shown.title, shown.author, shown.publisher, shown.year, shown.genre, shown.tags,
                               shown.file}) {
    EXPECT_EQ(value, "");
  }
  EXPECT_EQ(Child<QComboBox>(form, "cbauthor").itemText(0), "New author");
  EXPECT_EQ(SelectedLine(), -1);
  EXPECT_EQ(form.SelectedRecNo, -1);
  EXPECT_EQ(Titles(), QStringList{"Dune"});
}

TEST_F(EditorTest, AddNewWritesTheHistoryAfterTheTable) {
  app::TForm1& form = CreateCatalog("Books");
  // A directory under the history file's name makes creating that file fail, even when the tests
  // run with full rights.
  std::filesystem::create_directory(CatalogFile("Books.publisher"));
  Add({"Dune", "Herbert", "Chilton", "", "", "", ""});
  // Asserted rather than expected, because the next line indexes the first box.
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // `rfind` with position 0 tests for a prefix, so the rest of the message is left open.
  EXPECT_EQ(ui_.boxes[0].text.rfind("Cannot create file", 0), 0u);
  // The entry is in the table; the author file was written before the
  // publisher file failed; the catalog stays open.
  EXPECT_EQ(form.Core().Table().RecCount(), 1);
  EXPECT_EQ(History("Books", ".author"), "Herbert\r\n");
  EXPECT_TRUE(form.CurrentCatalog.IsOpen);
}

}  // namespace
}  // namespace app_testing
