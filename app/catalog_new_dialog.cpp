/*
 * Asks for a catalog name and stays open until the name passes the checks or the user gives up. OK
 * leads to btnokClick, which tests for an empty name, then runs IsUsableCatalogName, and only then
 * sets the confirmed flag and accepts. The typed text stays in the line edit, so the caller can
 * read NewCatalogConfirmed and CatalogName after the dialog has ended, as long as the object
 * lives.
 */
#include "app/catalog_new_dialog.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/key_filter.h"
#include "app/placement.h"
#include "app/messages.h"
#include "app/text_edge.h"

namespace app {

namespace {

constexpr char kEmptyNameWarning[] = "Please enter a name for your new catalog!";
constexpr char kUnusableNameWarning[] =
    "This name cannot be used for a catalog file. A catalog name must not be \".\" or \"..\" "
    "and must not contain \"/\", \"\\\", control characters or characters outside the Windows "
    "Western (1252) character set.";

}  // namespace

// Goes through whole code points, so a character made of two UTF-16 units is tested once. "A/B"
// fails in the loop at the slash. The empty name has no test of its own here; btnokClick turns it
// away beforehand with a separate message.
bool IsUsableCatalogName(const QString& name) {
  if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const char32_t c : name.toUcs4()) {
    // The range 0x80 to 0x9F means Unicode control characters here, not Windows-1252 bytes. The
    // euro sign is U+20AC, so it passes this line although its byte in that page is 0x80; ToAnsi
    // below settles whether a character can be spelled.
    if (c == U'/' || c == U'\\' || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  }
  return ToAnsi(name).has_value();
}

Tcatalognewfrm::Tcatalognewfrm(QWidget* main) : QDialog(main) {
  setObjectName("catalognewfrm");
  setWindowTitle(QStringLiteral("Create a New Catalog"));
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(292, 125);

  auto* heading = new QLabel(QStringLiteral("Name your Catalog:"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->move(16, 12);
  heading->adjustSize();
  auto* note = new QLabel(QStringLiteral("This name will be also used to save the catalog"), this);
  note->move(16, 31);
  note->adjustSize();

  catalogname_ = new QLineEdit(this);
  catalogname_->setObjectName("catalogname");
  catalogname_->setGeometry(16, 52, 260, 23);
  KeyFilter::Install(catalogname_, [this] { btnokClick(); }, QString::fromUtf16(kSwallowedNameCharacters));

  btncancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  btncancel_->setObjectName("btncancel");
  btncancel_->setGeometry(120, 88, 75, 25);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the name field
  // could then press Cancel, the first one made.
  btncancel_->setAutoDefault(false);
  connect(btncancel_, &QPushButton::clicked, this, [this] { btncancelClick(); });
  btnok_ = new QPushButton(QStringLiteral("OK"), this);
  btnok_->setObjectName("btnok");
  btnok_->setGeometry(201, 88, 75, 25);
  btnok_->setAutoDefault(false);
  connect(btnok_, &QPushButton::clicked, this, [this] { Guarded([this] { btnokClick(); }); });

  FormCreate(main);
}

// The flag starts as false and only btnokClick sets it, so leaving by Cancel or the close box
// reads as not confirmed.
void Tcatalognewfrm::FormCreate(QWidget* main) {
  CentreOver(*this, main);
  new_catalog_confirmed_ = false;
  catalogname_->clear();
}

QString Tcatalognewfrm::CatalogName() const { return catalogname_->text(); }

// Both warnings return without ending the dialog, so the typed name stays in the field to be
// corrected.
void Tcatalognewfrm::btnokClick() {
  if (catalogname_->text().isEmpty()) {
    ShowWarning(kEmptyNameWarning);
    return;
  }
  if (!IsUsableCatalogName(catalogname_->text())) {
    ShowWarning(kUnusableNameWarning);
    return;
  }
  new_catalog_confirmed_ = true;
  accept();
}

void Tcatalognewfrm::btncancelClick() { reject(); }

void Tcatalognewfrm::keyPressEvent(QKeyEvent* event) {
  // Escape does not close this dialog; only Cancel and the close box do.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace app
