/*
 * Creates labels, edits, lists and buttons as children of a page, each with an object name. The
 * plain overloads leave the placing to a layout; those taking a position or rectangle call the
 * plain ones and then move the widget, so a setting made in the plain version holds for both. Qt
 * deletes the widgets together with their page.
 */
#include "app/page_controls.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

#include "app/speed_buttons.h"

namespace app {

namespace {

// Space between a label and the field below it.
constexpr int kLabelGap = 3;

}  // namespace

QLabel* AddLabel(QWidget* page, const char* object, const QString& text) {
  auto* label = new QLabel(text, page);
  label->setObjectName(object);
  label->adjustSize();
  return label;
}

QLineEdit* AddEdit(QWidget* page, const char* object) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(object);
  return edit;
}

QTreeView* AddLineList(QWidget* page, const char* object) {
  auto* list = new QTreeView(page);
  list->setObjectName(object);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);  // lets a list of 1,000,000 lines scroll at once
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  list->header()->setSectionsMovable(false);
  // Otherwise the last column would grow to fill the view instead of keeping its own width.
  list->header()->setStretchLastSection(false);
  return list;
}

QToolButton* AddSizedButton(QWidget* page, const char* object, int width, int height, const QString& text,
                            const QString& hint) {
  QToolButton* button = AddSpeedButton(page, object, QRect(0, 0, width, height), text, hint);
  button->setMinimumSize(width, height);
  // Minimum lets a layout widen the button beyond `width`, for instance to its size hint, while
  // setFixedHeight replaces the minimum height set above with one exact height.
  button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  button->setFixedHeight(height);
  return button;
}

QLabel* AddLabel(QWidget* page, const char* object, const QString& text, int x, int y) {
  QLabel* label = AddLabel(page, object, text);
  label->move(x, y);
  return label;
}

QLineEdit* AddEdit(QWidget* page, const char* object, const QRect& place) {
  QLineEdit* edit = AddEdit(page, object);
  edit->setGeometry(place);
  return edit;
}

QTreeView* AddLineList(QWidget* page, const char* object, const QRect& place) {
  QTreeView* list = AddLineList(page, object);
  list->setGeometry(place);
  return list;
}

void AddLabelled(QBoxLayout* column, QLabel* label, QWidget* field) {
  column->addWidget(label);
  // This gap comes on top of the column's own spacing.
  column->addSpacing(kLabelGap);
  column->addWidget(field);
}

}  // namespace app
