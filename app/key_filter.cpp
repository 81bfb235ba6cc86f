/*
 * Turns keys pressed in an entry field into an action or into nothing. Install makes the filter a
 * child of the field, so the two are deleted together, and eventFilter then sees the field's
 * events first, returning true to stop one there.
 */
#include "app/key_filter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace app {

KeyFilter* KeyFilter::Install(QWidget* field, std::function<void()> onEnter, QString swallowed) {
  return new KeyFilter(field, std::move(onEnter), std::move(swallowed));
}

KeyFilter::KeyFilter(QWidget* field, std::function<void()> onEnter, QString swallowed)
    : QObject(field), on_enter_(std::move(onEnter)), swallowed_(std::move(swallowed)) {
  field->installEventFilter(this);
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) {
    combo->lineEdit()->installEventFilter(this);
  }
}

bool KeyFilter::eventFilter(QObject* /*watched*/, QEvent* event) {
  // The shortcut probe must not let Enter or Escape reach the window's default
  // or cancel button either.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      event->accept();
    }
    // Accepting the probe makes Qt send the key on as an ordinary KeyPress, which comes back here
    // and is handled below.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    if (on_enter_) on_enter_();
    // Enter is consumed even when no action was given.
    return true;
  }
  if (key->key() == Qt::Key_Escape) return true;
  const QString text = key->text();
  return text.size() == 1 && swallowed_.contains(text.front());
}

}  // namespace app
