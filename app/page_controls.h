// Building blocks of the program's pages: labels and fields made at a fixed
// place with their object names, so code and tests find them by name (buttons:
// app/speed_buttons.h).
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QTreeView;
class QWidget;

namespace app {

// A label sized to its text.
QLabel* AddLabel(QWidget* page, const char* object, const QString& text, int x, int y);
QLineEdit* AddEdit(QWidget* page, const char* object, const QRect& place);
// A list of lines in the manner of a report-style list view: one line
// selected at a time, whole lines, read-only, no tree decoration; the header's
// sections neither move nor stretch.
QTreeView* AddLineList(QWidget* page, const char* object, const QRect& place);

}  // namespace app
