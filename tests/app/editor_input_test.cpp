/*
 * Checks the editor page of the main window with no catalog open: where its controls stand, their
 * hints, how keys move the focus, which characters get in, and how the file field is set and
 * cleared. Tests that depend on focus or on positions start from ShownEditor(), which brings the
 * page to the front and waits for an active window. The others work on the form without showing
 * it. Controls are found by object name, and file dialogs and message boxes are answered or
 * recorded by the base fixture.
 */
#include <QHeaderView>
#include <cstdlib>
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
    // Switches the page by hand in place of opening a catalog, so no table is involved.
    Child<QStackedWidget>(form, "pages").setCurrentWidget(&Child<QWidget>(form, "pagedb"));
    form.show();
    form.activateWindow();
    // Keyboard focus needs an active window, and activation arrives later through the event loop.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }
  QWidget* Focused() { return QApplication::focusWidget(); }
};

// The page's controls from the top down: each one stands below the one
// before it, on the editor page.
constexpr const char* kFieldColumn[] = {"Label2", "edtitle", "edauthor", "cbauthor", "edtopic", "cbtopic",
                                        "label100", "cbgenre", "Label6", "edyear", "Label7", "edtags",
                                        "Label8", "edfile", "btnclearfields"};

TEST_F(EditorInputTest, ControlsStandInTheirColumnsAndRows) {
  app::TForm1& form = ShownEditor();
  // Places are given in the page's coordinates, so controls can be compared even if they sit in
  // different containers.
  const auto place = [&](const char* name) {
    const QWidget& widget = Child<QWidget>(form, name);
    return QRect(widget.mapTo(&Child<QWidget>(form, "pagedb"), QPoint(0, 0)), widget.size());
  };
  int below = 0;
  for (const char* name : kFieldColumn) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Child<QWidget>(form, name).parentWidget()->objectName(), "pagedb");
    EXPECT_GE(place(name).top(), below);
    // Carries the lower edge to the next control, so every entry in the array is compared with the
    // one before it.
    below = place(name).bottom();
  }
  // The list stands left of the fields, from the heading down past the buttons.
  const QRect list = place("lvrecords");
  EXPECT_LT(list.right(), place("edtitle").left());
  EXPECT_GT(list.top(), place("lblcatalogname").bottom());
  EXPECT_GE(list.bottom(), place("btnaddnew").bottom());
  EXPECT_LT(place("edfilter").bottom(), list.top());
  // The file field and its three buttons in one row; the four buttons in another.
  int right = place("edfile").right();
  for (const char* name : {"btnbrowse", "btnclear", "btnshowfile"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(place(name).size(), QSize(23, 25));
    EXPECT_GT(place(name).left(), right);
    // The buttons and the field may differ in height, so their centres are compared, with one
    // pixel allowed for rounding.
    EXPECT_LE(std::abs(place(name).center().y() - place("edfile").center().y()), 1);
    right = place(name).right();
  }
  // The last button ends flush with the title field; the file row therefore fills the whole
  // column.
  EXPECT_EQ(right, place("edtitle").right());
  // One pixel left of the fields, so that the first button may start flush with them. With the
  // title at 300 this is 299, and a button at 300 passes the strict comparison.
  right = place("edtitle").left() - 1;
  for (const char* name : {"btnclearfields", "btnaddnew", "btnupdate", "btndelete"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(place(name).top(), place("btnclearfields").top());
    EXPECT_EQ(place(name).height(), 25);
    // Only a minimum width, while the height is exact.
    EXPECT_GE(place(name).width(), 85);
    EXPECT_GT(place(name).left(), right);
    right = place(name).right();
  }
  EXPECT_EQ(right, place("edtitle").right());
  EXPECT_EQ(place("edyear").width(), 62);
  for (const char* name : {"cbauthor", "cbtopic", "cbgenre", "edtags"}) {
    EXPECT_EQ(place(name).width(), place("edtitle").width()) << name;
  }
  EXPECT_EQ(Child<QLabel>(form, "Label2").text(), "Title (required):");
  const QTreeView& list_view = Child<QTreeView>(form, "lvrecords");
  EXPECT_EQ(list_view.selectionBehavior(), QAbstractItemView::SelectRows);
  // Entries cannot be edited inside the list; changes go through the fields.
  EXPECT_EQ(list_view.editTriggers(), QAbstractItemView::NoEditTriggers);
  // Keeps a path from being typed. Code can still set the text, as the browse button does.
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
    // A click must not take the focus out of the field being edited.
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
  }
  EXPECT_EQ(Child<QToolButton>(form, "btnaddnew").text(), "Add New");
}

