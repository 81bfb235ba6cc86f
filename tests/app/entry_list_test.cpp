// The editor's entry list: six columns, sorted by a header click (again for
// the other way round), the order and the chosen entry kept through Add New,
// Update and Delete, and the quick filter above it.
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "app/entry_list_model.h"
#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

class EntryListTest : public CatalogTest {
 protected:
  void SetUp() override {
    // The root collation whatever the machine's language.
    if (const char* kept = getenv("LC_ALL")) kept_language_ = kept;
    setenv("LC_ALL", "C", 1);
    CatalogTest::SetUp();
  }
  void TearDown() override {
    CatalogTest::TearDown();
    if (kept_language_) {
      setenv("LC_ALL", kept_language_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  // Titles, authors and years in record order.
  app::TForm1& Shelf() {
    app::TForm1& form = CreateCatalog("Shelf");
    const Entry entries[] = {
        {"Zola", "Mann", "", "1990", "", "", ""},   {"\u00c9mile", "Rousseau", "", "", "", "", ""},
        {"emile", "Mann", "", "1965", "", "", ""},  {"Part 10", "Rousseau", "", "", "", "", ""},
        {"Apple", "Mann", "", "2001", "", "", ""},  {"Part 2", "Austen", "", "1965", "", "", ""},
    };
    for (const Entry& entry : entries) Add(entry);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    return form;
  }
  void ClickHeader(int section) {
    QHeaderView* header = List().header();
    const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  QStringList Column(int column) {
    QStringList cells;
    for (int row = 0; row < List().model()->rowCount(); ++row) {
      cells << List().model()->index(row, column).data().toString();
    }
    return cells;
  }
  QLineEdit& Filter() { return Child<QLineEdit>(Form(), "edfilter"); }

 private:
  std::optional<std::string> kept_language_;
};

TEST_F(EntryListTest, SixColumnsInRecordOrderAtFirst) {
  Shelf();
  QStringList captions;
  for (int i = 0; i < List().model()->columnCount(); ++i) {
    captions << List().model()->headerData(i, Qt::Horizontal).toString();
  }
  EXPECT_EQ(captions, (QStringList{"Title", "Author / Artist", "Album / Publisher", "Genre", "Year", "Tags"}));
  EXPECT_EQ(Titles(), (QStringList{"Zola", "\u00c9mile", "emile", "Part 10", "Apple", "Part 2"}));
  // An entry without a year shows none.
  EXPECT_EQ(Column(4), (QStringList{"1990", "", "1965", "", "2001", "1965"}));
  EXPECT_EQ(List().header()->sortIndicatorSection(), -1);
}

TEST_F(EntryListTest, HeaderClicksSortUpThenDownWithTiesInRecordOrder) {
  struct Case {
    std::vector<int> clicks;  // header sections clicked, in turn
    QStringList titles;
    Qt::SortOrder indicator;
  };
  const Case cases[] = {
      // Case and accents count less than letters, numbers inside a text as numbers.
      {{0}, {"Apple", "emile", "\u00c9mile", "Part 2", "Part 10", "Zola"}, Qt::AscendingOrder},
      {{0, 0}, {"Zola", "Part 10", "Part 2", "\u00c9mile", "emile", "Apple"}, Qt::DescendingOrder},
      {{0, 0, 0}, {"Apple", "emile", "\u00c9mile", "Part 2", "Part 10", "Zola"}, Qt::AscendingOrder},
      // Equal authors keep record order, in both directions.
      {{1}, {"Part 2", "Zola", "emile", "Apple", "\u00c9mile", "Part 10"}, Qt::AscendingOrder},
      {{1, 1}, {"\u00c9mile", "Part 10", "Zola", "emile", "Apple", "Part 2"}, Qt::DescendingOrder},
      // Years as numbers, equal ones in record order, entries without a year last both ways.
      {{4}, {"emile", "Part 2", "Zola", "Apple", "\u00c9mile", "Part 10"}, Qt::AscendingOrder},
      {{4, 4}, {"Apple", "Zola", "emile", "Part 2", "\u00c9mile", "Part 10"}, Qt::DescendingOrder},
      // Another column starts ascending again.
      {{4, 4, 0}, {"Apple", "emile", "\u00c9mile", "Part 2", "Part 10", "Zola"}, Qt::AscendingOrder},
  };
  Shelf();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.clicks));
    Form().SortListBy({});
    for (int section : c.clicks) ClickHeader(section);
    EXPECT_EQ(Titles(), c.titles);
    EXPECT_EQ(List().header()->sortIndicatorSection(), c.clicks.back());
    EXPECT_EQ(List().header()->sortIndicatorOrder(), c.indicator);
  }
}

TEST_F(EntryListTest, TheOrderAndTheChosenEntrySurviveAddUpdateAndDelete) {
  app::TForm1& form = Shelf();
  ClickHeader(0);
  SelectLine(3);  // Part 2
  ASSERT_EQ(Shown().title, "Part 2");
  ASSERT_EQ(form.SelectedRecNo, 6);

  // Update: the changed title moves the line, and the entry stays chosen there.
  Child<QLineEdit>(form, "edtitle").setText("Anthem");
  Click(form, "btnupdate");
  EXPECT_EQ(Titles(), (QStringList{"Anthem", "Apple", "emile", "\u00c9mile", "Part 10", "Zola"}));
  EXPECT_EQ(SelectedLine(), 0);
  EXPECT_EQ(form.SelectedRecNo, 6);

  // Add New: the new entry takes its place in the order.
  Add({"Moby Dick", "Melville", "", "1851", "", "", ""});
  EXPECT_EQ(Titles(), (QStringList{"Anthem", "Apple", "emile", "\u00c9mile", "Moby Dick", "Part 10", "Zola"}));
  EXPECT_EQ(SelectedLine(), -1);
  EXPECT_EQ(form.StatusPanelText(3), "7");

  // Delete: the order stays and the record numbers behind the entry move up.
  SelectLine(2);  // emile, record 3
  ui_.answers = {support::IDYES};
  Click(form, "btndelete");
  EXPECT_EQ(Titles(), (QStringList{"Anthem", "Apple", "\u00c9mile", "Moby Dick", "Part 10", "Zola"}));
  EXPECT_EQ(form.StatusPanelText(3), "6");
  SelectLine(3);
  EXPECT_EQ(Shown().title, "Moby Dick");
  EXPECT_EQ(form.SelectedRecNo, 6);
  EXPECT_EQ(List().header()->sortIndicatorSection(), 0);
}

TEST_F(EntryListTest, TheQuickFilterKeepsEntriesHoldingEveryWord) {
  app::TForm1& form = Shelf();
  ClickHeader(0);
  struct Case {
    QString text;
    QStringList titles;
  };
  const Case cases[] = {
      {"mann", {"Apple", "emile", "Zola"}},
      {"mann 19", {"emile", "Zola"}},
      {"MANN 199", {"Zola"}},
      {"part rousseau", {"Part 10"}},
      {"\u00e9mile", {}},  // accented letters only as themselves: "É" is not "é"
      {"\u00c9mile", {"\u00c9mile"}},
      {"  ", {"Apple", "emile", "\u00c9mile", "Part 2", "Part 10", "Zola"}},
  };
  for (const Case& c : cases) {
    Filter().clear();
    Type(&Filter(), c.text);
    EXPECT_EQ(Titles(), c.titles) << c.text.toStdString();
  }
  // The chosen entry stays chosen while it stays listed.
  Filter().clear();
  SelectLine(5);  // Zola
  Type(&Filter(), "19");
  EXPECT_EQ(Titles(), (QStringList{"emile", "Part 2", "Zola"}));
  EXPECT_EQ(SelectedLine(), 2);
  // A change made while filtered shows at once; an entry no longer matching leaves the list.
  Child<QComboBox>(form, "cbauthor").setEditText("Hugo");
  Click(form, "btnupdate");
  EXPECT_EQ(Titles(), (QStringList{"emile", "Part 2", "Zola"}));
  EXPECT_EQ(Column(1), (QStringList{"Mann", "Austen", "Hugo"}));
  Child<QLineEdit>(form, "edyear").setText("2020");
  Click(form, "btnupdate");
  EXPECT_EQ(Titles(), (QStringList{"emile", "Part 2"}));
  EXPECT_EQ(SelectedLine(), -1);
  EXPECT_EQ(form.SelectedRecNo, 1);
}

TEST_F(EntryListTest, CtrlLMovesToTheFilterEscapeEmptiesItAnotherCatalogStartsUnfiltered) {
  app::TForm1& form = Shelf();
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Child<QLineEdit>(form, "edtitle").setFocus();
  QTest::keyClick(&Child<QLineEdit>(form, "edtitle"), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), &Filter());
  Type(&Filter(), "zola");
  EXPECT_EQ(Titles(), (QStringList{"Zola"}));
  QTest::keyClick(&Filter(), Qt::Key_Escape);
  EXPECT_TRUE(Filter().text().isEmpty());
  EXPECT_EQ(Titles().size(), 6);
  Type(&Filter(), "zola");
  CreateCatalog("Other");
  EXPECT_TRUE(Filter().text().isEmpty());
  Add({"Dune", "", "", "", "", "", ""});
  EXPECT_EQ(Titles(), (QStringList{"Dune"}));
}

}  // namespace
}  // namespace app_testing
