// Catalog -> Statistics: the bars of a small catalog counted exactly, the
// menu item only while a catalog is open, and the charts saved as a PNG
// picture through the save dialog (or not, when the user cancels or the file
// cannot be written).
#include "app/statistics_dialog.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <ostream>

#include "app/messages.h"
#include "app/statistics_chart.h"
#include "tests/app/catalog_fixture.h"

namespace app {

// GoogleTest finds this by the namespace of its argument, so it must stay in app beside ChartBar.
// Without it a failed comparison of bars would print raw bytes instead of label and count.
void PrintTo(const ChartBar& bar, std::ostream* out) { *out << '{' << bar.label.toStdString() << ", " << bar.count << '}'; }

}  // namespace app

namespace app_testing {
namespace {

using app::ChartBar;

class StatisticsDialogTest : public CatalogTest {
 protected:
  // Six entries picked for the counting rules: one author and one genre written in two ways of
  // capitals, two years in the same decade, and one entry with nothing but a title.
  void AddBooks() {
    CreateCatalog("Shelf");
    Add({"Dune", "Frank Herbert", "Chilton", "1965", "Science Fiction", "", ""});
    Add({"Children of Dune", "FRANK HERBERT", "Putnam", "1976", "science fiction", "", ""});
    Add({"Kind of Blue", "Miles Davis", "Columbia", "1959", "Jazz", "", ""});
    Add({"Untitled", "", "", "", "", "", ""});
    Add({"Blue Train", "John Coltrane", "Blue Note", "1957", "Jazz", "", ""});
    Add({"Emma", "Jane Austen", "John Murray", "1815", "Novel", "", ""});
  }
  // Opens the statistics; `script` runs while the dialog is shown.
  void ShowStatistics(std::function<void(app::StatisticsDialog&)> script) {
    // Shows that the script ran. If the menu item opened no dialog, the checks inside the script
    // would be skipped and the test would pass without having tested anything.
    bool shown = false;
    modals_.scripts.push_back([&](QDialog& dialog) {
      auto* statistics = dynamic_cast<app::StatisticsDialog*>(&dialog);
      // Leaves only this lambda, not the test. The flag then stays false, so the check after the
      // trigger fails as well.
      ASSERT_NE(statistics, nullptr);
      shown = true;
      script(*statistics);
    });
    Child<QAction>(Form(), "mnustatistics").trigger();
    EXPECT_TRUE(shown);
  }
};

TEST_F(StatisticsDialogTest, CountsEntriesPerGenreDecadeAndAuthor) {
  AddBooks();
  ShowStatistics([](app::StatisticsDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Statistics");
    // The highest count comes first and equal counts go by label; "(none)" precedes "Novel"
    // because a bracket sorts before letters. "science fiction" is counted with "Science Fiction"
    // under the spelling that was added first.
    EXPECT_EQ(dialog.Genres().Bars(), (std::vector<ChartBar>{
                                          {"Jazz", 2}, {"Science Fiction", 2}, {"(none)", 1}, {"Novel", 1}}));
    // Decades run in order of time, not of count, with the entries without a year last. 1957 and
    // 1959 share the 1950s bar, and decades without entries, such as the 1820s, get none. The
    // counts add up to the six entries.
    EXPECT_EQ(dialog.Decades().Bars(), (std::vector<ChartBar>{
                                           {"1810s", 1}, {"1950s", 2}, {"1960s", 1}, {"1970s", 1}, {"(none)", 1}}));
    EXPECT_EQ(dialog.Authors().Bars(), (std::vector<ChartBar>{{"Frank Herbert", 2},
                                                              {"(none)", 1},
                                                              {"Jane Austen", 1},
                                                              {"John Coltrane", 1},
                                                              {"Miles Davis", 1}}));
    EXPECT_EQ(Child<QLabel>(dialog, "lblsummary").text(), "Shelf: 6 entries");
  });
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(StatisticsDialogTest, TheEditorsEntryStaysTheTablesCurrentRecord) {
  AddBooks();
  SelectLine(2);
  ShowStatistics([](app::StatisticsDialog&) {});
  // Updating the loaded entry writes it over its own record.
  Child<QLineEdit>(Form(), "edtags").setText("modal");
  Click(Form(), "btnupdate");
  const std::string tags = Table("Shelf").Field(3, kTags);
  // A field comes back padded with blanks to its full width, so the padding is cut off. For a
  // field of blanks only, npos + 1 wraps to 0 and the result is empty.
  EXPECT_EQ(tags.substr(0, tags.find_last_not_of(' ') + 1), "modal");
  EXPECT_EQ(Table("Shelf").Field(3, kTitle).substr(0, 12), "Kind of Blue");
}

TEST_F(StatisticsDialogTest, AnEmptyCatalogHasNoBars) {
  CreateCatalog("Empty");
  ShowStatistics([](app::StatisticsDialog& dialog) {
    EXPECT_TRUE(dialog.Genres().Bars().empty());
    EXPECT_TRUE(dialog.Decades().Bars().empty());
    EXPECT_TRUE(dialog.Authors().Bars().empty());
    EXPECT_EQ(Child<QLabel>(dialog, "lblsummary").text(), "Empty: 0 entries");
  });
}

TEST_F(StatisticsDialogTest, TheMenuItemWorksOnlyWhileACatalogIsOpen) {
  auto& item = Child<QAction>(Form(), "mnustatistics");
  EXPECT_FALSE(item.isEnabled());
  CreateCatalog("Shelf");
  EXPECT_TRUE(item.isEnabled());
  Child<QAction>(Form(), "mnuclose").trigger();
  EXPECT_FALSE(item.isEnabled());
}

TEST_F(StatisticsDialogTest, SavesTheChartsAsAPngPicture) {
  AddBooks();
  const QString saved = QString::fromStdString(temp_.File("shelf.png"));
  // Answers for the save dialog, used in order: the empty name is a cancel, the second is the file
  // to write.
  modals_.save_files = {QString(), saved};
  ShowStatistics([&](app::StatisticsDialog& dialog) {
    auto& save = Child<QPushButton>(dialog, "btnsavepicture");
    save.click();  // cancelled
    // Must stand between the two clicks, since the second one makes the file.
    EXPECT_FALSE(QFile::exists(saved));
    save.click();
  });
  // The cancelled attempt counts too: both clicks asked for a name.
  ASSERT_EQ(modals_.save_requests.size(), 2u);
  EXPECT_EQ(modals_.save_requests[0].filter, "PNG Pictures (*.png)");
  EXPECT_EQ(modals_.save_requests[0].suggested, "Shelf statistics.png");
  QImage picture;
  ASSERT_TRUE(picture.load(saved, "png"));
  EXPECT_GT(picture.width(), 200);
  EXPECT_GT(picture.height(), 200);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(StatisticsDialogTest, AFileThatCannotBeWrittenIsReported) {
  AddBooks();
  // The folder in this path does not exist, so the file cannot be created and the save has to
  // fail.
  modals_.save_files = {QString::fromStdString(temp_.File("no such folder/shelf.png"))};
  ShowStatistics([](app::StatisticsDialog& dialog) { Child<QPushButton>(dialog, "btnsavepicture").click(); });
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_TRUE(ui_.boxes[0].text.starts_with("The picture could not be saved: ")) << ui_.boxes[0].text;
  EXPECT_EQ(ui_.boxes[0].caption, app::kErrorCaption);
}

}  // namespace
}  // namespace app_testing
