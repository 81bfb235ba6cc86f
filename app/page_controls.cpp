#include "app/page_controls.h"

#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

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

QTreeView* AddLineList(QWidget* page, const char* object, const QRect& place) {
  auto* list = new QTreeView(page);
  list->setObjectName(object);
  list->setGeometry(place);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);  // lets a list of 100,000 lines scroll at once
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  list->header()->setSectionsMovable(false);
  list->header()->setStretchLastSection(false);
  return list;
}

}  // namespace app
