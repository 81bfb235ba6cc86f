// Building blocks of the program's pages: labels, fields and lists made with
// their object names, so code and tests find them by name, for the pages'
// layouts to place (buttons: app/speed_buttons.h).
#pragma once

#include <QRect>
#include <QString>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeView;
class QWidget;

namespace app {

// A label sized to its text.
QLabel* AddLabel(QWidget* page, const char* object, const QString& text);
QLineEdit* AddEdit(QWidget* page, const char* object);
// A list of lines in the manner of a report-style list view: one line
// selected at a time, whole lines, read-only, no tree decoration; the header's
// sections do not move.
QTreeView* AddLineList(QWidget* page, const char* object);
// A speed button (app/speed_buttons.h) at least `width` by `height` pixels,
// wider when its text needs it (large fonts), never taller or shorter.
QToolButton* AddSizedButton(QWidget* page, const char* object, int width, int height, const QString& text,
                            const QString& hint);

// The same at a fixed place, for windows laid out by hand.
QLabel* AddLabel(QWidget* page, const char* object, const QString& text, int x, int y);
QLineEdit* AddEdit(QWidget* page, const char* object, const QRect& place);
QTreeView* AddLineList(QWidget* page, const char* object, const QRect& place);

// A label above its field, as one group of a column of fields.
void AddLabelled(QBoxLayout* column, QLabel* label, QWidget* field);

}  // namespace app
