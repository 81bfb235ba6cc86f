// File -> Import from CSV, Import Music Folder and Export to CSV in the main
// window: the file and folder dialogs, the mapping dialog and the problems
// list answered by scripts, the progress window's Cancel pressed while the
// import runs, and the catalog's bytes read straight from its file.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>

#include "app/import_dialog.h"
#include "app/progress_window.h"
#include "tests/app/catalog_fixture.h"
#include "tests/common/file_size_limit.h"
#include "tests/platform/audio/tagged_files.h"

namespace app_testing {
namespace {

// Dialogs are answered from queues in modals_: a test pushes paths and scripts in the order the
// dialogs will appear, and does so before it triggers the menu item, because the trigger returns
// after the dialogs are done.
class ImportWindowTest : public CatalogTest {
 protected:
  // The delay is set on the class, not on one window, so a value changed by one test would carry
  // over into the next.
  void TearDown() override {
    app::ProgressWindow::SetShowDelay(app::ProgressWindow::kShowDelayMs);
    CatalogTest::TearDown();
  }

  // A file in the test's folder; its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = temp_.File(name);
    testing_support::WriteAllBytes(path, {bytes.begin(), bytes.end()});
    return path;
  }
  // Comparing the whole table file before and after an import also catches a write that leaves the
  // titles as they were.
  std::vector<unsigned char> CatalogBytes(const std::string& name) {
    return testing_support::ReadAllBytes(CatalogFile(name + ".dbf"));
  }
  // Chooses the item as the user does: the File menu is opened first, which
  // enables the items that can be used.
  void Trigger(const char* item) {
    emit Child<QMenu>(Form(), "mnufile").aboutToShow();
    Child<QAction>(Form(), item).trigger();
  }

  // Imports the CSV file through the menu; the mapping dialog is answered by
  // `script`, or by Import when none is given.
  void ImportCsv(const std::string& path, ScriptedModals::Script script = {}) {
    modals_.files.push_back(QString::fromStdString(path));
    // Pressing Import straight away works for files whose title header the dialog maps by itself;
    // with no title column mapped the button is disabled.
    modals_.scripts.push_back(script ? std::move(script) : [](QDialog& dialog) { Click(dialog, "btnimport"); });
    Trigger("mnuimportcsv");
  }

