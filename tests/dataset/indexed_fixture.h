// The dataset tests' fixture with the whole engine started, as the program
// starts it: expressions, memo files and the index engine attached, a fixed
// "today" and a private folder for the index builder's sort files. The message
// windows it opens are recorded.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "index/build_progress.h"
#include "index/index_startup.h"
#include "index/semaphore.h"
#include "memo/memo_startup.h"
#include "parser/parser_startup.h"
#include "platform/clock.h"
#include "platform/temp_folder.h"
#include "support/text.h"
#include "tests/common/dbf_builder.h"
#include "tests/dataset/dataset_fixture.h"

namespace testing_dataset {

// What one message window was asked to show.
struct ShownWindow {
  std::string caption;
  std::vector<std::string> texts;
};

class RecordingWindow : public support::MessageWindowSurface {
 public:
  explicit RecordingWindow(ShownWindow& shown) : shown_(shown) {}
  support::PixelSize MeasureText(const std::string& text, support::MessageWindowFont) override {
    return {static_cast<int>(text.size()) * 8, 16};
  }
  int CaptionBarHeight() override { return 20; }
  std::optional<support::PixelRect> CenterFormBounds() override { return std::nullopt; }
  support::PixelRect ScreenBounds() override { return {0, 0, 1920, 1080}; }
  void SetCaption(const std::string& caption) override { shown_.caption = caption; }
  void SetBorder(support::MessageWindowBorder) override {}
  void SetFramePanelVisible(bool) override {}
  void PlaceAndShow(const support::PixelRect&) override {}
  void ShowMessage(const std::string& text) override { shown_.texts.push_back(text); }

 private:
  ShownWindow& shown_;
};

class WindowRecordingUi : public RecordingUi {
 public:
  std::unique_ptr<support::MessageWindowSurface> CreateMessageWindow() override {
    windows.push_back(std::make_unique<ShownWindow>());
    return std::make_unique<RecordingWindow>(*windows.back());
  }
  std::vector<std::unique_ptr<ShownWindow>> windows;
};

class IndexedDatasetTest : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    support::InstallUiServices(&windows_ui_);
    parser::ParserStartup();
    memo::MemoStartup();
    mdx::IndexStartup();
    platform::FixTodayForTests(platform::CalendarDate{2026, 12, 13});
    const std::string sorting = temp_.File("sorting");
    mkdir(sorting.c_str(), 0700);
    platform::SetTemporaryFolderForTests(sorting);
  }
  void TearDown() override {
    mdx::ResetSemaphores();
    mdx::ClearIndexProgress();
    platform::ClearTemporaryFolderForTests();
    platform::ClearFixedToday();
    support::InstallUiServices(&ui_);
    DatasetTest::TearDown();
  }

  // Sets a file's last-write time to noon of the given day.
  static void DateFile(const std::string& path, int year, int month, int day) {
    std::tm noon{};
    noon.tm_year = year - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t when = std::mktime(&noon);
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }

  WindowRecordingUi windows_ui_;
};

// BOOKS.DBF in the test's folder, and table components on it that record
// their make-index events.
class BooksDatasetTest : public IndexedDatasetTest {
 protected:
  // BOOKS.DBF: TITLE C(12), YEAR N(4), three records out of title order.
  void WriteBooks(uint8_t productionFlag = 0) {
    testing_support::DbfBuilder table;
    table.Field("TITLE", 'C', 12).Field("YEAR", 'N', 4).ProductionIndex(productionFlag);
    table.Record("Zebra       1999").Record("apple       1985").Record("Mango       2001");
    table.WriteTo(PathOf("BOOKS.DBF"));
  }

  // A closed component on BOOKS.DBF that records its make-index events.
  std::unique_ptr<dataset::TVxDbf> Books(const std::vector<std::string>& indexList,
                                         dataset::TCreateIndexType createIndex = dataset::ciNotFound) {
    auto dbf = std::make_unique<dataset::TVxDbf>();
    dbf->SetName("dbf");
    dbf->IndexList = indexList;
    dbf->CreateIndex = createIndex;
    dbf->OnBeforeMakeIndex = [this](const std::string& name, bool&) { before_.push_back(name); };
    dbf->OnAfterMakeIndex = [this](const std::string& name) { after_.push_back(name); };
    dbf->SetDbfFileName(PathOf("BOOKS.DBF"));
    return dbf;
  }

  static std::string Title(dataset::TVxDbf& dbf) { return support::TrimBlanks(dbf.GetFieldStr("TITLE")); }

  static std::vector<std::string> TitlesInOrder(dataset::TVxDbf& dbf) {
    std::vector<std::string> titles;
    for (dbf.First(); !dbf.Eof(); dbf.Next()) titles.push_back(Title(dbf));
    return titles;
  }

  std::vector<std::string> before_;
  std::vector<std::string> after_;
};

}  // namespace testing_dataset
