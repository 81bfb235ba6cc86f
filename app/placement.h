// Where windows appear: the main window centred on the desktop work area,
// dialogs centred over the main window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace app {

// The top-left corner of a window of outer size `window` centred on `work`;
// 0 in a direction in which the window does not fit.
QPoint PlaceOnWorkArea(const QRect& work, const QSize& window);

// Centres a dialog over the main window, outer sizes on both sides. Before a
// window is shown its frame is not known, so the dialog's frame is taken to be
// as thick as the main window's.
void CentreOver(QWidget& dialog, const QWidget* main);

}  // namespace app