  // The boxes are named after the field they fill, for example cbmap_title.
  static QComboBox& MapBox(QDialog& dialog, const char* field) {
    return Child<QComboBox>(dialog, (std::string("cbmap_") + field).c_str());
  }
  // A failed ASSERT leaves this helper but not the script that called it. It keeps index -1, which
  // findText() returns for an unknown column, from clearing the box.
  static void MapColumn(QDialog& dialog, const char* field, const QString& column) {
    QComboBox& box = MapBox(dialog, field);
    const int index = box.findText(column);
    ASSERT_GE(index, 0) << column.toStdString();
    box.setCurrentIndex(index);
  }
  // A cell that was given no item reads as empty text, so a comparison with "" accepts both a
  // missing item and a blank one.
  static QString Cell(QDialog& dialog, int row, int column) {
    QTableWidgetItem* item = Child<QTableWidget>(dialog, "tvpreview").item(row, column);
    return item ? item->text() : QString();
  }
};

TEST_F(ImportWindowTest, TheItemsAreEnabledWhileTheEditorShowsAnOpenCatalog) {
  QMenu& file = Child<QMenu>(Form(), "mnufile");
  // The states are refreshed when the menu is about to show, so the signal is sent before each
  // reading; otherwise the result would be that of the previous opening.
  const auto enabled = [&] {
    emit file.aboutToShow();
    return std::vector<bool>{Child<QAction>(Form(), "mnuimportcsv").isEnabled(),
                             Child<QAction>(Form(), "mnuimportmusic").isEnabled(),
                             Child<QAction>(Form(), "mnuexportcsv").isEnabled()};
  };
  EXPECT_EQ(enabled(), std::vector<bool>(3, false));
  CreateCatalog("Books");
  EXPECT_EQ(enabled(), std::vector<bool>(3, true));
  // The catalog stays open on the search page, yet the items go off: the page shown counts as well
  // as the catalog. Going back to the editor turns them on again.
  Child<QAction>(Form(), "mnusearch").trigger();
  EXPECT_EQ(enabled(), std::vector<bool>(3, false));
  Click(Form(), "btnback");
  EXPECT_EQ(enabled(), std::vector<bool>(3, true));
  Child<QAction>(Form(), "mnuclose").trigger();
  EXPECT_EQ(enabled(), std::vector<bool>(3, false));
  // The separator keeps them apart from Preferences and Exit.
  const QList<QAction*> items = file.actions();
  // Positions are taken relative to the CSV import item, so entries placed above it do not matter.
  // With that item at n, the music import is at n+1, the export at n+2, the separator at n+3 and
  // Preferences at n+4.
  const auto at = [&](const char* name) { return items.indexOf(&Child<QAction>(Form(), name)); };
  EXPECT_EQ(at("mnuimportmusic"), at("mnuimportcsv") + 1);
  EXPECT_EQ(at("mnuexportcsv"), at("mnuimportcsv") + 2);
  EXPECT_TRUE(items[at("mnuexportcsv") + 1]->isSeparator());
  EXPECT_EQ(at("mnuPreferences"), at("mnuexportcsv") + 2);
}

TEST_F(ImportWindowTest, ColumnsAreMappedAndThePreviewMarksTheDuplicates) {
  CreateCatalog("Books");
  // This entry makes the first CSV row a duplicate: title and author are compared without regard
  // to case, so "dune" by "FRANK HERBERT" matches it.
  Add({"Dune", "Frank Herbert", "Chilton", "1965", "SF", "", ""});
  const std::string csv = WriteFile("books.csv",
                                    "Titel,Author,Year,Shelf\r\n"
                                    "dune,FRANK HERBERT,1965,read\r\n"
                                    "Emma,Jane Austen,1815,to-read\r\n");
  ImportCsv(csv, [](QDialog& dialog) {
    // The headers the core knows come mapped; "Titel" is the user's choice.
    EXPECT_EQ(MapBox(dialog, "title").currentText(), "(none)");
    EXPECT_EQ(MapBox(dialog, "author").currentText(), "Author");
    EXPECT_EQ(MapBox(dialog, "year").currentText(), "Year");
    // Author and year are mapped at this point, but an import needs a title column, so the button
    // stays off until "Titel" is chosen.
    EXPECT_FALSE(Child<QAbstractButton>(dialog, "btnimport").isEnabled());
    MapColumn(dialog, "title", "Titel");
    // A column fills one field: given to the tags, it leaves the author.
    MapColumn(dialog, "tags", "Author");
    EXPECT_EQ(MapBox(dialog, "author").currentText(), "(none)");
    MapColumn(dialog, "author", "Author");
    EXPECT_EQ(MapBox(dialog, "tags").currentText(), "(none)");
    MapColumn(dialog, "tags", "Shelf");

    EXPECT_EQ(Cell(dialog, 0, app::ImportMappingDialog::kLineColumn), "2");
    EXPECT_EQ(Cell(dialog, 0, app::ImportMappingDialog::kNoteColumn), "duplicate");
    EXPECT_EQ(Cell(dialog, 0, app::ImportMappingDialog::kFirstFieldColumn), "dune");
    EXPECT_EQ(Cell(dialog, 1, app::ImportMappingDialog::kNoteColumn), "");
    // The field columns follow one another in the order of the catalog's fields, so a field's
    // number is its offset from the first one: the title at 0, the tags at kTagsField.
    EXPECT_EQ(Cell(dialog, 1, app::ImportMappingDialog::kFirstFieldColumn + catalog::kTagsField), "to-read");
    EXPECT_EQ(Child<QLabel>(dialog, "lblsummary").text(),
              "2 rows with values, 1 duplicate (title and author in the catalog already).");
    EXPECT_FALSE(Child<QCheckBox>(dialog, "ckkeepduplicates").isChecked());
    Click(dialog, "btnimport");
  });
  // With the box for duplicates unchecked, "dune" is left out and Emma goes in, which brings the
  // catalog from one entry to two.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"1 entry added, 1 skipped, 0 changed."});
  EXPECT_EQ(Titles(), QStringList({"Dune", "Emma"}));
  EXPECT_EQ(Form().StatusPanelText(3), "2");
  // Records count from 1 and fields from 0, so this is Emma's tags. Just the seven characters of
  // "to-read" are compared; what fills the rest of the field is left open.
  EXPECT_EQ(Table("Books").Field(2, 5).substr(0, 7), "to-read");

  // Kept, the duplicate goes in too.
  ui_.boxes.clear();
  // Emma came in with the first run, so now both rows are duplicates. The dialog starts afresh,
  // and "Titel" has to be mapped again. With duplicates kept, two rows join the two entries and
  // make four.
  ImportCsv(csv, [](QDialog& dialog) {
    MapColumn(dialog, "title", "Titel");
    EXPECT_EQ(Cell(dialog, 1, app::ImportMappingDialog::kNoteColumn), "duplicate");
    Child<QCheckBox>(dialog, "ckkeepduplicates").setChecked(true);
    Click(dialog, "btnimport");
  });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"2 entries added, 0 skipped, 0 changed."});
  EXPECT_EQ(Titles(), QStringList({"Dune", "Emma", "dune", "Emma"}));
  EXPECT_EQ(Form().StatusPanelText(3), "4");
}

