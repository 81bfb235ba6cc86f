// Search in all catalogs: the search page's search over every catalog of the
// folder, the catalog's name first on each line, and GoTo Selected Entry
// opening the found entry's catalog with the entry chosen.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <fstream>

#include "platform/files.h"
#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

// Most tests follow one order: Library, then OpenSearchAll, then Search, and only then a look at
// the lines. The results have a list of their own, with the catalog in column 0 and the title in
// column 1.
class SearchAllTest : public CatalogTest {
 protected:
  // Two catalogs, left closed: Books (2 entries) and Music (2 entries).
  void Library() {
    // Music is made before Books, yet the results are expected with Books first, so the tests
    // would notice lines listed in order of creation.
    CreateCatalog("Music");
    // The texts are title, author, publisher, year, genre, tags and file. This is the only one of
    // the four entries with a file, which the tests for the blue mark and the tooltip use.
    Add({"Blue Train", "John Coltrane", "Blue Note", "1957", "Jazz", "", "/music/train.flac"});
    Add({"Kind of Blue", "Miles Davis", "Columbia", "1959", "Jazz", "", ""});
    CreateCatalog("Books");
    Add({"Dune", "Frank Herbert", "", "1965", "SF", "", ""});
    Add({"The Blue Flower", "Penelope Fitzgerald", "", "1995", "", "", ""});
    // Books is still open after its entries were added. Closing it lets each test decide whether
    // the search starts with a catalog open.
    Child<QAction>(Form(), "mnuclose").trigger();
  }
  void OpenSearchAll() { Child<QAction>(Form(), "mnuSearchAll").trigger(); }
  void Search(const QString& key) {
    Child<QLineEdit>(Form(), "edkey").setText(key);
    Click(Form(), "btnsearch");
  }
  QTreeView& Results() { return Child<QTreeView>(Form(), "lvallresults"); }
  // Each line as "catalog|title".
  QStringList Lines() {
    QStringList lines;
    for (int row = 0; row < Results().model()->rowCount(); ++row) {
      lines << Results().model()->index(row, 0).data().toString() + "|" +
                   Results().model()->index(row, 1).data().toString();
    }
    return lines;
  }
  void SelectResult(int line) {
    // Selects the whole line and drops any earlier selection, so exactly one result is chosen.
    Results().selectionModel()->select(Results().model()->index(line, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  QString Heading() { return Child<QLabel>(Form(), "Label3").text(); }
  QString BackCaption() { return Child<QToolButton>(Form(), "btnback").text(); }
  bool Enabled(const char* item) { return Child<QAction>(Form(), item).isEnabled(); }
};

TEST_F(SearchAllTest, WithoutACatalogThePageSearchesAllAndLeadsBackToTheStartPage) {
  Library();
  EXPECT_TRUE(Child<QAction>(Form(), "mnuSearchAll").isVisible());
  EXPECT_TRUE(Enabled("mnuSearchAll"));
  OpenSearchAll();
  EXPECT_EQ(Page(), "pagesearch");
  EXPECT_EQ(Heading(), "Search in All Catalogs");
  EXPECT_EQ(BackCaption(), "<-- Back to Start Page");
  EXPECT_TRUE(Child<QTreeView>(Form(), "lvresult").isHidden());
  EXPECT_FALSE(Results().isHidden());
  EXPECT_EQ(Results().model()->headerData(0, Qt::Horizontal).toString(), "Catalog");
  EXPECT_EQ(Results().model()->headerData(1, Qt::Horizontal).toString(), "Title");
  for (const char* item : {"mnunew", "mnuopen", "mnuclose", "mnusearch"}) EXPECT_FALSE(Enabled(item)) << item;
  // The date box starts unticked, so a year is not found until a test ticks it.
  EXPECT_FALSE(Child<QCheckBox>(Form(), "ckdate").isChecked());
  Search("BLUE");
  // Letter case doesn't matter. Blue Train matches in both its title and its publisher but is
  // listed once.
  EXPECT_EQ(Lines(), (QStringList{"Books|The Blue Flower", "Music|Blue Train", "Music|Kind of Blue"}));
  // The entry with a file is marked as on the search page.
  EXPECT_EQ(Results().model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_TRUE(ui_.boxes.empty());
  Click(Form(), "btnback");
  EXPECT_EQ(Page(), "pagestart");
  for (const char* item : {"mnunew", "mnuopen"}) EXPECT_TRUE(Enabled(item)) << item;
  EXPECT_FALSE(Enabled("mnuclose"));
  // With no entry chosen this panel is empty; after GoTo it shows the record number.
  EXPECT_EQ(Form().StatusPanelText(3), "");
}

TEST_F(SearchAllTest, GoToOpensTheFoundEntrysCatalogAndChoosesTheEntry) {
  Library();
  // Books is open and the entry sought is in Music, so GoTo has to change catalogs.
  OpenFromDialog("Books");
  OpenSearchAll();
  EXPECT_EQ(BackCaption(), "<-- Back to Editor");
  // 1959 stands only in the year of Kind of Blue, so the search would find nothing without this
  // tick.
  Child<QCheckBox>(Form(), "ckdate").setChecked(true);
  Search("1959");
  ASSERT_EQ(Lines(), (QStringList{"Music|Kind of Blue"}));
  // Leaves a typed author that belongs to no entry. The check for Miles Davis below shows that
  // loading the found entry replaces it.
  Child<QComboBox>(Form(), "cbauthor").setEditText("Somebody New");
  SelectResult(0);
  Click(Form(), "SpeedButton2");
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(Form().CurrentCatalog.Name, "Music");
  EXPECT_EQ(Form().SelectedRecNo, 2);
  EXPECT_EQ(Shown().title, "Kind of Blue");
  EXPECT_EQ(Shown().author, "Miles Davis");
  EXPECT_EQ(SelectedLine(), 1);
  EXPECT_TRUE(Enabled("mnuclose"));
  EXPECT_EQ(Form().StatusPanelText(1), "Music");
  EXPECT_EQ(Form().StatusPanelText(3), "2");
  // Books was left as Open Catalog leaves it: its history lists written.
  EXPECT_NE(History("Books", ".author").find("Frank Herbert"), std::string::npos);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SearchAllTest, BackWithACatalogOpenReturnsToItsEditor) {
  Library();
  OpenFromDialog("Music");
  OpenSearchAll();
  Search("dune");
  // The line comes from Books although Music is open, and going back still leads to Music:
  // searching all catalogs doesn't change the open one.
  EXPECT_EQ(Lines(), (QStringList{"Books|Dune"}));
  Click(Form(), "btnback");
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(Form().CurrentCatalog.Name, "Music");
  // The search in the open catalog is the page's own again.
  Child<QAction>(Form(), "mnusearch").trigger();
  EXPECT_EQ(Heading(), "Search Within Catalog");
  EXPECT_EQ(BackCaption(), "<-- Back to Editor");
  EXPECT_FALSE(Child<QTreeView>(Form(), "lvresult").isHidden());
  EXPECT_TRUE(Results().isHidden());
}

TEST_F(SearchAllTest, CatalogsThatCannotBeSearchedAreNamedAfterTheSearch) {
  Library();
  // The ending .dbf makes this file count as a catalog, but its content can't be read as a table.
  std::ofstream(CatalogFile("Notes.dbf")) << "no table";
  platform::File held;
  // `held` keeps Music.dbf open exclusively until the test ends, as another program might.
  ASSERT_EQ(held.Open(CatalogFile("Music.dbf"), platform::kModeExclusive), 0);
  OpenSearchAll();
  Search("blue");
  // The catalogs that can be read are still searched, so Books gives its line.
  EXPECT_EQ(Lines(), (QStringList{"Books|The Blue Flower"}));
  // Both failures are gathered in one box after the search instead of one box for each catalog.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"These catalogs could not be searched: Music, Notes.\r\n\r\n"
                                                  "Close the other program and try again."}));
  EXPECT_EQ(ui_.boxes[0].caption, "Warning");
}

TEST_F(SearchAllTest, AnEntryThatMovedSinceTheSearchIsNotChosen) {
  Library();
  OpenSearchAll();
  Search("blue");
  // Another window deletes Music's first entry meanwhile.
  {
    // A second Catalog object on the same folder plays the other window. It needs its name before
    // Open, and it has left the catalog before the test goes on.
    catalog::Catalog other(CatalogsFolder());
    other.State.Name = "Music";
    ASSERT_TRUE(other.Open());
    // Removing Blue Train means that record 2, noted by the search for Kind of Blue, no longer
    // holds that entry.
    ASSERT_TRUE(other.Delete(1));
    ASSERT_TRUE(other.Leave({}));
  }
  SelectResult(2);  // Music, Kind of Blue, found as record 2
  Click(Form(), "SpeedButton2");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The entry is no longer where the search found it: the catalog "
                                                  "was changed since. Please search again."}));
  EXPECT_EQ(Form().CurrentCatalog.Name, "Music");
  // Music is opened and its editor shown all the same, but no entry is chosen: -1 stands for none
  // in both the record and the title list.
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(Form().SelectedRecNo, -1);
  EXPECT_EQ(SelectedLine(), -1);
}

TEST_F(SearchAllTest, AFoundLinesTooltipShowsTheEntryOfItsCatalog) {
  Library();
  OpenSearchAll();
  Search("train");
  // Blue Train has no tags, so the tooltip has no line for them. The file comes last and has no
  // line break after it.
  EXPECT_EQ(Form().AllResultsTip(0), "Title: Blue Train\r\nAuthor: John Coltrane\r\nPublisher: Blue Note\r\n"
                                     "Genre: Jazz\r\nYear: 1957\r\nFile: /music/train.flac");
}

TEST_F(SearchAllTest, AnEmptyKeyIsRefused) {
  Library();
  OpenSearchAll();
  Search("");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Please enter the search key."}));
}

}  // namespace
}  // namespace app_testing
