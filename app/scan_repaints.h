// Keeps the program's windows painting while a scan of a large catalog runs
// on the program's one thread. Called between blocks of records, it lets the
// window system's pending events through every 100 ms - a window that was
// covered redraws - but never the user's input. What could touch the catalog
// in the middle of the scan waits until it has ended: tooltips are dropped
// (the mouse brings them back), and a request to close a window is held back
// and made again afterwards.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace app {

class ScanRepaints : public QObject {
 public:
  static constexpr int kIntervalMs = 100;

  explicit ScanRepaints(int interval_ms = kIntervalMs);
  // Closes the windows whose close was held back.
  ~ScanRepaints() override;

  // Lets pending events through when the interval has passed since the
  // last time (or the start).
  void BetweenBlocks();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int interval_ms_;
  QElapsedTimer clock_;
  bool passing_events_ = false;
  std::vector<QPointer<QWidget>> held_closes_;
};

}  // namespace app
