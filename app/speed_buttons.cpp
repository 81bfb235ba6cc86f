#include "app/speed_buttons.h"

#include <QToolButton>
#include <QWidget>

namespace app {

QToolButton* AddSpeedButton(QWidget* parent, const char* object, const QRect& place, const QString& text,
                            const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(object);
  button->setGeometry(place);
  button->setText(text);
  button->setToolTip(hint);
  button->setCursor(Qt::PointingHandCursor);
  // Like the classic speed button it never takes the focus, so a click leaves
  // the focus (and the focus-leave rules) where they are.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QToolButton* AddPictureButton(QWidget* parent, const char* object, const QRect& place,
                              QStyle::StandardPixmap picture, const QString& hint) {
  QToolButton* button = AddSpeedButton(parent, object, place, QString(), hint);
  button->setIcon(parent->style()->standardIcon(picture));
  button->setAutoRaise(true);
  return button;
}

}  // namespace app
