#include "app/page_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace app {

QLabel* AddLabel(QWidget* page, const char* object, const QString& text, int x, int y) {
  auto* label = new QLabel(text, page);
  label->setObjectName(object);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLineEdit* AddEdit(QWidget* page, const char* object, const QRect& place) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(object);
  edit->setGeometry(place);
  return edit;
}

QToolButton* AddButton(QWidget* page, const char* object, const QRect& place, const QString& text,
                       const QString& hint) {
  auto* button = new QToolButton(page);
  button->setObjectName(object);
  button->setGeometry(place);
  button->setText(text);
  button->setToolTip(hint);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QToolButton* AddPictureButton(QWidget* page, const char* object, const QRect& place, QStyle::StandardPixmap picture,
                              const QString& hint) {
  QToolButton* button = AddButton(page, object, place, QString(), hint);
  button->setIcon(page->style()->standardIcon(picture));
  button->setAutoRaise(true);
  return button;
}

}  // namespace app
