// Keyboard rules of the entry fields: Enter runs an action (the editor moves
// the focus on, a dialog presses its OK button), the typed Enter and Escape
// never reach the field or its window, and a set of characters cannot be
// typed at all.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace app {

class KeyFilter : public QObject {
 public:
  // Filters the key presses of `field` (and of its line edit, for an editable
  // combo box); the filter belongs to the field.
  static KeyFilter* Install(QWidget* field, std::function<void()> onEnter, QString swallowed = QString());

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyFilter(QWidget* field, std::function<void()> onEnter, QString swallowed);

  std::function<void()> on_enter_;
  QString swallowed_;
};

}  // namespace app
