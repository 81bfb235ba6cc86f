/*
 * Builds the program's fonts and installs its look on the application. The heading and marked
 * fonts start from ProgramFont, so a change of family there reaches both of them.
 * ApplyProgramStyle sets the style, then the palette, then the font.
 */
#include "app/app_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace app {

QFont ProgramFont() {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  // The size is in pixels, not points, so it does not follow the screen's DPI; the dialogs place
  // their controls at fixed pixel positions.
  font.setPixelSize(12);
  return font;
}

QFont HeadingFont() {
  QFont font = ProgramFont();
  font.setPixelSize(15);
  font.setBold(true);
  return font;
}

QFont MarkedFont() {
  QFont font = ProgramFont();
  font.setBold(true);
  font.setUnderline(true);
  return font;
}

void ApplyProgramStyle(QApplication& application) {
  // create() returns null for a style it does not know; the application then keeps the style it
  // has. setStyle takes ownership of the object.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(fusion);
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(240, 240, 240));
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Button, QColor(240, 240, 240));
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  // setColor without a group writes the active, inactive and disabled groups alike, so the lines
  // for single groups must follow the general ones or they would be overwritten.
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(109, 109, 109));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(109, 109, 109));
  // A selection stays as visible when its window is not active.
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 120, 215));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
  application.setPalette(palette);
  application.setFont(ProgramFont());
}

}  // namespace app
