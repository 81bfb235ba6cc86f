// Events between the blocks of a long scan: painting goes on, tooltips are
// dropped, a close request waits for the end of the scan, and nothing is let
// through before the interval has passed.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QHelpEvent>
#include <QWidget>
#include <memory>

#include "app/scan_repaints.h"
#include "tests/app/offscreen_application.h"

namespace {

class CountingWindow : public QWidget {
 public:
  int paints = 0;
  int tips = 0;
  int closes = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    event->accept();
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) ++tips;
    return QWidget::event(event);
  }
};

class ScanRepaintsTest : public testing::Test {
 protected:
  void SetUp() override {
    app_testing::OffscreenApplication();
    window_ = std::make_unique<CountingWindow>();
    window_->resize(200, 100);
    window_->show();
    QApplication::processEvents();
    window_->paints = 0;
  }
  void PostTooltipAndClose() {
    QApplication::postEvent(window_.get(), new QHelpEvent(QEvent::ToolTip, QPoint(5, 5), QPoint(5, 5)));
    QApplication::postEvent(window_.get(), new QCloseEvent);
  }
  std::unique_ptr<CountingWindow> window_;
};

TEST_F(ScanRepaintsTest, PaintingGoesOnWhileTooltipsAndClosingWait) {
  {
    app::ScanRepaints repaints(0);
    window_->update();
    PostTooltipAndClose();
    repaints.BetweenBlocks();
    EXPECT_GE(window_->paints, 1);
    EXPECT_EQ(window_->tips, 0);
    EXPECT_EQ(window_->closes, 0);
    EXPECT_TRUE(window_->isVisible());
  }
  QApplication::processEvents();
  EXPECT_EQ(window_->closes, 1);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(ScanRepaintsTest, NothingIsLetThroughBeforeTheInterval) {
  {
    app::ScanRepaints repaints(60 * 60 * 1000);
    window_->update();
    PostTooltipAndClose();
    repaints.BetweenBlocks();
    EXPECT_EQ(window_->paints, 0);
  }
  // Outside a scan the events arrive as usual.
  QApplication::processEvents();
  EXPECT_EQ(window_->tips, 1);
  EXPECT_EQ(window_->closes, 1);
}

}  // namespace
