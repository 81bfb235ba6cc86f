/*
 * Computes window positions by halving the room left between an outer area and a window's outer
 * size.
 */
#include "app/placement.h"

#include <QWidget>

namespace app {

QPoint PlaceOnWorkArea(const QRect& work, const QSize& window) {
  // In a work area 1000 wide starting at 0, a window 600 wide goes to 200, one 1200 wide to 0.
  const int left = work.width() < window.width() ? 0 : work.left() + (work.width() - window.width()) / 2;
  const int top = work.height() < window.height() ? 0 : work.top() + (work.height() - window.height()) / 2;
  return {left, top};
}

void CentreOver(QWidget& dialog, const QWidget* main) {
  if (!main) return;
  const QRect outer = main->frameGeometry();
  const QSize frame = outer.size() - main->geometry().size();
  const QSize dialog_outer = dialog.isVisible() ? dialog.frameGeometry().size() : dialog.size() + frame;
  // A dialog larger than the main window gets a negative offset and sticks out on both sides.
  dialog.move(outer.left() + (outer.width() - dialog_outer.width()) / 2,
              outer.top() + (outer.height() - dialog_outer.height()) / 2);
}

}  // namespace app
