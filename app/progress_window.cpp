/*
 * Shows the progress of long work and lets the user cancel it. The worker calls Step, directly or
 * through Function(), between pieces of its work; the window stays hidden until a delay has
 * passed, after which Step refreshes it and lets events through at intervals. Cancelling only sets
 * a flag that Step reports as false, so it is the worker that has to stop.
 */
#include "app/progress_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "app/scan_repaints.h"

namespace app {

namespace {

// How often the shown window lets events through.
constexpr int kEventIntervalMs = 50;

// Shared by all progress windows and read at each Step while hidden, so a change also reaches a
// window not yet shown.
int show_delay_ms = ProgressWindow::kShowDelayMs;

}  // namespace

int ProgressWindow::SetShowDelay(int ms) {
  const int before = show_delay_ms;
  show_delay_ms = ms;
  return before;
}

ProgressWindow::ProgressWindow(QWidget* parent, const QString& caption, const QString& doing, const QString& unit)
    : QDialog(parent), repaints_(std::make_unique<ScanRepaints>()) {
  setObjectName("progressfrm");
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName("lblprogress");
  // The layout fixes the window to its contents' size, so this minimum keeps it from shrinking
  // with a short text.
  text_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
  layout->addWidget(text_);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("pbprogress");
  bar_->setTextVisible(false);
  layout->addWidget(bar_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName("btncancel");
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  SetStage(doing, unit);
  clock_.start();
  since_events_.start();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::SetStage(const QString& doing, const QString& unit) {
  doing_ = doing;
  unit_ = unit;
  ShowCount(0, 0);
}

void ProgressWindow::ShowCount(size_t done, size_t total) {
  const QLocale locale;
  QString text = doing_;
  if (total > 0) {
    text += QStringLiteral(": %1 of %2 %3")
                .arg(locale.toString(static_cast<qulonglong>(done)), locale.toString(static_cast<qulonglong>(total)),
                     unit_);
  }
  // Comes after the count is composed, so later calls of ShowCount or SetStage cannot bring the
  // old text back.
  if (cancelled_) text = QStringLiteral("Cancelling\u2026");
  text_->setText(text);
  // With a total of 0 the range is 0 to 0, which Qt shows as a busy bar without an end.
  bar_->setRange(0, total > 0 ? static_cast<int>(std::min<size_t>(total, INT32_MAX)) : 0);
  if (total > 0) bar_->setValue(static_cast<int>(std::min(done, total)));
}

bool ProgressWindow::Step(size_t done, size_t total) {
  if (!isVisible() && !cancelled_ && clock_.elapsed() >= show_delay_ms) {
    // From now on input goes to this window alone; held-back closes of
    // other windows are made again when the work has ended.
    show();
    // An invalid timer passes the test below, so the new window gets its first events in this same
    // call, not up to 50 ms later.
    since_events_.invalidate();
  }
  if (!isVisible()) {
    repaints_->BetweenBlocks();
    return !cancelled_;
  }
  // The last test shows the final count even when the interval has not passed.
  if (!since_events_.isValid() || since_events_.elapsed() >= kEventIntervalMs || done == total) {
    ShowCount(done, total);
    // A click on Cancel is handled in here, so `cancelled_` may change before the return below.
    QApplication::processEvents();
    since_events_.restart();
  }
  return !cancelled_;
}

catalog::ImportProgress ProgressWindow::Function() {
  // The function captures this window, so it must not be called after the window is gone.
  return [this](size_t done, size_t total) { return Step(done, total); };
}

void ProgressWindow::Cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  cancel_->setEnabled(false);
  ShowCount(0, 0);
}

// Escape and the close button end up here. Without a call of QDialog::reject the window stays open
// while the worker winds down.
void ProgressWindow::reject() { Cancel(); }

}  // namespace app
