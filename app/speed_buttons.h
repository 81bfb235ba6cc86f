// Flat buttons in the manner of the classic speed button: a text or a picture,
// a hint, the hand cursor, and no keyboard focus of their own.
#pragma once

#include <QRect>
#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace app {

QToolButton* AddSpeedButton(QWidget* parent, const char* object, const QRect& place, const QString& text,
                            const QString& hint);

// A speed button showing one of the style's standard pictures, raised only
// under the mouse.
QToolButton* AddPictureButton(QWidget* parent, const char* object, const QRect& place,
                              QStyle::StandardPixmap picture, const QString& hint);

}  // namespace app
