/*
 * Lets window events through at intervals during a long scan. BetweenBlocks installs the object as
 * an application-wide filter just for one processEvents call; eventFilter then swallows tips and
 * collects close requests in held_closes_, and the destructor passes those on, so the object has
 * to live as long as the scan and no longer.
 */
#include "app/scan_repaints.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace app {

namespace {

// The window a close request is for: a widget, or the widget of a native
// window (the window system asks the native window first).
QWidget* WindowOf(QObject* watched) {
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget;
  if (auto* window = qobject_cast<QWindow*>(watched)) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->windowHandle() == window) return widget;
    }
  }
  return nullptr;
}

}  // namespace

ScanRepaints::ScanRepaints(int interval_ms) : interval_ms_(interval_ms) { clock_.start(); }

ScanRepaints::~ScanRepaints() {
  for (const QPointer<QWidget>& window : held_closes_) {
    // The zero timer runs the close from the event loop, not inside this destructor; with the
    // window as its context the call is dropped if the window is destroyed first.
    if (window) QTimer::singleShot(0, window.data(), [window] { window->close(); });
  }
}

void ScanRepaints::BetweenBlocks() {
  if (clock_.elapsed() < interval_ms_) return;
  passing_events_ = true;
  QApplication::instance()->installEventFilter(this);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QApplication::instance()->removeEventFilter(this);
  passing_events_ = false;
  clock_.restart();
}

bool ScanRepaints::eventFilter(QObject* watched, QEvent* event) {
  if (!passing_events_) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (QWidget* window = WindowOf(watched)) held_closes_.emplace_back(window);
      event->ignore();
      return true;
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::StatusTip:
      return true;
    default:
      return false;
  }
}

}  // namespace app
