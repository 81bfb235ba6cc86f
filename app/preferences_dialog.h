// "Preferences": the choice of audio player, kept in the settings file.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QRadioButton;

namespace app {

class Tpreffrm : public QDialog {
 public:
  // Centred over `main`, showing the choice stored in `settingsFile` (engine
  // text).
  Tpreffrm(QWidget* main, std::string settingsFile);

  void btnbrowseClick();
  // Writes the choice and closes; refuses "Use my player:" without a player.
  void btnokClick();
  void btncancelClick();

 private:
  void FormCreate(QWidget* main);
  int ChosenPlayerType() const;

  std::string settings_file_;
  QRadioButton* rbaudiodefault_ = nullptr;
  QRadioButton* rbaudiointernal_ = nullptr;
  QRadioButton* rbaudiouser_ = nullptr;
  QLineEdit* edplayer_ = nullptr;
};

}  // namespace app
