// Building blocks of the program's pages: controls made at a fixed place with
// their object names, so code and tests find them by name.
#pragma once

#include <QRect>
#include <QString>
#include <QStyle>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace app {

// A label sized to its text.
QLabel* AddLabel(QWidget* page, const char* object, const QString& text, int x, int y);
QLineEdit* AddEdit(QWidget* page, const char* object, const QRect& place);
// A flat button in the manner of a classic speed button: hand cursor, and it
// never takes the focus, so a click leaves the focus (and the rules that run
// when a field loses it) where they are.
QToolButton* AddButton(QWidget* page, const char* object, const QRect& place, const QString& text,
                       const QString& hint);
// AddButton showing one of the style's standard pictures instead of a text.
QToolButton* AddPictureButton(QWidget* page, const char* object, const QRect& place, QStyle::StandardPixmap picture,
                              const QString& hint);

}  // namespace app
