/*
 * Follows a catalog through its life: created, refused, switched, reopened, closed and left by
 * exiting. Each test acts through the fixture's menu and dialog helpers or the form's own
 * handlers, then compares the form's state with the files in the catalogs folder. Values from the
 * author, publisher and genre boxes go into history files beside the table when the catalog is
 * left, so tests leave it before they read those files.
 */
#include <QAction>
#include <QLabel>
#include <sys/wait.h>

#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

using CatalogsTest = CatalogTest;

TEST_F(CatalogsTest, NewCatalogCreatesItsTableAndShowsTheEmptyEditor) {
  app::TForm1& form = CreateCatalog("Books");
  ASSERT_TRUE(Exists("Books.dbf"));
  EXPECT_TRUE(form.CurrentCatalog.IsOpen);
  EXPECT_EQ(form.CurrentCatalog.Name, "Books");
  EXPECT_EQ(form.CurrentCatalog.EntryCount, 0);
  EXPECT_TRUE(form.Core().Table().Active());
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(Child<QLabel>(form, "lblcatalogname").text(), "Books");
  EXPECT_EQ(form.StatusPanelText(1), "Books");
  EXPECT_EQ(form.StatusPanelText(3), "0");
  for (const char* item : {"mnunew", "mnuopen", "mnuclose", "mnusearch"}) {
    EXPECT_TRUE(Child<QAction>(form, item).isEnabled()) << item;
  }
  EXPECT_TRUE(Titles().isEmpty());
  EXPECT_EQ(form.SelectedRecNo, -1);
  // A new catalog has no history files until a value is added or it is left.
  EXPECT_FALSE(Exists("Books.author"));
  // Closed first, so that the bytes read below are those of a finished table.
  form.CloseCatalog();
  const TableBytes table = Table("Books");
  EXPECT_EQ(table.HeaderRecordCount(), 0u);
  // A dBASE header: 32 bytes of file data, 32 for each of the seven fields and one terminator, 257
  // in all.
  EXPECT_EQ(table.HeaderLength(), 32 + 7 * 32 + 1);
  // One byte for the deletion mark and then the seven field widths, 833 in all.
  EXPECT_EQ(table.RecordLength(), 1 + 80 + 80 + 80 + 4 + 80 + 254 + 254);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CatalogsTest, NameOfAnExistingCatalogIsRefusedAndTheOpenOneStaysOpen) {
  CreateCatalog("Books");
  CreateCatalog("Music");
  // A catalog that exists but is closed, the same name in other letters, and the one now open.
  // "BOOKS" must be refused even where the file system tells upper from lower case.
  for (const QString& name : {QString("Books"), QString("BOOKS"), QString("Music")}) {
    SCOPED_TRACE(name.toStdString());
    ui_.boxes.clear();
    CreateCatalog(name);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "A Catalog with this name exist already.");
    EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONERROR);
    // The refusal comes before the open catalog is left, so Music stays current with its table
    // active.
    EXPECT_EQ(Form().CurrentCatalog.Name, "Music");
    EXPECT_TRUE(Form().Core().Table().Active());
  }
}

TEST_F(CatalogsTest, CancellingTheNewCatalogDialogChangesNothing) {
  CreateCatalog("Books");
  modals_.scripts.push_back([](QDialog& dialog) { Click(dialog, "btncancel"); });
  Form().mnunewClick();
  EXPECT_EQ(Form().CurrentCatalog.Name, "Books");
  // The first dialog created Books and the second is the cancelled one.
  EXPECT_EQ(modals_.shown, (std::vector<std::string>{"catalognewfrm", "catalognewfrm"}));
}

TEST_F(CatalogsTest, OpeningAnotherCatalogShowsItsEntriesAndItsOwnLists) {
  CreateCatalog("Books");
  Add({"Dune", "Herbert", "Chilton", "1965", "SF", "", ""});
  CreateCatalog("Music");
  Add({"Kind of Blue", "Davis", "Columbia", "1959", "Jazz", "", ""});
  OpenFromDialog("Books");
  app::TForm1& form = Form();
  EXPECT_EQ(form.CurrentCatalog.Name, "Books");
  EXPECT_EQ(Titles(), QStringList{"Dune"});
  EXPECT_EQ(form.StatusPanelText(3), "1");
  EXPECT_EQ(Shown().title, "");
  EXPECT_EQ(Child<QComboBox>(form, "cbauthor").itemText(0), "Herbert");
  // A count of 1 shows that Davis, added in the other catalog, did not carry over.
  EXPECT_EQ(Child<QComboBox>(form, "cbauthor").count(), 1);
  // Switching away wrote the list of the catalog being left.
  EXPECT_EQ(History("Music", ".author"), "Davis\r\n");
  // Nothing is chosen yet in the catalog just opened.
  Click(form, "btnupdate");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No entry selected toupdate!"});
}

