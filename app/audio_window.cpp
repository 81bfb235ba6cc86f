/*
 * A small fixed-size dialog that plays one file through the main window's player routines. The
 * caller constructs it and then runs Forminit, which stores the path and starts the sound at once.
 * Each player button calls the matching routine of the main window and then sets which buttons can
 * be pressed next. The sound belongs to the main window, not to the dialog, so both ways of ending
 * the dialog stop it explicitly.
 */
#include "app/audio_window.h"

#include <QLabel>
#include <QToolButton>

#include "app/main_window.h"
#include "app/page_controls.h"
#include "app/placement.h"
#include "app/speed_buttons.h"
#include "app/text_edge.h"
#include "support/path_names.h"

namespace app {

namespace {

QToolButton* AddPlayerButton(QWidget* window, const char* object, const QRect& place, QStyle::StandardPixmap picture,
                             const QString& hint) {
  QToolButton* button = AddPictureButton(window, object, place, picture, hint);
  // Nothing here has focus rules to protect: the keyboard may reach them.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

// The main window is both the Qt parent and the player. Only a reference to it is kept, so it must
// outlive the dialog.
Taudiofrm::Taudiofrm(TForm1& main) : QDialog(&main), main_(main) {
  setObjectName("audiofrm");
  setWindowTitle(QStringLiteral("Audio Playback"));
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(275, 69);

  AddLabel(this, "Label1", QStringLiteral("Playing:"), 8, 8);
  lblsong_ = new QLabel(this);
  lblsong_->setObjectName("lblsong");
  lblsong_->setGeometry(57, 8, 210, 13);

  btnplay_ = AddPlayerButton(this, "btnplay", {8, 34, 23, 24}, QStyle::SP_MediaPlay, QStringLiteral("Play"));
  connect(btnplay_, &QToolButton::clicked, this, [this] { btnplayClick(); });
  btnpause_ = AddPlayerButton(this, "btnpause", {32, 34, 23, 24}, QStyle::SP_MediaPause, QStringLiteral("Pause"));
  connect(btnpause_, &QToolButton::clicked, this, [this] { btnpauseClick(); });
  btnstop_ = AddPlayerButton(this, "btnstop", {56, 34, 23, 24}, QStyle::SP_MediaStop, QStringLiteral("Stop"));
  connect(btnstop_, &QToolButton::clicked, this, [this] { btnstopClick(); });
  QToolButton* close_button = AddSpeedButton(this, "SpeedButton4", {213, 34, 54, 24}, QStringLiteral("Close"), {});
  close_button->setFocusPolicy(Qt::TabFocus);
  connect(close_button, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });

  FormCreate();
}

void Taudiofrm::FormCreate() { CentreOver(*this, &main_); }

// The path has to be stored before btnplayClick runs, since that reads it from current_song_file_.
// The label shows the name without its folder.
void Taudiofrm::Forminit(const std::string& path) {
  current_song_file_ = path;
  lblsong_->setText(ToQt(support::NameAndExtension(path)));
  btnplayClick();
}

// PlaySong stops a running song first and opens the file anew, so play starts from the beginning.
// Play then stays disabled until Stop is pressed.
void Taudiofrm::btnplayClick() {
  main_.PlaySong(current_song_file_);
  btnstop_->setEnabled(true);
  btnpause_->setEnabled(true);
  btnplay_->setEnabled(false);
}

// PauseSong switches between paused and running, so a second click resumes. That is why Pause
// stays enabled and Play, which would start over, stays disabled.
void Taudiofrm::btnpauseClick() {
  main_.PauseSong();
  btnpause_->setEnabled(true);
  btnstop_->setEnabled(true);
  btnplay_->setEnabled(false);
}

void Taudiofrm::btnstopClick() {
  main_.StopSong();
  btnstop_->setEnabled(false);
  btnpause_->setEnabled(false);
  btnplay_->setEnabled(true);
}

void Taudiofrm::SpeedButton4Click() { close(); }

// QDialog::closeEvent rejects a visible dialog, which leads on to done(), so FormCloseQuery can
// run twice for one closing. StopSong empties its handles, so the second run finds nothing to
// stop.
void Taudiofrm::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  QDialog::closeEvent(event);
}

void Taudiofrm::done(int result) {
  FormCloseQuery();
  QDialog::done(result);
}

// Closing is always allowed; the sound ends with the window.
void Taudiofrm::FormCloseQuery() { main_.StopSong(); }

}  // namespace app
