// The main window grows with the screen and the collection: resizable from
// its first size up, drawn at the desktop's scale factor, and its size,
// place, list columns and order kept in the settings file's "Window" section.
#include <QGuiApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QScreen>
#include <array>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTreeView>
#include <cstdio>

#include "catalog/window_settings.h"
#include "tests/app/scale_probe.h"
#include "platform/ini_file.h"
#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

class WindowLayoutTest : public CatalogTest {
 protected:
  // Shows the window and lets pending events run, so that the layout is finished before a test
  // measures anything. A size below the minimum is raised to it. The ASSERT leaves only this
  // helper; the calling test goes on with its failure recorded.
  void ShowAt(const QSize& size) {
    Form().resize(size);
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    QApplication::processEvents();
  }
};

TEST_F(WindowLayoutTest, AWiderAndTallerWindowShowsMoreOfTheListAndWiderFields) {
  CreateCatalog("Books");
  ShowAt(Form().minimumSize());
  // Copied before the second ShowAt, as the sizes to compare with.
  const QSize list = List().size();
  const int title = Child<QLineEdit>(Form(), "edtitle").width();
  ShowAt({1400, 900});
  // The list takes all the added height, to the pixel; the rows of fields above or below it do not
  // stretch.
  EXPECT_EQ(List().height() - list.height(), 900 - Form().minimumHeight());
  EXPECT_GT(List().width(), list.width());
  EXPECT_GT(Child<QLineEdit>(Form(), "edtitle").width(), title);
  // The year field keeps its width however wide the window gets.
  EXPECT_EQ(Child<QLineEdit>(Form(), "edyear").width(), 62);
}

TEST_F(WindowLayoutTest, TheWindowCannotBeMadeSmallerThanItsFirstSize) {
  ShowAt({300, 200});
  EXPECT_EQ(Form().width(), 744);
  EXPECT_EQ(Form().height() - Form().menuBar()->sizeHint().height(), 584);
}

TEST_F(WindowLayoutTest, SizePlaceColumnsAndOrderAreKeptAndRestored) {
  CreateCatalog("Books");
  ShowAt({1000, 700});
  Form().move(40, 30);
  List().header()->resizeSection(1, 222);
  Form().SortListBy({catalog::ListColumn::kYear, catalog::SortDirection::kDescending});
  // Read before closing, as the values the next window has to come back with.
  const QRect kept = Form().geometry();
  // Closing is what writes the settings, so the file can be read right after it.
  Form().close();
  EXPECT_EQ(platform::GetPrivateProfileString("Window", "SortColumn", "", SettingsFile()), "Year");
  EXPECT_EQ(platform::GetPrivateProfileString("Window", "SortDescending", "", SettingsFile()), "1");
  // The audio player's section is not touched.
  EXPECT_EQ(platform::GetPrivateProfileString("Audio", "PlayerType", "none", SettingsFile()), "none");
  // Destroys the window so that the next Form() builds a new one, which takes its layout from the
  // file.
  form_.reset();

  app::TForm1& again = Form();
  EXPECT_EQ(again.size(), kept.size());
  EXPECT_EQ(again.geometry().topLeft(), kept.topLeft());
  EXPECT_EQ(List().header()->sectionSize(1), 222);
  EXPECT_EQ(again.ListOrder(), (catalog::ListOrder{catalog::ListColumn::kYear, catalog::SortDirection::kDescending}));
  // The file names the column "Year"; in the header it is section 4.
  EXPECT_EQ(List().header()->sortIndicatorSection(), 4);
  EXPECT_EQ(List().header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(WindowLayoutTest, APlaceOffEveryScreenIsCentredAndATooSmallSizeGrows) {
  catalog::WindowSettings settings;
  settings.geometry = catalog::WindowGeometry{-5000, 9000, 100, 100};
  // Stored before the first Form(), because the window reads its settings while it is being built.
  // The place lies off the screen and 100 by 100 is below the minimum, so both corrections are
  // needed at once.
  ASSERT_EQ(catalog::StoreWindowSettings(SettingsFile(), settings), 0);
  app::TForm1& form = Form();
  EXPECT_EQ(form.size(), form.minimumSize());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(form.geometry().topLeft()));
}

// Logical and device pixels of the window as a child process made at `factor`.
std::array<int, 4> WindowSizesAtScale(const char* factor) {
  // Qt reads the scale factor when the application starts, so each factor needs a process of its
  // own.
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kScaleProbeVariable, "1");
  environment.insert("QT_SCALE_FACTOR", factor);
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(environment);
  // On Linux this path is the running program itself, so the child is the same test binary; the
  // probe variable set above tells it to measure.
  child.start(QStringLiteral("/proc/self/exe"), {});
  EXPECT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
  // Other output may surround the line, so it is found by its mark, and the 6 below skips "SCALE
  // ". For example, "SCALE 744 610 1488 1220" gives those four numbers. Without the mark the sizes
  // stay 0 and the test has already failed.
  const qsizetype at = output.indexOf("SCALE ");
  EXPECT_GE(at, 0) << output.toStdString();
  std::array<int, 4> sizes{};
  if (at < 0) return sizes;
  const QStringList numbers = output.mid(at + 6).section('\n', 0, 0).split(' ');
  for (size_t i = 0; i < 4 && i < static_cast<size_t>(numbers.size()); ++i) sizes[i] = numbers[i].toInt();
  return sizes;
}

TEST_F(WindowLayoutTest, AtScaleFactorTwoTheWindowIsTwiceAsLargeOnTheScreen) {
  const std::array<int, 4> one = WindowSizesAtScale("1");
  const std::array<int, 4> two = WindowSizesAtScale("2");
  // The same layout in logical pixels, twice the device pixels.
  EXPECT_EQ(two[0], one[0]);
  EXPECT_EQ(two[1], one[1]);
  EXPECT_EQ(two[2], 2 * one[2]);
  EXPECT_EQ(two[3], 2 * one[3]);
  // At factor 1 a logical pixel is one device pixel, which anchors the doubled values above.
  EXPECT_EQ(one[2], one[0]);
}

// The window the probe measures: made as every test makes it, shown at its
// first size.
class ScaleProbeWindow : public WindowLayoutTest {
 public:
  // Pure virtual in the base class; the empty body lets the probe be created without being
  // registered as a test.
  void TestBody() override {}
  void Measure() {
    // No test runner drives this object, so SetUp and TearDown are called by hand around the
    // measuring.
    SetUp();
    ShowAt(Form().minimumSize());
    // The grabbed picture is measured in device pixels, while the window's own width and height
    // are logical ones.
    const QPixmap picture = Form().grab();
    std::printf("SCALE %d %d %d %d\n", Form().width(), Form().height(), picture.width(), picture.height());
    TearDown();
  }
};

}  // namespace

// Stands outside the unnamed namespace so that other source files can call it. A failed ASSERT in
// ShowAt does not stop Measure, so the exit code is taken from the recorded failures.
int RunScaleProbe() {
  ScaleProbeWindow window;
  window.Measure();
  return testing::Test::HasFailure() ? 1 : 0;
}

}  // namespace app_testing
