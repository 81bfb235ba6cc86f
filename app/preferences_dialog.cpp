/*
 * Lets the user pick the audio player and writes the choice to the settings file. The constructor
 * builds the widgets, then FormCreate centres the dialog and loads the stored choice into them.
 * From then on the widgets hold the state: Browse fills the player field, and OK reads the radio
 * buttons and the field back and stores both in one call before closing. Browse and OK run inside
 * Guarded, so an exception from either is shown and leaves the dialog open.
 */
#include "app/preferences_dialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "catalog/audio_settings.h"
#include "app/messages.h"
#include "app/modal_services.h"
#include "app/page_controls.h"
#include "app/placement.h"
#include "app/speed_buttons.h"
#include "app/text_edge.h"
#include "platform/files.h"

namespace app {

using catalog::StoredPlayerType;
using catalog::StoredUserPlayer;
using catalog::StorePlayerChoice;
using catalog::kDefaultAudioPlayer;
using catalog::kInternalAudioPlayer;
using catalog::kUserAudioPlayer;

namespace {

constexpr char kNoPlayerWarning[] = "Please select the audio player.";
constexpr char kUnstorablePlayer[] =
    "The path of this program contains characters that the settings file cannot store. Please choose another "
    "program.";
// Background of the read-only player field.
constexpr QRgb kPlayerFieldColour = 0xF3F3F3;

// Radio buttons with the same parent exclude each other, so checking one unchecks the others;
// FormCreate relies on this.
QRadioButton* AddRadioButton(QWidget* box, const char* object, const QString& caption, int x, int y) {
  auto* button = new QRadioButton(caption, box);
  button->setObjectName(object);
  button->move(x, y);
  button->adjustSize();
  return button;
}

QPushButton* AddPushButton(QWidget* dialog, const char* object, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, dialog);
  button->setObjectName(object);
  button->setGeometry(place);
  // Push buttons in a QDialog are auto-default unless told otherwise; without this Enter could
  // press one of them.
  button->setAutoDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// Whether the settings file can keep the path as it is: Windows-1252 text
// without line breaks (a value is one line of the file).
bool IsStorablePlayerPath(const QString& path) {
  return ToAnsi(path).has_value() && !path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\n'));
}

}  // namespace

Tpreffrm::Tpreffrm(QWidget* main, std::string settingsFile) : QDialog(main), settings_file_(std::move(settingsFile)) {
  setObjectName("preffrm");
  setWindowTitle(QStringLiteral("Preferences"));
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(432, 183);

  // Positions of the controls inside count from the box's corner: the field at 41, 92 lies at 49,
  // 100 in the dialog.
  auto* box = new QGroupBox(QStringLiteral(" Audio Playback "), this);
  box->setObjectName("GroupBox1");
  box->setGeometry(8, 8, 416, 134);
  rbaudiodefault_ = AddRadioButton(box, "rbaudiodefault", QStringLiteral("Use Default Player"), 24, 23);
  rbaudiointernal_ = AddRadioButton(box, "rbaudiointernal", QStringLiteral("Use Internal Player"), 24, 46);
  rbaudiouser_ = AddRadioButton(box, "rbaudiouser", QStringLiteral("Use my player:"), 24, 69);

  edplayer_ = AddEdit(box, "edplayer", {41, 92, 344, 23});
  edplayer_->setReadOnly(true);
  QPalette grey = edplayer_->palette();
  grey.setColor(QPalette::Base, QColor(kPlayerFieldColour));
  edplayer_->setPalette(grey);
  // Starts at 385, which is the field's left edge 41 plus its width 344, so the button touches the
  // field.
  QToolButton* btnbrowse =
      AddPictureButton(box, "btnbrowse", {385, 91, 23, 25}, QStyle::SP_DirOpenIcon, QStringLiteral("Select Player"));
  connect(btnbrowse, &QToolButton::clicked, this, [this] { Guarded([this] { btnbrowseClick(); }); });

  QPushButton* btncancel = AddPushButton(this, "btncancel", QStringLiteral("Cancel"), {304, 148, 57, 25});
  connect(btncancel, &QPushButton::clicked, this, [this] { btncancelClick(); });
  QPushButton* btnok = AddPushButton(this, "btnok", QStringLiteral("OK"), {367, 148, 57, 25});
  connect(btnok, &QPushButton::clicked, this, [this] { Guarded([this] { btnokClick(); }); });

  // Comes last, because FormCreate fills the radio buttons and the field, and centring needs the
  // size fixed above.
  FormCreate(main);
}

void Tpreffrm::FormCreate(QWidget* main) {
  CentreOver(*this, main);
  edplayer_->clear();
  // The preset stays when there is no settings file or when it holds a type the switch does not
  // know.
  rbaudiointernal_->setChecked(true);
  if (platform::FileExists(settings_file_)) {
    switch (StoredPlayerType(settings_file_)) {
      case kDefaultAudioPlayer: rbaudiodefault_->setChecked(true); break;
      case kInternalAudioPlayer: rbaudiointernal_->setChecked(true); break;
      case kUserAudioPlayer: rbaudiouser_->setChecked(true); break;
      default: break;
    }
    // Filled whatever the type is: btnokClick stores the field's text with each choice, so a path
    // left out here would be lost on the next OK.
    edplayer_->setText(ToQt(StoredUserPlayer(settings_file_)));
  }
  // "Use my player:" without a path is a state btnokClick refuses, so the dialog does not open in
  // it.
  if (rbaudiouser_->isChecked() && edplayer_->text().isEmpty()) rbaudiointernal_->setChecked(true);
}

void Tpreffrm::btnbrowseClick() {
  const std::optional<QString> chosen =
      Modals().ChooseFileToOpen(this, {QStringLiteral("Select Audio Player..."), QStringLiteral("All Files (*)")});
  if (!chosen) return;
  // Checked while choosing, because the lossy conversion in btnokClick would otherwise store a
  // different path without a word.
  if (!IsStorablePlayerPath(*chosen)) {
    ShowWarning(kUnstorablePlayer);
    return;
  }
  edplayer_->setText(*chosen);
}

// Falls back to the internal player when neither other button is checked, as FormCreate does.
int Tpreffrm::ChosenPlayerType() const {
  if (rbaudiodefault_->isChecked()) return kDefaultAudioPlayer;
  if (rbaudiouser_->isChecked()) return kUserAudioPlayer;
  return kInternalAudioPlayer;
}

void Tpreffrm::btnokClick() {
  if (rbaudiouser_->isChecked() && edplayer_->text().isEmpty()) {
    ShowWarning(kNoPlayerWarning);
    // Leaving without accept() keeps the dialog open, so the user can browse for a player or pick
    // another option.
    return;
  }
  // The field holds only paths btnbrowseClick let through or the file held.
  StorePlayerChoice(settings_file_, ChosenPlayerType(), ToAnsiLossy(edplayer_->text()));
  accept();
}

void Tpreffrm::btncancelClick() { reject(); }

}  // namespace app
