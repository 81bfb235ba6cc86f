/*
 * Drives the history combo boxes of the main window by moving the keyboard focus, then compares
 * the items they hold with the bytes of the .author, .publisher and .genre files. Editor() has to
 * come first: it marks a catalog as open in the form's own fields and brings up the editor page.
 * TypeAndLeave() then enters a value and moves the focus on, which makes the form store it.
 * Items() and History() read back the two sides, list and file.
 */
#include <QStackedWidget>
#include <QTest>
#include <filesystem>

#include "tests/app/app_fixture.h"

namespace app_testing {
namespace {

using testing_support::ReadAllBytes;
using testing_support::WriteAllBytes;

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The history lists of an open catalog named "Books". The table itself plays
// no part in them.
class HistoryListsTest : public AppTest {
 protected:
  // Focus events reach the boxes only in an active window, and activation arrives through the
  // event loop, hence the wait.
  app::TForm1& Editor() {
    app::TForm1& form = Form();
    form.CurrentCatalog.IsOpen = true;
    form.CurrentCatalog.Name = "Books";
    Child<QStackedWidget>(form, "pages").setCurrentWidget(&Child<QWidget>(form, "pagedb"));
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }
  QComboBox& Combo(const char* name) { return Child<QComboBox>(Form(), name); }
  // The box is emptied first because a stored value stays shown after the focus leaves, and new
  // keys would be mixed with it.
  void TypeAndLeave(const char* combo, const QString& text) {
    Combo(combo).setFocus();
    Combo(combo).setEditText(QString());
    Type(&Combo(combo), text);
    Child<QLineEdit>(Form(), "edtitle").setFocus();
  }
  std::vector<unsigned char> History(const std::string& suffix) { return ReadAllBytes(CatalogFile("Books" + suffix)); }
  bool HistoryExists(const std::string& suffix) { return std::filesystem::exists(CatalogFile("Books" + suffix)); }
  QStringList Items(const char* combo) {
    QStringList items;
    for (int i = 0; i < Combo(combo).count(); ++i) items << Combo(combo).itemText(i);
    return items;
  }
};

TEST_F(HistoryListsTest, LeavingTheAuthorBoxAddsTheValueAndWritesTheFilesAtOnce) {
  Editor();
  TypeAndLeave("cbauthor", "Tolkien");
  EXPECT_EQ(Items("cbauthor"), QStringList{"Tolkien"});
  EXPECT_EQ(History(".author"), Bytes("Tolkien\r\n"));
  // Lists without a value must read back as no bytes, not as a lone line end.
  EXPECT_EQ(History(".publisher"), Bytes(""));
  EXPECT_EQ(History(".genre"), Bytes(""));
  EXPECT_EQ(Combo("cbauthor").currentText(), "Tolkien");
}

TEST_F(HistoryListsTest, ValuesKeepTheOrderFirstEnteredAndRefuseCaseVariants) {
  Editor();
  // Five entries leave three: TOLKIEN and le guin match earlier values when case is ignored, and
  // the first spelling keeps its place.
  for (const char* name : {"Tolkien", "Le Guin", "TOLKIEN", "Asimov", "le guin"}) TypeAndLeave("cbauthor", name);
  EXPECT_EQ(Items("cbauthor"), (QStringList{"Tolkien", "Le Guin", "Asimov"}));
  EXPECT_EQ(History(".author"), Bytes("Tolkien\r\nLe Guin\r\nAsimov\r\n"));
  // Case is ignored beyond ASCII too, and the file holds the accented capital as the single byte
  // C9, not as UTF-8.
  TypeAndLeave("cbgenre", QString::fromUtf8("\u00c9tude"));
  TypeAndLeave("cbgenre", QString::fromUtf8("\u00e9TUDE"));
  EXPECT_EQ(History(".genre"), Bytes("\xC9tude\r\n"));
}

TEST_F(HistoryListsTest, EmptyValueAddsNothing) {
  Editor();
  TypeAndLeave("cbauthor", "");
  EXPECT_EQ(Combo("cbauthor").count(), 0);
  EXPECT_FALSE(HistoryExists(".author"));
}

TEST_F(HistoryListsTest, BlanksAreKeptAsTyped) {
  Editor();
  TypeAndLeave("cbtopic", " Penguin ");
  EXPECT_EQ(History(".publisher"), Bytes(" Penguin \r\n"));
}

TEST_F(HistoryListsTest, SaveCombosAddsTheShownValuesAndWritesAllThreeFiles) {
  app::TForm1& form = Editor();
  // The focus does not move here, so it is SaveCombos() itself that has to pick up the shown
  // texts.
  Combo("cbauthor").setEditText("Herbert");
  Combo("cbtopic").setEditText("Chilton");
  Combo("cbgenre").setEditText("SF");
  form.SaveCombos();
  EXPECT_EQ(History(".author"), Bytes("Herbert\r\n"));
  EXPECT_EQ(History(".publisher"), Bytes("Chilton\r\n"));
  EXPECT_EQ(History(".genre"), Bytes("SF\r\n"));
}

TEST_F(HistoryListsTest, LoadCombosReplacesListsFromExistingFilesOnly) {
  app::TForm1& form = Editor();
  Combo("cbgenre").addItems({"kept"});
  Combo("cbauthor").setEditText("typed");
  // Mixed line ends give four lines, the last one empty; a and A both stay. There is no .genre
  // file, so that list keeps its item.
  WriteAllBytes(CatalogFile("Books.author"), Bytes("b\r\na\nA\r\n\r\n"));
  WriteAllBytes(CatalogFile("Books.publisher"), Bytes("Gollancz"));
  form.LoadCombos();
  // A file changed by other means is loaded as it is.
  EXPECT_EQ(Items("cbauthor"), (QStringList{"b", "a", "A", ""}));
  EXPECT_EQ(Combo("cbauthor").currentText(), "typed");
  EXPECT_EQ(Items("cbtopic"), QStringList{"Gollancz"});
  EXPECT_EQ(Items("cbgenre"), QStringList{"kept"});
}

TEST_F(HistoryListsTest, NothingIsWrittenWithoutAnOpenCatalog) {
  app::TForm1& form = Editor();
  form.CurrentCatalog.IsOpen = false;
  form.CurrentCatalog.Name.clear();
  TypeAndLeave("cbauthor", "Nobody");
  EXPECT_TRUE(std::filesystem::is_empty(CatalogsFolder()));
}

TEST_F(HistoryListsTest, AFileThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
  Editor();
  // A directory under the file's name makes creating the file fail whatever rights the user has.
  std::filesystem::create_directory(CatalogFile("Books.author"));
  TypeAndLeave("cbauthor", "Tolkien");
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].caption, "Tomekeep");
  // rfind() from position 0 tests how the text begins; what follows the file name is left open.
  EXPECT_EQ(ui_.boxes[0].text.rfind("Cannot create file \"" + CatalogFile("Books.author") + "\".", 0), 0u);
  EXPECT_TRUE(Form().CurrentCatalog.IsOpen);
}

}  // namespace
}  // namespace app_testing
