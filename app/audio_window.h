// "Audio Playback": the program's own small player. It plays one file through
// the main window's sound system while it is shown; closing it in any way
// stops the sound.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QToolButton;

namespace app {

class TForm1;

class Taudiofrm : public QDialog {
 public:
  // Centred over `main`, whose player routines it uses.
  explicit Taudiofrm(TForm1& main);

  // The file being played, engine text.
  const std::string& CurrentSongFile() const { return current_song_file_; }

  // Shows the file's name and starts playing it.
  void Forminit(const std::string& path);
  void btnplayClick();
  void btnpauseClick();
  void btnstopClick();
  void SpeedButton4Click();

  // Every way of ending a dialog (Escape, reject, accept) passes here.
  void done(int result) override;

 protected:
  // The close box and the Close button.
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormCloseQuery();

  TForm1& main_;
  std::string current_song_file_;
  QLabel* lblsong_ = nullptr;
  QToolButton* btnplay_ = nullptr;
  QToolButton* btnpause_ = nullptr;
  QToolButton* btnstop_ = nullptr;
};

}  // namespace app
