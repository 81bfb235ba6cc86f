#include "app/page_controls.h"

#include <QLabel>
#include <QLineEdit>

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

}  // namespace app
