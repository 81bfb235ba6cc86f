#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "tests/app/app_fixture.h"

namespace app_testing {
namespace {

class EditorInputTest : public AppTest {
 protected:
  // The window shown and active on the editor page, as with a catalog open.
  app::TForm1& ShownEditor() {
    app::TForm1& form = Form();
    Child<QStackedWidget>(form, "pages").setCurrentWidget(&Child<QWidget>(form, "pagedb"));
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }
  QWidget* Focused() { return QApplication::focusWidget(); }
};

struct Place {
  const char* object;
  QRect rect;  // width or height 0: not checked
};

TEST_F(EditorInputTest, ControlsStandAtTheirPlaces) {
  app::TForm1& form = Form();
  const Place places[] = {
      {"lblcatalogname", {16, 16, 0, 0}},  {"Label1", {16, 40, 0, 0}},
      {"lvrecords", {16, 61, 290, 401}},   {"Label2", {329, 40, 0, 0}},
      {"edtitle", {329, 59, 389, 23}},     {"edauthor", {329, 94, 0, 0}},
      {"cbauthor", {329, 113, 389, 23}},   {"edtopic", {329, 148, 0, 0}},
      {"cbtopic", {329, 167, 389, 23}},    {"label100", {329, 202, 0, 0}},
      {"cbgenre", {329, 221, 389, 23}},    {"Label6", {329, 256, 0, 0}},
      {"edyear", {329, 275, 62, 23}},      {"Label7", {329, 310, 0, 0}},
      {"edtags", {329, 329, 389, 23}},     {"Label8", {329, 366, 0, 0}},
      {"edfile", {329, 385, 323, 23}},     {"btnbrowse", {651, 384, 23, 25}},
      {"btnclear", {673, 384, 23, 25}},    {"btnshowfile", {695, 384, 23, 25}},
      {"btnclearfields", {329, 437, 85, 25}}, {"btnaddnew", {420, 437, 85, 25}},
      {"btnupdate", {511, 437, 85, 25}},   {"btndelete", {633, 437, 85, 25}},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.object);
    const QWidget& widget = Child<QWidget>(form, place.object);
    EXPECT_EQ(widget.parentWidget()->objectName(), "pagedb");
    EXPECT_EQ(widget.pos(), place.rect.topLeft());
    if (place.rect.width() > 0) {
      EXPECT_EQ(widget.size(), place.rect.size());
    }
  }
  EXPECT_EQ(Child<QLabel>(form, "Label2").text(), "Title (required):");
  const QTreeView& list = Child<QTreeView>(form, "lvrecords");
  EXPECT_EQ(list.header()->sectionSize(0), 265);
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "Title");
  EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(Child<QLineEdit>(form, "edfile").isReadOnly());
  EXPECT_EQ(Child<QLineEdit>(form, "edfile").palette().color(QPalette::Base), QColor(0xF2, 0xF2, 0xF2));
  EXPECT_TRUE(Child<QLabel>(form, "lblcatalogname").font().bold());
  EXPECT_EQ(Child<QLabel>(form, "lblcatalogname").font().pixelSize(), 15);
}

TEST_F(EditorInputTest, ButtonsShowHandCursorsAndHints) {
  app::TForm1& form = Form();
  const std::pair<const char*, const char*> hints[] = {
      {"btnbrowse", "Select the file to attach"},
      {"btnclear", "Remove the file (the file will NOT be deleted from your harddisk!)"},
      {"btnshowfile", "Show the attached file"},
      {"btnclearfields", "Clear the input fields"},
      {"btnaddnew", "Add the entered data as a new catalog entry"},
      {"btnupdate", "Update the currently selected catalog entry with the modified data"},
      {"btndelete", "Remove the currently selected catalog entry from the catalog"},
  };
  for (const auto& [object, hint] : hints) {
    SCOPED_TRACE(object);
    const QToolButton& button = Child<QToolButton>(form, object);
    EXPECT_EQ(button.toolTip(), hint);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
  }
  EXPECT_EQ(Child<QToolButton>(form, "btnaddnew").text(), "Add New");
}

TEST_F(EditorInputTest, EnterMovesAlongTheFieldsInARing) {
  app::TForm1& form = ShownEditor();
  const char* const ring[] = {"edtitle", "cbauthor", "cbtopic", "cbgenre", "edyear", "edtags", "edtitle"};
  Child<QWidget>(form, ring[0]).setFocus();
  for (size_t i = 1; i < std::size(ring); ++i) {
    QTest::keyClick(Focused(), Qt::Key_Return);
    ASSERT_EQ(Focused()->objectName(), ring[i]) << "after " << ring[i - 1];
  }
}

