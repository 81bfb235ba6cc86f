/*
 * Drives the dialogs for naming a new catalog and for opening an existing one, built directly over
 * the main window. Tests reach widgets by object name, send keys or clicks, and then read what the
 * dialog reports as its outcome. Warnings are collected in ui_.boxes, so a test can check their
 * text and style. The open dialog gets its list from a folder, so a file must be there before the
 * dialog is constructed.
 */
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/catalog_new_dialog.h"
#include "app/catalog_open_dialog.h"
#include "tests/app/app_fixture.h"

namespace app_testing {
namespace {

using NewCatalogDialogTest = AppTest;

TEST_F(NewCatalogDialogTest, ForbiddenCharactersCannotBeTyped) {
  app::Tcatalognewfrm dialog(&Form());
  QLineEdit& name = Child<QLineEdit>(dialog, "catalogname");
  // The nine characters between the letters a to j are dropped one by one as they are typed, while
  // the space before k is kept.
  QTest::keyClicks(&name, "a\"b*c/d:e<f>g?h\\i|j k");
  EXPECT_EQ(name.text(), "abcdefghij k");
}

TEST_F(NewCatalogDialogTest, EnterActsAsOkAndEscapeDoesNotClose) {
  app::Tcatalognewfrm dialog(&Form());
  QLineEdit& name = Child<QLineEdit>(dialog, "catalogname");
  dialog.show();
  QTest::keyClick(&name, Qt::Key_Escape);
  // Escape goes to the field and to the dialog itself, because a plain QDialog closes on that key
  // and either widget could receive it.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  QTest::keyClicks(&name, "Books");
  QTest::keyClick(&name, Qt::Key_Return);
  EXPECT_TRUE(dialog.NewCatalogConfirmed());
  EXPECT_EQ(dialog.CatalogName(), "Books");
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(NewCatalogDialogTest, EmptyNameWarnsAndStaysOpen) {
  app::Tcatalognewfrm dialog(&Form());
  dialog.show();
  Click(dialog, "btnok");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please enter a name for your new catalog!"});
  EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONWARNING);
  EXPECT_FALSE(dialog.NewCatalogConfirmed());
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(NewCatalogDialogTest, NamesThatAreNoFileNameInTheFolderAreRefusedAtOk) {
  // setText bypasses the filter on typing, so these names reach the check made at OK. They cover
  // the two folder names, both separators, control characters and a character beyond Latin-1.
  const QString refused[] = {".", "..", "a/b", "../up", "a\\b", QString("a\tb"), QString(QChar(0x0100)),
                             QString("x") + QChar(0x85)};
  for (const QString& name : refused) {
    SCOPED_TRACE(name.toStdString());
    // Emptied for each name, so that a size of 1 and index 0 refer to this name's warning.
    ui_.boxes.clear();
    app::Tcatalognewfrm dialog(&Form());
    Child<QLineEdit>(dialog, "catalogname").setText(name);
    Click(dialog, "btnok");
    EXPECT_FALSE(dialog.NewCatalogConfirmed());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("cannot be used for a catalog"), std::string::npos);
  }
  // The near misses that must pass: three dots are an ordinary name although one or two are not,
  // and outer spaces, an accented letter and a leading point are allowed.
  for (const QString& name : {QString("..."), QString(" Books "), QString("Caf") + QChar(0xE9), QString(".x")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(app::IsUsableCatalogName(name));
  }
}

TEST_F(NewCatalogDialogTest, CancelAndTheCloseBoxLeaveNothingConfirmed) {
  app::Tcatalognewfrm dialog(&Form());
  // With a usable name in the field, an unconfirmed result can come only from cancelling, not from
  // a missing name.
  Child<QLineEdit>(dialog, "catalogname").setText("Books");
  dialog.show();
  Click(dialog, "btncancel");
  EXPECT_FALSE(dialog.NewCatalogConfirmed());
  EXPECT_FALSE(dialog.isVisible());
  app::Tcatalognewfrm closed(&Form());
  closed.show();
  closed.close();
  EXPECT_FALSE(closed.NewCatalogConfirmed());
}

TEST_F(NewCatalogDialogTest, DialogHasItsSizeAndIsCentredOverTheMainWindow) {
  app::TForm1& form = Form();
  // Moved off the origin, so that a dialog left at a default position does not match by chance.
  form.move(200, 100);
  app::Tcatalognewfrm dialog(&form);
  EXPECT_EQ(dialog.size(), QSize(292, 125));
  EXPECT_EQ(dialog.windowTitle(), "Create a New Catalog");
  const QRect main = form.frameGeometry();
  const QSize frame = main.size() - form.geometry().size();
  // The frame widths cancel out, which centres the dialog on the client width. With a client 800
  // wide and 10 of frame, the offset is (810 - 292 - 10) / 2 = 254 from the frame's left edge.
  EXPECT_EQ(dialog.pos().x(), main.left() + (main.width() - 292 - frame.width()) / 2);
  EXPECT_EQ(dialog.pos().y(), main.top() + (main.height() - 125 - frame.height()) / 2);
}

class OpenCatalogDialogTest : public AppTest {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  // Its one byte is no valid table, which is enough because the dialog lists names.
  void Touch(const std::string& name) { std::ofstream(CatalogFile(name)) << "x"; }
};

TEST_F(OpenCatalogDialogTest, EmptyFolderGivesAnEmptyListAndOpenWarns) {
  app::Tcatalogopenfrm dialog(&Form(), CatalogsFolder());
  EXPECT_EQ(Child<QListWidget>(dialog, "lbcatalogs").count(), 0);
  Click(dialog, "btnopen");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please select the catalog you want to open."});
  EXPECT_FALSE(dialog.CatalogChosen());
}

TEST_F(OpenCatalogDialogTest, OpenAndDoubleClickChooseTheSelectedCatalog) {
  Form();
  Touch("Books.dbf");
  {
    app::Tcatalogopenfrm dialog(&Form(), CatalogsFolder());
    EXPECT_EQ(dialog.size(), QSize(360, 428));
    QListWidget& list = Child<QListWidget>(dialog, "lbcatalogs");
    ASSERT_EQ(list.count(), 1);
    // The list shows the name without its .dbf extension.
    EXPECT_EQ(list.item(0)->text(), "Books");
    list.setCurrentRow(0);
    Click(dialog, "btnopen");
    EXPECT_TRUE(dialog.CatalogChosen());
    EXPECT_EQ(dialog.ChosenCatalogName(), "Books");
  }
  {
    app::Tcatalogopenfrm dialog(&Form(), CatalogsFolder());
    Child<QListWidget>(dialog, "lbcatalogs").setCurrentRow(0);
    dialog.lbcatalogsDblClick();
    EXPECT_TRUE(dialog.CatalogChosen());
  }
  {
    // A line is selected here too, which shows that selecting alone does not count as choosing.
    app::Tcatalogopenfrm dialog(&Form(), CatalogsFolder());
    Child<QListWidget>(dialog, "lbcatalogs").setCurrentRow(0);
    Click(dialog, "btncancel");
    EXPECT_FALSE(dialog.CatalogChosen());
  }
  EXPECT_TRUE(ui_.boxes.empty());
}

}  // namespace
}  // namespace app_testing