TEST_F(ImportWindowTest, TheMappingDialogsCancelWritesNothing) {
  CreateCatalog("Books");
  // A cancelled dialog must leave the table file byte for byte as it was and end without a result
  // box.
  const std::vector<unsigned char> before = CatalogBytes("Books");
  ImportCsv(WriteFile("books.csv", "title\nEmma\n"), [](QDialog& dialog) { Click(dialog, "btncancel"); });
  EXPECT_EQ(CatalogBytes("Books"), before);
  EXPECT_TRUE(ui_.boxes.empty());
  ASSERT_EQ(modals_.file_requests.size(), 1u);
  EXPECT_EQ(modals_.file_requests[0].title, "Import from CSV");
}

TEST_F(ImportWindowTest, ValuesThatDoNotFitAreListedAndTheUserStopsOrImportsThemMended) {
  const std::string long_title(95, 'x');
  const std::string csv = "title,author\nShort,A\n" + long_title + ",B\nPrice \xE2\x82\xAC" "5,C\n";
  const QStringList listed = {
      "line 3, column \"title\": 95 characters, the field holds 80",
      QString::fromUtf8("line 4, column \"title\": \"Price \xE2\x82\xAC" "5\" holds \"\xE2\x82\xAC\" (U+20AC), "
                        "which the catalog cannot store")};
  for (const bool mend : {false, true}) {
    SCOPED_TRACE(mend ? "mend" : "stop");
    // Both answers start from an empty catalogs folder. The old form, which has the catalog open,
    // goes before its files are removed.
    form_.reset();
    std::filesystem::remove_all(CatalogsFolder());
    ui_.boxes.clear();
    CreateCatalog("Books");
    const std::vector<unsigned char> before = CatalogBytes("Books");
    // The first script answers the mapping dialog, the second the problems list. They are queued
    // after CreateCatalog(), which shows a dialog of its own.
    modals_.scripts.push_back([](QDialog& dialog) { Click(dialog, "btnimport"); });
    modals_.scripts.push_back([&](QDialog& dialog) {
      EXPECT_EQ(dialog.objectName(), "importproblemsfrm");
      QListWidget& list = Child<QListWidget>(dialog, "lbproblems");
      QStringList shown;
      for (int i = 0; i < list.count(); ++i) shown << list.item(i)->text();
      EXPECT_EQ(shown, listed);
      // Nothing is written while the list is shown.
      EXPECT_EQ(CatalogBytes("Books"), before);
      Click(dialog, mend ? "btnmend" : "btnstop");
    });
    modals_.files.push_back(QString::fromStdString(WriteFile("fit.csv", csv)));
    Trigger("mnuimportcsv");
    if (mend) {
      // All three rows go in and two of them are altered: the title of 95 characters is cut to 80,
      // and the euro sign becomes an E, so "Price €5" is stored as "Price E5".
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{"3 entries added, 0 skipped, 2 changed."});
      EXPECT_EQ(Titles(), QStringList({"Short", QString(80, 'x'), "Price E5"}));
      EXPECT_EQ(Form().StatusPanelText(3), "3");
    } else {
      // Stopping drops the whole import, including the row "Short", which has no problem.
      EXPECT_TRUE(ui_.boxes.empty());
      EXPECT_EQ(CatalogBytes("Books"), before);
      EXPECT_TRUE(Titles().isEmpty());
    }
  }
}