TEST_F(EditorInputTest, EnterMovesAlongTheFieldsInARing) {
  app::TForm1& form = ShownEditor();
  // The title stands at both ends, so the step from the tags back to the start is checked too:
  // seven names, six key presses. The file field is not part of the ring.
  const char* const ring[] = {"edtitle", "cbauthor", "cbtopic", "cbgenre", "edyear", "edtags", "edtitle"};
  Child<QWidget>(form, ring[0]).setFocus();
  for (size_t i = 1; i < std::size(ring); ++i) {
    // Sent to whatever has the focus now, so each step starts where the last one ended. The ASSERT
    // below stops at the first wrong stop, as all later ones would be off too.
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
  // Key_Enter is the key on the number pad, which Qt reports separately from the Key_Return used
  // in the ring test.
  QTest::keyClick(&author, Qt::Key_Enter);
  EXPECT_EQ(author.currentText(), "Le Guin");
}

TEST_F(EditorInputTest, YearTakesDigitsOnly) {
  app::TForm1& form = ShownEditor();
  QLineEdit& year = Child<QLineEdit>(form, "edyear");
  year.setFocus();
  // Keys are judged one at a time, so a, the hyphen, the space and x are dropped and 1984 remains.
  QTest::keyClicks(&year, "1a9-8 4x");
  EXPECT_EQ(year.text(), "1984");
  QTest::keyClick(&year, Qt::Key_Backspace);
  EXPECT_EQ(year.text(), "198");
  year.selectAll();
  // Inserted text is judged as a whole: one wrong character refuses all of it, and the digits
  // around the x do not get in either.
  year.insert("20x5");  // as pasted
  EXPECT_EQ(year.text(), "198");
  // Replaces 198 rather than joining it, so the refused paste also left the selection in place.
  // Six digits are accepted, so the field does not stop at four.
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
    // Still the first text alone: each of the three later inserts was refused without disturbing
    // it.
    EXPECT_EQ(edit.text(), QString::fromUtf8("Caf\u00e9 \u00c5ngstr\u00f6m"));
  }
  QComboBox& genre = Child<QComboBox>(form, "cbgenre");
  genre.setFocus();
  // Here only the non-breaking hyphen is lost and the text around it stays, unlike the whole
  // inserts above. The one-half sign is kept, as the catalog can store it.
  Type(&genre, QString::fromUtf8("Sci\u2011Fi \u00bd"));
  EXPECT_EQ(genre.currentText(), QString::fromUtf8("SciFi \u00bd"));
}

TEST_F(EditorInputTest, BrowseSetsTheChosenPathAndClearEmptiesIt) {
  app::TForm1& form = Form();
  QLineEdit& file = Child<QLineEdit>(form, "edfile");
  // One answer for each of the three clicks below, in order: a usable path, an empty string for a
  // cancelled dialog, and a path with a euro sign.
  modals_.files = {QString("/music/a.mp3"), QString(), QString::fromUtf8("/m/\u20ac.mp3")};
  Click(form, "btnbrowse");
  EXPECT_EQ(file.text(), "/music/a.mp3");
  ASSERT_EQ(modals_.file_requests.size(), 1u);
  EXPECT_EQ(modals_.file_requests[0].title, "Select File...");
  Click(form, "btnbrowse");  // cancelled
  EXPECT_EQ(file.text(), "/music/a.mp3");
  Click(form, "btnbrowse");  // a path the catalog could not store
  EXPECT_EQ(file.text(), "/music/a.mp3");
  // A single box after all three clicks, so cancelling stays silent and the warning belongs to the
  // refused path.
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
    // The boxes get list items and also a typed text that is not among them, because ClearSheet
    // has to remove both.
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
