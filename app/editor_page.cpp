// The entry editor page: its controls, their input rules and the attached-file
// buttons.
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "app/app_style.h"
#include "app/cover_view.h"
#include "app/key_filter.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/modal_services.h"
#include "app/page_controls.h"
#include "app/speed_buttons.h"
#include "app/text_edge.h"
#include "app/title_list_model.h"

namespace app {

namespace {

constexpr char kUnstorablePath[] =
    "The path of this file contains characters that a catalog cannot store. Please choose another file.";
// Background of the read-only file field.
constexpr QRgb kFileFieldColour = 0xF2F2F2;

// Runs an action when the focus leaves a combo box for another control of the
// same window (not for its own drop-down list or another window).
class FocusLeaveFilter : public QObject {
 public:
  FocusLeaveFilter(QComboBox* combo, std::function<void()> action) : QObject(combo), action_(std::move(action)) {
    combo->installEventFilter(this);
  }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) action_();
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

QComboBox* AddCombo(QWidget* page, const char* object, const QRect& place) {
  auto* combo = new QComboBox(page);
  combo->setObjectName(object);
  combo->setGeometry(place);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);  // values stay as typed
  combo->setValidator(new CatalogTextValidator(combo));
  return combo;
}

}  // namespace

void TForm1::BuildEditorPage(QWidget* page) {
  lblcatalogname_ = AddLabel(page, "lblcatalogname", QString(), 16, 16);
  lblcatalogname_->setFont(HeadingFont());
  lblcatalogname_->setFixedWidth(290);

  AddLabel(page, "Label1", QStringLiteral("Catalog Entries:"), 16, 40);
  lvrecords_ = AddLineList(page, "lvrecords", {16, 61, 290, 401});
  titles_ = new TitleListModel(lvrecords_);
  lvrecords_->setModel(titles_);
  lvrecords_->header()->resizeSection(0, 265);
  connect(lvrecords_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RunOnCatalog([this] { lvrecordsSelectItem(); }); });

  AddLabel(page, "Label2", QStringLiteral("Title (required):"), 329, 40);
  edtitle_ = AddEdit(page, "edtitle", {329, 59, 389, 23});
  edtitle_->setValidator(new CatalogTextValidator(edtitle_));
  AddLabel(page, "edauthor", QStringLiteral("Author / Artist:"), 329, 94);
  cbauthor_ = AddCombo(page, "cbauthor", {329, 113, 389, 23});
  AddLabel(page, "edtopic", QStringLiteral("Album / Publisher:"), 329, 148);
  cbtopic_ = AddCombo(page, "cbtopic", {329, 167, 389, 23});
  AddLabel(page, "label100", QStringLiteral("Genre:"), 329, 202);
  cbgenre_ = AddCombo(page, "cbgenre", {329, 221, 389, 23});
  AddLabel(page, "Label6", QStringLiteral("Year:"), 329, 256);
  edyear_ = AddEdit(page, "edyear", {329, 275, 62, 23});
  edyear_->setValidator(new DigitsValidator(edyear_));
  AddLabel(page, "Label7", QStringLiteral("Tags:"), 329, 310);
  edtags_ = AddEdit(page, "edtags", {329, 329, 389, 23});
  edtags_->setValidator(new CatalogTextValidator(edtags_));
  AddLabel(page, "Label8", QStringLiteral("File Location:"), 329, 366);
  edfile_ = AddEdit(page, "edfile", {329, 385, 323, 23});
  edfile_->setReadOnly(true);
  QPalette grey = edfile_->palette();
  grey.setColor(QPalette::Base, QColor(kFileFieldColour));
  edfile_->setPalette(grey);

  QToolButton* btnbrowse = AddPictureButton(page, "btnbrowse", {651, 384, 23, 25}, QStyle::SP_DirOpenIcon,
                                            QStringLiteral("Select the file to attach"));
  connect(btnbrowse, &QToolButton::clicked, this, [this] { Guarded([this] { btnbrowseClick(); }); });
  QToolButton* btnclear =
      AddPictureButton(page, "btnclear", {673, 384, 23, 25}, QStyle::SP_DialogDiscardButton,
                       QStringLiteral("Remove the file (the file will NOT be deleted from your harddisk!)"));
  connect(btnclear, &QToolButton::clicked, this, [this] { btnclearClick(); });
  QToolButton* btnshowfile = AddPictureButton(page, "btnshowfile", {695, 384, 23, 25},
                                              QStyle::SP_FileDialogContentsView,
                                              QStringLiteral("Show the attached file"));
  connect(btnshowfile, &QToolButton::clicked, this, [this] { Guarded([this] { btnshowfileClick(); }); });

  QToolButton* btnclearfields = AddSpeedButton(page, "btnclearfields", {329, 437, 85, 25},
                                               QStringLiteral("Clear Fields"), QStringLiteral("Clear the input fields"));
  QToolButton* btnaddnew = AddSpeedButton(page, "btnaddnew", {420, 437, 85, 25}, QStringLiteral("Add New"),
                                          QStringLiteral("Add the entered data as a new catalog entry"));
  QToolButton* btnupdate =
      AddSpeedButton(page, "btnupdate", {511, 437, 85, 25}, QStringLiteral("Update"),
                     QStringLiteral("Update the currently selected catalog entry with the modified data"));
  QToolButton* btndelete =
      AddSpeedButton(page, "btndelete", {633, 437, 85, 25}, QStringLiteral("Delete"),
                     QStringLiteral("Remove the currently selected catalog entry from the catalog"));
  connect(btnclearfields, &QToolButton::clicked, this, [this] { Guarded([this] { btnclearfieldsClick(); }); });
  connect(btnaddnew, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { btnaddnewClick(); }); });
  connect(btnupdate, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { btnupdateClick(); }); });
  connect(btndelete, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { btndeleteClick(); }); });

  // Enter moves along the fields in a ring.
  KeyFilter::Install(edtitle_, [this] { cbauthor_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(cbauthor_, [this] { cbtopic_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(cbtopic_, [this] { cbgenre_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(cbgenre_, [this] { edyear_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(edyear_, [this] { edtags_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(edtags_, [this] { edtitle_->setFocus(Qt::TabFocusReason); });

  // The cover of the entry in the fields follows the file field: choosing an
  // entry, browsing, removing the file and clearing the fields all set it.
  cover_ = new CoverView(page);
  cover_->setObjectName("imgcover");
  cover_->setGeometry(329, 470, 389, 86);
  connect(edfile_, &QLineEdit::textChanged, cover_, &CoverView::ShowCoverOf);

  for (QComboBox* combo : {cbauthor_, cbtopic_, cbgenre_}) {
    new FocusLeaveFilter(combo, [this, combo] { Guarded([this, combo] { cbOnExit(*combo); }); });
  }
}

void TForm1::ClearSheet() {
  // Clearing the boxes empties the history lists with them.
  core_.History().Clear();
  edtitle_->clear();
  edyear_->clear();
  edtags_->clear();
  edfile_->clear();
  for (QComboBox* combo : {cbauthor_, cbtopic_, cbgenre_}) {
    combo->clear();
    combo->clearEditText();
  }
}

void TForm1::btnbrowseClick() {
  const std::optional<QString> chosen =
      Modals().ChooseFileToOpen(this, {QStringLiteral("Select File..."), QStringLiteral("All Files (*)")});
  if (!chosen) return;
  if (!SurvivesCatalog(*chosen)) {
    ShowWarning(kUnstorablePath);
    return;
  }
  edfile_->setText(*chosen);
}

void TForm1::btnclearClick() { edfile_->clear(); }

void TForm1::btnshowfileClick() {
  // The field holds only paths the catalog can store (see btnbrowseClick and
  // the stored entries), all of them Windows-1252.
  if (!edfile_->text().isEmpty()) ShowFile(ToAnsiLossy(edfile_->text()));
}

}  // namespace app
