/*
 * Drives the search page for the one open catalog: which boxes are ticked, what a key finds, how
 * the result lines look, and what tooltips, double clicks and GoTo Selected Entry do with them.
 * Library fills a catalog with six entries; a test then opens the page, ticks boxes if it needs
 * to, searches and reads the result list. Each line carries the record number of its entry, and
 * most checks compare these numbers. Records count from 1, but lines in the lists count from 0.
 * The last tests follow a found entry into the editor and there update or delete it.
 */
#include <QCheckBox>
#include <QHelpEvent>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "app/search_results_model.h"
#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

// The order is that of the boxes on the page from left to right, which the test of their positions
// relies on. ckdate is the only one not ticked when the page opens.
constexpr const char* kBoxNames[] = {"cktitle", "ckauthor", "cktopic", "ckgenre", "cktags", "ckdate"};

class SearchTest : public CatalogTest {
 protected:
  // A catalog whose entries tell the matching rules apart.
  app::TForm1& Library() {
    // The record numbers at the ends of the lines follow from the order of adding. Tests name them
    // directly, so a new entry belongs at the end.
    app::TForm1& form = CreateCatalog("Library");
    Add({"dune messiah", "Frank Herbert", "Putnam", "1969", "SF", "desert", "/books/dune messiah.pdf"});  // 1
    Add({"Blue Moon", "Blue Singer", "", "1901", "Jazz", "", ""});                                       // 2
    Add({"True Blue", "", "", "2019", "", "", ""});                                                      // 3
    Add({"Moonlight", "", "", "", "", "night", "/films/moon.mkv"});                                      // 4
    // This title and the next differ only in letter case, and both have accents. The letter T ends
    // the hex escape because it isn't a hex digit.
    Add({QString::fromLatin1("\xc9T\xc9"), "", "", "1999", "", "", ""});                                                      // 5: ÉTÉ
    Add({QString::fromLatin1("\xe9t\xe9"), "", "Herbert House", "2020", "", "", ""});                                         // 6: été
    return form;
  }
  void OpenSearch() { Child<QAction>(Form(), "mnusearch").trigger(); }
  void Tick(std::initializer_list<const char*> boxes) {
    // Clears all boxes first, so that exactly the named ones are ticked afterwards; Tick({})
    // leaves none.
    for (const char* name : kBoxNames) Child<QCheckBox>(Form(), name).setChecked(false);
    for (const char* name : boxes) Child<QCheckBox>(Form(), name).setChecked(true);
  }
  void Search(const QString& key) {
    Child<QLineEdit>(Form(), "edkey").setText(key);
    Click(Form(), "btnsearch");
  }
  QTreeView& Results() { return Child<QTreeView>(Form(), "lvresult"); }
  QVariant Cell(int line, int column, int role = Qt::DisplayRole) {
    return Results().model()->index(line, column).data(role);
  }
  // The numbers come in the order of the lines, so comparing them checks the order of the results
  // as well as their content.
  std::vector<int> FoundRecords() {
    std::vector<int> records;
    for (int line = 0; line < Results().model()->rowCount(); ++line) {
      records.push_back(Cell(line, 0, app::SearchResultsModel::kRecordRole).toInt());
    }
    return records;
  }
  void SelectResult(int line) {
    Results().selectionModel()->select(Results().model()->index(line, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  bool Enabled(const char* item) { return Child<QAction>(Form(), item).isEnabled(); }
};

TEST_F(SearchTest, OpeningThePageResetsItAndLocksTheCatalogMenus) {
  app::TForm1& form = Library();
  // With a catalog open the catalog's menu items are offered.
  for (const char* item : {"mnuclose", "mnusearch"}) EXPECT_TRUE(Enabled(item)) << item;
  OpenSearch();
  // Differs from the opening state in both directions: the date is ticked and four others are not.
  // The reset therefore has something to undo.
  Tick({"cktitle", "ckdate"});
  Search("blue");
  // The titles Blue Moon and True Blue match. Without lines in the list, the later check for an
  // empty one would prove nothing.
  ASSERT_EQ(FoundRecords().size(), 2u);
  Click(form, "btnback");
  OpenSearch();

  EXPECT_EQ(Page(), "pagesearch");
  EXPECT_EQ(Child<QLineEdit>(form, "edkey").text(), "");
  EXPECT_EQ(Results().model()->rowCount(), 0);
  for (const char* name : kBoxNames) {
    // The names are compared as strings, because comparing the two pointers would not compare the
    // text.
    EXPECT_EQ(Child<QCheckBox>(form, name).isChecked(), std::string(name) != "ckdate") << name;
  }
  for (const char* item : {"mnunew", "mnuopen", "mnuclose", "mnuprintpreview", "mnuprint", "mnusearch"}) {
    EXPECT_FALSE(Enabled(item)) << item;
  }
  EXPECT_TRUE(Enabled("mnuPreferences"));
  EXPECT_TRUE(Enabled("mnuexit"));
  EXPECT_EQ(form.focusWidget(), &Child<QLineEdit>(form, "edkey"));
}

TEST_F(SearchTest, SearchIsOnlyOfferedWhileACatalogIsOpen) {
  app::TForm1& form = Form();
  EXPECT_FALSE(Enabled("mnusearch"));
  Child<QAction>(form, "mnusearch").trigger();  // a shortcut of a disabled item does nothing
  EXPECT_EQ(Page(), "pagestart");
  CreateCatalog("Books");
  EXPECT_TRUE(Enabled("mnusearch"));
  form.CloseCatalog();
  EXPECT_FALSE(Enabled("mnusearch"));
}

TEST_F(SearchTest, BackToEditorUnlocksTheMenusAndKeepsTheResults) {
  app::TForm1& form = Library();
  OpenSearch();
  Search("moon");
  Click(form, "btnback");
  EXPECT_EQ(Page(), "pagedb");
  for (const char* item : {"mnunew", "mnuopen", "mnuclose", "mnusearch"}) EXPECT_TRUE(Enabled(item)) << item;
  // Blue Moon and Moonlight match, so case is ignored and part of a word is enough. Leaving the
  // page keeps the lines; opening it again is what clears them.
  EXPECT_EQ(FoundRecords(), (std::vector<int>{2, 4}));
}

TEST_F(SearchTest, KeyWithACharacterNoCatalogHoldsFindsNothing) {
  Library();
  OpenSearch();
  // These three bytes are the UTF-8 form of one character, the euro sign. No entry contains it,
  // and the search ends with no lines and no message.
  Search(QString::fromUtf8("\xe2\x82\xac"));
  EXPECT_TRUE(FoundRecords().empty());
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SearchTest, EnterInTheKeyFieldSearches) {
  app::TForm1& form = Library();
  OpenSearch();
  auto& key = Child<QLineEdit>(form, "edkey");
  key.setText("moon");
  QTest::keyClick(&key, Qt::Key_Return);
  EXPECT_EQ(FoundRecords(), (std::vector<int>{2, 4}));
  // Escape must neither clear the key nor leave the page.
  QTest::keyClick(&key, Qt::Key_Escape);
  EXPECT_EQ(key.text(), "moon");
  EXPECT_EQ(Page(), "pagesearch");
}

TEST_F(SearchTest, EmptyKeyIsRefusedAndKeepsTheResults) {
  app::TForm1& form = Library();
  OpenSearch();
  Search("moon");
  // The empty key is refused before the old results are touched, so the lines found for "moon"
  // stay.
  Search("");
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "Please enter the search key.");
  EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONWARNING);
  EXPECT_EQ(FoundRecords(), (std::vector<int>{2, 4}));
  (void)form;
}

TEST_F(SearchTest, SearchingAnEmptyCatalogListsNothingQuietly) {
  CreateCatalog("Empty");
  OpenSearch();
  Search("a");
  EXPECT_TRUE(FoundRecords().empty());
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SearchTest, SelectAllTicksEveryBoxDateIncluded) {
  app::TForm1& form = Library();
  OpenSearch();
  // Starts with nothing ticked, so the date box can only be ticked by the button.
  Tick({});
  Click(form, "SpeedButton1");
  for (const char* name : kBoxNames) EXPECT_TRUE(Child<QCheckBox>(form, name).isChecked()) << name;
}

TEST_F(SearchTest, TheBoxesSitInARowLeftOfSelectAll) {
  app::TForm1& form = Library();
  OpenSearch();
  form.show();
  // The layout has given the widgets their places only once the window is shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The first column that is still free. right() is the last column inside a box, hence the + 1
  // below: a box at 10 with a width of 50 ends at 59, and the next may start at 60.
  int right = 0;
  const QRect first = Child<QCheckBox>(form, kBoxNames[0]).geometry();
  for (const char* name : kBoxNames) {
    const QRect place = Child<QCheckBox>(form, name).geometry();
    EXPECT_EQ(place.center().y(), first.center().y()) << name;
    EXPECT_GT(place.top(), Child<QLineEdit>(form, "edkey").geometry().bottom()) << name;
    EXPECT_GE(place.x(), right) << name;
    right = place.right() + 1;
  }
  EXPECT_LE(right, Child<QToolButton>(form, "SpeedButton1").x());
  EXPECT_EQ(Child<QToolButton>(form, "SpeedButton1").x(), Child<QToolButton>(form, "btnsearch").x());
}

TEST_F(SearchTest, ResultLinesHoldTitleFileWithinAndRecordNumber) {
  Library();
  OpenSearch();
  Search("moon");
  ASSERT_EQ(Results().model()->rowCount(), 2);
  EXPECT_EQ(Results().model()->columnCount(), 3);
  EXPECT_EQ(Cell(0, 0).toString(), "Blue Moon");
  EXPECT_EQ(Cell(0, 1).toString(), "");
  // An entry without a file still has the second column, but empty. This is how a line with a file
  // is told from one without.
  EXPECT_EQ(Cell(0, 2).toString(), "WITHIN");
  EXPECT_EQ(Cell(1, 0).toString(), "Moonlight");
  EXPECT_EQ(Cell(1, 1).toString(), "/films/moon.mkv");
  EXPECT_EQ(Cell(1, 2).toString(), "WITHIN");
  EXPECT_EQ(Cell(1, 0, app::SearchResultsModel::kRecordRole).toInt(), 4);
  // Only the title column can be seen: it takes the list's width.
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  // Checked only after showing the window, when the list has its real width.
  EXPECT_EQ(Results().columnWidth(0), Results().viewport()->width());
  EXPECT_EQ(Results().columnWidth(1), 0);
  EXPECT_EQ(Results().columnWidth(2), 0);
  EXPECT_TRUE(Results().isHeaderHidden());
}

TEST_F(SearchTest, LinesWithAFileAreBlueBoldAndUnderlined) {
  Library();
  OpenSearch();
  Search("moon");
  // An invalid value means that the model has no wish of its own and the list draws the line in
  // its usual look.
  EXPECT_FALSE(Cell(0, 0, Qt::FontRole).isValid());
  EXPECT_FALSE(Cell(0, 0, Qt::ForegroundRole).isValid());
  const QFont marked = Cell(1, 0, Qt::FontRole).value<QFont>();
  EXPECT_TRUE(marked.bold());
  EXPECT_TRUE(marked.underline());
  EXPECT_EQ(Cell(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
}

TEST_F(SearchTest, TooltipListsTheEntrysFilledFields) {
  app::TForm1& form = Library();
  OpenSearch();
  Tick({"cktitle"});
  Search("e");
  // With only the title ticked, "e" is in dune messiah, Blue Moon and True Blue. Moonlight has
  // none, and é in the last two entries doesn't count as e.
  ASSERT_EQ(FoundRecords(), (std::vector<int>{1, 2, 3}));
  // Noted before the tooltip is asked for, so the check below can show that building it doesn't
  // move the table.
  const int32_t stood = form.Core().Table().RecNo();
  EXPECT_EQ(form.lvresultInfoTip(0),
            "Title: dune messiah\r\nAuthor: Frank Herbert\r\nPublisher: Putnam\r\nGenre: SF\r\nYear: 1969\r\n"
            "Tags: desert\r\nFile: /books/dune messiah.pdf");
  EXPECT_EQ(form.Core().Table().RecNo(), stood);  // the entry is read from the results
  // The file is the one line without a break after it, so the text of an entry with no file ends
  // in a line break.
  EXPECT_EQ(form.lvresultInfoTip(2), "Title: True Blue\r\nYear: 2019\r\n");
}

TEST_F(SearchTest, TooltipOfAnEntryWithoutYearShowsYearZero) {
  app::TForm1& form = Library();
  OpenSearch();
  Search("moonlight");
  // Empty fields are left out, but the year is treated as a number and shows as 0.
  EXPECT_EQ(form.lvresultInfoTip(0), "Title: Moonlight\r\nYear: 0\r\nTags: night\r\nFile: /films/moon.mkv");
}

TEST_F(SearchTest, TooltipShowsAsPlainTextOverTheLine) {
  app::TForm1& form = CreateCatalog("Markup");
  Add({"<b>bold</b> & co", "", "", "", "", "", ""});
  OpenSearch();
  Search("bold");
  form.show();
  const QRect line = Results().visualRect(Results().model()->index(0, 0));
  // Sent directly to the list, so the test needs no real mouse and no waiting time. The event
  // wants the position both within the viewport and on the screen.
  QHelpEvent help(QEvent::ToolTip, line.center(), Results().viewport()->mapToGlobal(line.center()));
  QApplication::sendEvent(Results().viewport(), &help);
  const QString shown = QToolTip::text();
  QToolTip::hideText();
  // The title must appear with its signs as typed. Unescaped, the tooltip would read <b> as markup
  // and show bold text.
  EXPECT_TRUE(shown.contains("&lt;b&gt;bold&lt;/b&gt; &amp; co")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Year: 0")) << shown.toStdString();
}

TEST_F(SearchTest, HoveringAResultLeavesTheTableWhereItStood) {
  app::TForm1& form = Library();
  SelectLine(2);
  OpenSearch();
  Search("moon");
  ASSERT_EQ(FoundRecords(), (std::vector<int>{2, 4}));
  ASSERT_EQ(form.Core().Table().RecNo(), 3);
  form.show();
  for (int line : {0, 1}) {
    const QRect place = Results().visualRect(Results().model()->index(line, 0));
    QHelpEvent help(QEvent::ToolTip, place.center(), Results().viewport()->mapToGlobal(place.center()));
    QApplication::sendEvent(Results().viewport(), &help);
    EXPECT_TRUE(QToolTip::text().contains(line == 0 ? "Blue Moon" : "Moonlight")) << QToolTip::text().toStdString();
    QToolTip::hideText();
    EXPECT_EQ(form.Core().Table().RecNo(), 3) << "after hovering line " << line;
  }
  EXPECT_EQ(form.SelectedRecNo, 3);
}

TEST_F(SearchTest, DoubleClickOpensTheFileOfAMarkedLineOnly) {
  app::TForm1& form = Library();
  OpenSearch();
  Search("moon");
  form.show();
  const auto doubleClick = [&](int line) {
    const QRect place = Results().visualRect(Results().model()->index(line, 0));
    // As the mouse does it: a click, then the second press as a double click.
    QTest::mouseClick(Results().viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    QTest::mouseDClick(Results().viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
  };
  doubleClick(1);
  // The file is passed to xdg-open as its only argument, with the file's own folder as the working
  // folder.
  EXPECT_EQ(starter_.started, (std::vector<StartedProgram>{{"xdg-open", {"/films/moon.mkv"}, "/films"}}));
  // Without this the record of the first double click would remain and the next check could not
  // tell that nothing was started.
  starter_.started.clear();
  doubleClick(0);  // Blue Moon has no file
  EXPECT_TRUE(starter_.started.empty());
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SearchTest, GoToSelectedEntryWithoutASelectionDoesNothing) {
  app::TForm1& form = Library();
  OpenSearch();
  Search("moon");
  Click(form, "SpeedButton2");
  EXPECT_EQ(Page(), "pagesearch");
  // -1 means that no entry is loaded.
  EXPECT_EQ(form.SelectedRecNo, -1);
}

TEST_F(SearchTest, GoToSelectedEntryLoadsItIntoTheEditor) {
  app::TForm1& form = Library();
  // Puts the editor on record 2, Blue Moon, while the search will find record 1. The two must
  // differ for the test to show that GoTo loads the found entry.
  SelectLine(1);
  OpenSearch();
  Search("dune");
  SelectResult(0);
  Click(form, "SpeedButton2");
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(form.SelectedRecNo, 1);
  const Entry shown = Shown();
  EXPECT_EQ(shown.title, "dune messiah");
  EXPECT_EQ(shown.author, "Frank Herbert");
  EXPECT_EQ(shown.publisher, "Putnam");
  EXPECT_EQ(shown.year, "1969");
  EXPECT_EQ(shown.genre, "SF");
  EXPECT_EQ(shown.tags, "desert");
  EXPECT_EQ(shown.file, "/books/dune messiah.pdf");
  // From here on the title list and the loaded entry disagree: the list marks Blue Moon, but
  // SelectedRecNo is 1. Code that acts on the entry has to choose knowingly between them.
  EXPECT_EQ(SelectedLine(), 1);  // the title list keeps its line
  for (const char* item : {"mnunew", "mnuopen", "mnuclose", "mnusearch"}) EXPECT_TRUE(Enabled(item)) << item;
}

TEST_F(SearchTest, UpdateAfterGoToWritesTheFoundEntry) {
  app::TForm1& form = Library();
  SelectLine(1);
  OpenSearch();
  Search("moonlight");
  SelectResult(0);
  Click(form, "SpeedButton2");
  Child<QLineEdit>(form, "edtags").setText("night, sky");
  Click(form, "btnupdate");
  // The catalog is closed before the bytes of its table are looked at.
  form.CloseCatalog();
  const TableBytes table = Table("Library");
  // Fields are padded with blanks. The ten characters of the new text and one blank show that the
  // field ends where it should.
  EXPECT_EQ(table.Field(4, kTags).substr(0, 11), "night, sky ");
  EXPECT_EQ(table.Field(4, kFile).substr(0, 16), "/films/moon.mkv ");
  // Record 2 is the one marked in the title list. Its tags are still blank, so the update went by
  // the loaded entry and not by the marked line.
  EXPECT_EQ(table.Field(2, kTags), std::string(254, ' '));
}

TEST_F(SearchTest, DeleteAfterGoToNeedsATitleLineAndDeletesTheFoundEntry) {
  app::TForm1& form = Library();
  OpenSearch();
  Search("moonlight");
  SelectResult(0);
  Click(form, "SpeedButton2");
  // GoTo has loaded an entry, but no title is selected, and deleting insists on that.
  Click(form, "btndelete");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please select the entry to delete!"});

  OpenSearch();
  Search("moonlight");
  SelectResult(0);
  SelectLine(0);  // selecting a title loads that entry; the search loads its own over it
  Click(form, "SpeedButton2");
  ASSERT_EQ(form.SelectedRecNo, 4);
  // The answer has to be waiting before the click, because the question comes up while the click
  // is handled.
  ui_.answers.push_back(support::IDYES);
  Click(form, "btndelete");
  // Moonlight, record 4, is gone, and dune messiah is still there although its title was the
  // selected one.
  EXPECT_EQ(Titles(), (QStringList{"dune messiah", "Blue Moon", "True Blue", QString::fromLatin1("\xc9T\xc9"), QString::fromLatin1("\xe9t\xe9")}));
}

}  // namespace
}  // namespace app_testing