TEST_F(ImportWindowTest, AControlCharacterCannotBeImportedMended) {
  CreateCatalog("Books");
  const std::vector<unsigned char> before = CatalogBytes("Books");
  modals_.scripts.push_back([](QDialog& dialog) { Click(dialog, "btnimport"); });
  modals_.scripts.push_back([](QDialog& dialog) {
    // Unlike a long title or a euro sign, a control character blocks the mended import, which
    // leaves Stop as the answer given here.
    EXPECT_FALSE(Child<QAbstractButton>(dialog, "btnmend").isEnabled());
    EXPECT_EQ(Child<QListWidget>(dialog, "lbproblems").item(0)->text(),
              "line 2, column \"title\": holds the control character U+0007, which the catalog does not take");
    Click(dialog, "btnstop");
  });
  modals_.files.push_back(QString::fromStdString(WriteFile("bell.csv", "title\nRing\x07\n")));
  Trigger("mnuimportcsv");
  EXPECT_EQ(CatalogBytes("Books"), before);
}

TEST_F(ImportWindowTest, CancelInTheProgressWindowLeavesTheCatalogsBytesUnchanged) {
  CreateCatalog("Books");
  Add({"Dune", "Frank Herbert", "", "1965", "", "", ""});
  const std::vector<unsigned char> before = CatalogBytes("Books");
  // An import of two rows could be over before the usual delay has passed, and the window would
  // not appear. TearDown() puts the delay back.
  app::ProgressWindow::SetShowDelay(0);
  bool pressed = false;
  // Presses Cancel as soon as the progress window is on the screen.
  std::function<void()> press_cancel = [&] {
    // The import creates the progress window itself, so the test finds it by object name among the
    // top-level windows.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == "progressfrm" && window->isVisible()) {
        EXPECT_TRUE(window->isModal());
        Click(*window, "btncancel");
        pressed = true;
        return;
      }
    }
    // The window is not up yet: look again on the next pass of the event loop. The function refers
    // to itself by reference, so it has to stay in scope while such a timer is pending; the first
    // press ends the chain.
    QTimer::singleShot(0, press_cancel);
  };
  // The timer is set before the import because ImportCsv() returns when the import is over. The
  // polling runs inside the event processing that goes on during that call.
  QTimer::singleShot(0, press_cancel);
  ImportCsv(WriteFile("books.csv", "title,author\nEmma,Jane Austen\nPersuasion,Jane Austen\n"));
  EXPECT_TRUE(pressed);
  // The catalog keeps its one earlier entry, and the same bytes show that no row of the cancelled
  // import stayed behind.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The import was cancelled; nothing was imported."});
  EXPECT_EQ(CatalogBytes("Books"), before);
  EXPECT_EQ(Titles(), QStringList({"Dune"}));
  EXPECT_EQ(Form().StatusPanelText(3), "1");
}

TEST_F(ImportWindowTest, AFailedWriteIsShownInTheErrorBoxAndTheCatalogIsAsBefore) {
  CreateCatalog("Books");
  Add({"Dune", "Frank Herbert", "", "1965", "", "", ""});
  const std::vector<unsigned char> before = CatalogBytes("Books");
  {
    // Room for the records there are, not for one more.
    testing_support::FileSizeLimit limit(before.size() + 100);
    // The limit object lives for this block alone, so the checks below run without it.
    ImportCsv(WriteFile("books.csv", "title\nEmma\nPersuasion\n"));
  }
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].caption, "Tomekeep");
  // The first of the two new rows already fails. The beginning and the end of the text are checked
  // separately because the engine's own message stands between them.
  EXPECT_EQ(ui_.boxes[0].text.rfind("entry 1 of 2 could not be added:", 0), 0u) << ui_.boxes[0].text;
  // However long the engine's message, the box ends by saying so.
  const std::string ending = "Nothing was imported; the catalog is as it was.";
  EXPECT_EQ(ui_.boxes[0].text.substr(ui_.boxes[0].text.size() - ending.size()), ending);
  EXPECT_EQ(CatalogBytes("Books"), before);
  EXPECT_EQ(Titles(), QStringList({"Dune"}));
  EXPECT_EQ(Page(), "pagedb");
}

