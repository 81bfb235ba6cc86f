// The main window's size, place, maximised state, and the entry list's column
// widths and order, kept in the settings file's "Window" section from one run
// to the next.
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include "app/entry_list_model.h"
#include "app/main_window.h"
#include "app/placement.h"
#include "catalog/window_settings.h"

namespace app {

namespace {

// The part of a window's top edge that must lie on a screen for the window
// to be grabbed and moved: the window comes back where it was unless that
// place is off every screen now (a screen unplugged, a smaller one).
constexpr QSize kGrabArea(120, 30);

bool FitsAScreen(const QRect& client) {
  const QRect grab(client.topLeft(), kGrabArea.boundedTo(client.size()));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().contains(grab)) return true;
  }
  return false;
}

}  // namespace

void TForm1::RestoreWindowSettings() {
  const catalog::WindowSettings kept = catalog::ReadWindowSettings(settings_file_);
  if (kept.geometry) {
    const catalog::WindowGeometry& g = *kept.geometry;
    const QRect client(g.left, g.top, g.width, g.height);
    resize(client.size().expandedTo(minimumSize()));
    if (FitsAScreen(client)) {
      setGeometry(QRect(client.topLeft(), size()));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize available = screen->availableGeometry().size();
      resize(size().boundedTo(available).expandedTo(minimumSize()));
      move(PlaceOnWorkArea(screen->availableGeometry(), frameGeometry().size()));
    }
  }
  if (kept.maximized) setWindowState(windowState() | Qt::WindowMaximized);
  QHeaderView* header = lvrecords_->header();
  for (size_t i = 0; i < catalog::kListColumnCount; ++i) {
    if (kept.column_widths[i] > 0) header->resizeSection(static_cast<int>(i), kept.column_widths[i]);
  }
  SortListBy(kept.order);
}

void TForm1::StoreWindowSettings() const {
  catalog::WindowSettings settings;
  const QRect client = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  if (client.isValid()) {
    settings.geometry = catalog::WindowGeometry{client.left(), client.top(), client.width(), client.height()};
  }
  settings.maximized = isMaximized();
  const QHeaderView* header = lvrecords_->header();
  for (size_t i = 0; i < catalog::kListColumnCount; ++i) {
    settings.column_widths[i] = header->sectionSize(static_cast<int>(i));
  }
  settings.order = ListOrder();
  // A settings file that cannot be written costs only the window's layout.
  (void)catalog::StoreWindowSettings(settings_file_, settings);
}

}  // namespace app