TEST_F(CatalogsTest, ReopeningTheOpenCatalogWritesAndRereadsItsHistory) {
  CreateCatalog("Books");
  Add({"Dune", "", "", "", "", "", ""});
  SelectLine(0);
  // Typed but never saved to the entry. Leaving the catalog still puts it into the history, while
  // the entry itself keeps no genre.
  Child<QComboBox>(Form(), "cbgenre").setEditText("SF");
  OpenFromDialog("Books");
  EXPECT_EQ(History("Books", ".genre"), "SF\r\n");
  // One item, not two: the list is rebuilt from the file rather than added to what it held.
  EXPECT_EQ(Child<QComboBox>(Form(), "cbgenre").count(), 1);
  EXPECT_EQ(Shown().genre, "");
  EXPECT_EQ(Shown().title, "");
  EXPECT_EQ(SelectedLine(), -1);
  EXPECT_EQ(Form().SelectedRecNo, -1);
  EXPECT_EQ(Titles(), QStringList{"Dune"});
}

TEST_F(CatalogsTest, ClosingReturnsToTheStartPageAndWritesTheHistory) {
  app::TForm1& form = CreateCatalog("Books");
  Child<QComboBox>(form, "cbauthor").setEditText("Herbert");
  form.mnucloseClick();
  EXPECT_FALSE(form.Core().Table().Active());
  EXPECT_FALSE(form.CurrentCatalog.IsOpen);
  EXPECT_EQ(form.CurrentCatalog.Name, "");
  EXPECT_EQ(Page(), "pagestart");
  EXPECT_EQ(form.StatusPanelText(1), "");
  EXPECT_EQ(form.StatusPanelText(3), "0");
  EXPECT_FALSE(Child<QAction>(form, "mnuclose").isEnabled());
  EXPECT_FALSE(Child<QAction>(form, "mnusearch").isEnabled());
  EXPECT_EQ(History("Books", ".author"), "Herbert\r\n");
  EXPECT_EQ(History("Books", ".publisher"), "");
  form.mnucloseClick();  // nothing open: nothing happens
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CatalogsTest, LeavingClosesTheTableBeforeWritingTheHistoryOfTheCatalogLeft) {
  app::TForm1& form = CreateCatalog("Books");
  // A folder with the history file's name makes creating that file fail, whatever rights the test
  // runs with.
  std::filesystem::create_directory(CatalogFile("Books.genre"));
  // Starts as true, so the test also fails if the hook below never runs.
  bool table_active = true;
  // Records the table's state at the moment the error is shown, which is how the order of closing
  // and writing becomes visible.
  ui_.on_box = [&](const ShownBox&) { table_active = form.Core().Table().Active(); };
  // Books has to be left before Music is made. The failure in leaving stops the command, so no
  // Music table appears.
  CreateCatalog("Music");
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // Searching back from position 0 makes this a test of how the text starts; the rest of the
  // message is left open.
  EXPECT_EQ(ui_.boxes[0].text.rfind("Cannot create file", 0), 0u);
  EXPECT_FALSE(table_active);
  // The files written are those of the catalog being left.
  EXPECT_TRUE(Exists("Books.author"));
  EXPECT_TRUE(Exists("Books.publisher"));
  // A leave that could not write the history still leaves: no catalog is
  // open, and the table is closed with it.
  EXPECT_FALSE(form.CurrentCatalog.IsOpen);
  EXPECT_FALSE(form.Core().Table().Active());
  EXPECT_EQ(Page(), "pagestart");
  EXPECT_FALSE(Exists("Music.dbf"));
}

TEST_F(CatalogsTest, ExitingWithACatalogOpenClosesItsTableAndWritesItsHistory) {
  app::TForm1& form = CreateCatalog("Books");
  // The box named cbtopic holds the publisher, so its text ends up in the .publisher file.
  Child<QComboBox>(form, "cbtopic").setEditText("Ace");
  // Shown first, so that being invisible afterwards is the work of the exit command.
  form.show();
  form.mnuexitClick();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.CurrentCatalog.IsOpen);
  EXPECT_FALSE(form.Core().Table().Active());
  EXPECT_EQ(History("Books", ".publisher"), "Ace\r\n");
}

TEST_F(CatalogsTest, NameWithAPointKeepsItInEveryFile) {
  // The ".2" must not be taken for an extension. Replacing it would give Vol.dbf, and stripping it
  // from the list would leave no "Vol.2" to open.
  app::TForm1& form = CreateCatalog("Vol.2");
  Add({"x", "A", "", "", "", "", ""});
  form.CloseCatalog();
  EXPECT_TRUE(Exists("Vol.2.dbf"));
  EXPECT_TRUE(Exists("Vol.2.author"));
  OpenFromDialog("Vol.2");
  EXPECT_EQ(Titles(), QStringList{"x"});
}

}  // namespace
}  // namespace app_testing