TEST_F(ImportWindowTest, AMusicFolderBecomesEntriesFromTheFilesTags) {
  CreateCatalog("Music");
  const std::string folder = temp_.File("Songs");
  // The song lies one level down, so the import has to search subfolders as well.
  std::filesystem::create_directories(folder + "/Album");
  // EncodeTagged() returns an error text, and an empty one means that the file was made. The
  // ASSERT ends the test here if there is no song to import.
  ASSERT_EQ(audio_samples::EncodeTagged(audio_samples::kTaggedFormats[0],
                                        audio_samples::TagList("Song One", "The Band", "First Album", "Rock", 1999),
                                        folder + "/Album/01.ogg"),
            "");
  // A file that is not audio is counted on its own and not among the skipped entries, so the
  // result reads 0 skipped and 1 not audio.
  WriteFile("Songs/notes.txt", "not music\n");
  modals_.folders.push_back(QString::fromStdString(folder));
  Trigger("mnuimportmusic");
  ASSERT_EQ(modals_.folder_requests.size(), 1u);
  EXPECT_EQ(modals_.folder_requests[0].title, "Import Music Folder");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"1 entry added, 0 skipped, 0 changed; 1 not audio, 0 unreadable."});
  ASSERT_EQ(Titles(), QStringList({"Song One"}));
  SelectLine(0);
  // The artist tag fills the author and the album fills the publisher. The year, given as the
  // number 1999, is shown as text.
  EXPECT_EQ(Shown().author, "The Band");
  EXPECT_EQ(Shown().publisher, "First Album");
  EXPECT_EQ(Shown().year, "1999");
  EXPECT_EQ(Shown().file, QString::fromStdString(folder + "/Album/01.ogg"));

  // The same folder again: the file is attached already.
  ui_.boxes.clear();
  // No entry is added this time: the song moves from the added to the skipped count, and the text
  // file is counted as before.
  modals_.folders.push_back(QString::fromStdString(folder));
  Trigger("mnuimportmusic");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"0 entries added, 1 skipped, 0 changed; 1 not audio, 0 unreadable."});
  EXPECT_EQ(Form().StatusPanelText(3), "1");
}

TEST_F(ImportWindowTest, AnExportImportsAgainToTheSameEntries) {
  CreateCatalog("Books");
  // The three entries hold what CSV has to quote or could lose: commas inside values, double
  // quotes, leading blanks, letters beyond ASCII and empty fields.
  Add({"Dune", "Frank Herbert", "Chilton", "1965", "SF", "desert, spice", "/books/dune.epub"});
  Add({"Caf\u00e9 \"Noir\"", "  Leading", "", "", "", "", ""});
  Add({"Two\u00e4 lines", "A, B", "P", "2001", "G", "t", ""});
  const std::string target = temp_.File("out.csv");
  modals_.save_files.push_back(QString::fromStdString(target));
  Trigger("mnuexportcsv");
  ASSERT_EQ(modals_.save_requests.size(), 1u);
  // The suggested file name comes from the name of the open catalog.
  EXPECT_TRUE(modals_.save_requests[0].suggested.endsWith("/Books.csv"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"3 entries exported to " + target + "."});

  ui_.boxes.clear();
  // The new catalog becomes the open one and receives the import. It is empty, so no row counts as
  // a duplicate.
  CreateCatalog("Copy");
  // No script is given, so the headers written by the export have to be mapped by the dialog
  // without help.
  ImportCsv(target);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"3 entries added, 0 skipped, 0 changed."});
  const TableBytes original = Table("Books");
  const TableBytes copy = Table("Copy");
  ASSERT_EQ(copy.RecordsInFile(), 3u);
  for (int record = 1; record <= 3; ++record) {
    for (int field = 0; field < catalog::kEntryFieldCount; ++field) {
      // The stored bytes are compared, not the trimmed texts, so a change of padding or character
      // encoding would show as well.
      EXPECT_EQ(copy.RawField(record, field), original.RawField(record, field)) << record << "/" << field;
    }
  }
}

TEST_F(ImportWindowTest, AFileThatIsNoCsvIsRefusedBeforeTheDialog) {
  CreateCatalog("Books");
  // Creating the catalog has already shown a dialog, so the test compares counts instead of
  // expecting an empty list.
  const size_t dialogs = modals_.shown.size();
  modals_.files.push_back(QString::fromStdString(WriteFile("bad.csv", "title\n\"open quote\n")));
  Trigger("mnuimportcsv");
  EXPECT_EQ(modals_.shown.size(), dialogs);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].caption, "Error");
  EXPECT_EQ(ui_.boxes[0].text.rfind("The file cannot be imported: line 2", 0), 0u) << ui_.boxes[0].text;
}

}  // namespace
}  // namespace app_testing
