// The program's one look: the Fusion style with a fixed light palette and the
// Arial font at 12 pixels (Liberation Sans stands in where Arial is missing),
// the same on every desktop.
#pragma once

#include <QFont>

class QApplication;

namespace app {

QFont ProgramFont();
// ProgramFont, bold, at 15 pixels: page headings.
QFont HeadingFont();
// ProgramFont, bold and underlined: result lines whose entry has a file to show.
QFont MarkedFont();

// Sets style, palette and font for the whole application. Run once after the
// application object exists and before any window is made.
void ApplyProgramStyle(QApplication& application);

}  // namespace app