TEST_F(EditorInputTest, EnterAndEscapeLeaveTheFieldsUnchanged) {
  app::TForm1& form = ShownEditor();
  QComboBox& author = Child<QComboBox>(form, "cbauthor");
  author.setFocus();
  QTest::keyClicks(&author, "Le Guin");
  QTest::keyClick(&author, Qt::Key_Escape);
  EXPECT_EQ(author.currentText(), "Le Guin");
  EXPECT_EQ(author.count(), 0);  // Enter does not put the text into the list
  QTest::keyClick(&author, Qt::Key_Enter);
  EXPECT_EQ(author.currentText(), "Le Guin");
}

TEST_F(EditorInputTest, YearTakesDigitsOnly) {
  app::TForm1& form = ShownEditor();
  QLineEdit& year = Child<QLineEdit>(form, "edyear");
  year.setFocus();
  QTest::keyClicks(&year, "1a9-8 4x");
  EXPECT_EQ(year.text(), "1984");
  QTest::keyClick(&year, Qt::Key_Backspace);
  EXPECT_EQ(year.text(), "198");
  year.selectAll();
  year.insert("20x5");  // as pasted
  EXPECT_EQ(year.text(), "198");
  year.insert("123456");
  EXPECT_EQ(year.text(), "123456");
}

TEST_F(EditorInputTest, OnlyCharactersACatalogStoresUnchangedGetIn) {
  app::TForm1& form = ShownEditor();
  for (const char* object : {"edtitle", "edtags"}) {
    SCOPED_TRACE(object);
    QLineEdit& edit = Child<QLineEdit>(form, object);
    edit.setFocus();
    edit.insert(QString::fromUtf8("Caf\u00e9 \u00c5ngstr\u00f6m"));
    edit.insert(QString::fromUtf8("\u20ac"));          // the euro sign has no place in the OEM page
    edit.insert(QString::fromUtf8("\u201cquoted\u201d"));  // nor have typographic quotes
    edit.insert(QString::fromUtf8("\u4e2d"));          // nor Windows-1252
    EXPECT_EQ(edit.text(), QString::fromUtf8("Caf\u00e9 \u00c5ngstr\u00f6m"));
  }
  QComboBox& genre = Child<QComboBox>(form, "cbgenre");
  genre.setFocus();
  Type(&genre, QString::fromUtf8("Sci\u2011Fi \u00bd"));
  EXPECT_EQ(genre.currentText(), QString::fromUtf8("SciFi \u00bd"));
}

TEST_F(EditorInputTest, BrowseSetsTheChosenPathAndClearEmptiesIt) {
  app::TForm1& form = Form();
  QLineEdit& file = Child<QLineEdit>(form, "edfile");
  modals_.files = {QString("/music/a.mp3"), QString(), QString::fromUtf8("/m/\u20ac.mp3")};
  Click(form, "btnbrowse");
  EXPECT_EQ(file.text(), "/music/a.mp3");
  ASSERT_EQ(modals_.file_requests.size(), 1u);
  EXPECT_EQ(modals_.file_requests[0].title, "Select File...");
  Click(form, "btnbrowse");  // cancelled
  EXPECT_EQ(file.text(), "/music/a.mp3");
  Click(form, "btnbrowse");  // a path the catalog could not store
  EXPECT_EQ(file.text(), "/music/a.mp3");
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONWARNING);
  Click(form, "btnclear");
  EXPECT_EQ(file.text(), "");
}

TEST_F(EditorInputTest, ClearSheetEmptiesFieldsAndLists) {
  app::TForm1& form = Form();
  Child<QLineEdit>(form, "edtitle").setText("Dune");
  Child<QLineEdit>(form, "edyear").setText("1965");
  Child<QLineEdit>(form, "edtags").setText("sf");
  Child<QLineEdit>(form, "edfile").setText("/x");
  for (const char* combo : {"cbauthor", "cbtopic", "cbgenre"}) {
    Child<QComboBox>(form, combo).addItems({"a", "b"});
    Child<QComboBox>(form, combo).setEditText("c");
  }
  form.ClearSheet();
  for (const char* edit : {"edtitle", "edyear", "edtags", "edfile"}) EXPECT_EQ(Child<QLineEdit>(form, edit).text(), "");
  for (const char* combo : {"cbauthor", "cbtopic", "cbgenre"}) {
    EXPECT_EQ(Child<QComboBox>(form, combo).count(), 0);
    EXPECT_EQ(Child<QComboBox>(form, combo).currentText(), "");
  }
}

}  // namespace
}  // namespace app_testing
