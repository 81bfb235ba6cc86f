// The start page: the catalogs of the folder with their counts, the most
// recently changed first, opened by a double click or Enter through the same
// path as Open Catalog; New Catalog and Open Catalog beside them; a first
// start says what to do.
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>

#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

class StartPageTest : public CatalogTest {
 protected:
  QTreeWidget& Catalogs() { return Child<QTreeWidget>(Form(), "lvcatalogs"); }
  QString Hint() { return Child<QLabel>(Form(), "lblstarthint").text(); }
  // Each line as "name|entries".
  QStringList Lines() {
    QStringList lines;
    for (int i = 0; i < Catalogs().topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = Catalogs().topLevelItem(i);
      lines << item->text(0) + "|" + item->text(1);
    }
    return lines;
  }
  // A catalog with `entries` entries, then back to the start page.
  void MakeCatalog(const QString& name, int entries) {
    CreateCatalog(name);
    for (int i = 0; i < entries; ++i) Add({"Entry " + QString::number(i), "", "", "", "", "", ""});
    Child<QAction>(Form(), "mnuclose").trigger();
  }
  void Age(const std::string& name, int minutes) {
    std::filesystem::last_write_time(CatalogFile(name + ".dbf"), std::filesystem::file_time_type::clock::now() -
                                                                     std::chrono::minutes(minutes));
  }
  void Activate(int line) {
    Catalogs().setCurrentItem(Catalogs().topLevelItem(line));
    QTest::keyClick(&Catalogs(), Qt::Key_Return);
  }
};

TEST_F(StartPageTest, AFirstStartSaysWhatToDoFirst) {
  Form();
  EXPECT_EQ(Page(), "pagestart");
  EXPECT_EQ(Hint(), "You have no catalog yet: press New Catalog (Ctrl+N) and give your first catalog a name.");
  EXPECT_TRUE(Catalogs().isHidden());
  EXPECT_EQ(Child<QToolButton>(Form(), "btnnewcatalog").text(), "New Catalog");
  EXPECT_EQ(Child<QToolButton>(Form(), "btnopencatalog").text(), "Open Catalog");
}

TEST_F(StartPageTest, TheButtonsRunNewCatalogAndOpenCatalog) {
  Form();
  modals_.scripts.push_back(NameNewCatalog("Books"));
  Click(Form(), "btnnewcatalog");
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(Form().CurrentCatalog.Name, "Books");
  Child<QAction>(Form(), "mnuclose").trigger();
  Click(Form(), "btnopencatalog");
  EXPECT_EQ(modals_.shown, (std::vector<std::string>{"catalognewfrm", "catalogopenfrm"}));
}

TEST_F(StartPageTest, ListsTheCatalogsNewestChangeFirstWithTheirCountsAfterEveryClose) {
  MakeCatalog("Books", 2);
  MakeCatalog("Music", 0);
  Age("Books", 20);
  Age("Music", 10);
  Form().RefreshStartPage();
  EXPECT_EQ(Lines(), (QStringList{"Music|0", "Books|2"}));
  EXPECT_EQ(Hint(), "Double-click a catalog, or choose it and press Enter, to open it.");
  EXPECT_FALSE(Catalogs().isHidden());
  EXPECT_EQ(Catalogs().headerItem()->text(0), "Catalog");
  EXPECT_EQ(Catalogs().headerItem()->text(1), "Entries");
  EXPECT_EQ(Catalogs().headerItem()->text(2), "Last Change");
  EXPECT_FALSE(Catalogs().topLevelItem(0)->text(2).isEmpty());
  // Closing a changed catalog shows the page again, refreshed.
  OpenFromDialog("Books");
  Add({"Third", "", "", "", "", "", ""});
  Child<QAction>(Form(), "mnuclose").trigger();
  EXPECT_EQ(Page(), "pagestart");
  EXPECT_EQ(Lines(), (QStringList{"Books|3", "Music|0"}));
  // The most recent one is chosen, so that Enter opens it.
  EXPECT_EQ(Catalogs().currentItem(), Catalogs().topLevelItem(0));
}

TEST_F(StartPageTest, EnterOrADoubleClickOpensTheCatalogAsOpenCatalogDoes) {
  MakeCatalog("Books", 2);
  MakeCatalog("Music", 1);
  Age("Books", 20);
  Form().RefreshStartPage();
  Activate(1);
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(Form().CurrentCatalog.Name, "Books");
  EXPECT_EQ(Form().CurrentCatalog.EntryCount, 2);
  EXPECT_EQ(Form().StatusPanelText(1), "Books");
  EXPECT_EQ(Titles(), (QStringList{"Entry 0", "Entry 1"}));
  Child<QAction>(Form(), "mnuclose").trigger();
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  // Opening Books changed nothing in it: Music is still the newest.
  EXPECT_EQ(Lines(), (QStringList{"Music|1", "Books|2"}));
  // A double click: press, release, and the second press that is the double click.
  const QPoint music = Catalogs().visualItemRect(Catalogs().topLevelItem(0)).center();
  QTest::mouseClick(Catalogs().viewport(), Qt::LeftButton, {}, music);
  QTest::mouseDClick(Catalogs().viewport(), Qt::LeftButton, {}, music);
  EXPECT_EQ(Page(), "pagedb");
  EXPECT_EQ(Form().CurrentCatalog.Name, "Music");
}

TEST_F(StartPageTest, ADamagedCatalogIsListedWithoutACountAndOpeningItFailsAsOpenCatalogDoes) {
  MakeCatalog("Books", 1);
  std::ofstream(CatalogFile("Broken.dbf")) << "not a dBASE table";
  Age("Books", 10);
  Form().RefreshStartPage();
  EXPECT_EQ(Lines(), (QStringList{"Broken|unknown", "Books|1"}));
  EXPECT_EQ(Catalogs().topLevelItem(0)->toolTip(1),
            "The catalog's file is not a dBASE table, or its header is damaged.");
  Activate(0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("is not a dBASE database"), std::string::npos) << ui_.boxes[0].text;
  EXPECT_FALSE(Form().CurrentCatalog.IsOpen);
  EXPECT_EQ(Page(), "pagestart");
  EXPECT_EQ(Lines(), (QStringList{"Broken|unknown", "Books|1"}));
}

TEST_F(StartPageTest, ACatalogRemovedMeanwhileIsNotMadeAnew) {
  MakeCatalog("Books", 1);
  std::filesystem::remove(CatalogFile("Books.dbf"));
  Activate(0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The catalog \"Books\" is no longer in the catalogs folder."}));
  EXPECT_FALSE(Exists("Books.dbf"));
  EXPECT_FALSE(Form().CurrentCatalog.IsOpen);
  EXPECT_TRUE(Lines().isEmpty());
  EXPECT_EQ(Hint(), "You have no catalog yet: press New Catalog (Ctrl+N) and give your first catalog a name.");
}

}  // namespace
}  // namespace app_testing
