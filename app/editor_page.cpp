// The entry editor page: its controls, their input rules and the attached-file
// buttons.
#include <QBoxLayout>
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
  // The combo box is made the parent, so the filter lives as long as its box and nobody else has
  // to keep or delete it.
  FocusLeaveFilter(QComboBox* combo, std::function<void()> action) : QObject(combo), action_(std::move(action)) {
    combo->installEventFilter(this);
  }
  // Watches without consuming: the box still gets every event, including the FocusOut that runs
  // the action.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      // An event of type FocusOut is a QFocusEvent, which makes this cast valid. PopupFocusReason
      // comes with the opening of a drop-down list, ActiveWindowFocusReason with a switch to
      // another window; in both cases the user has not finished with the box.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) action_();
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

// Makes an editable box whose list changes only through code. The order matters: completer and
// validator belong to the box's line edit, which exists only once setEditable(true) has run.
// NoInsert keeps Enter from adding the typed text to the list, and the validator is a child of the
// box and goes with it.
QComboBox* AddCombo(QWidget* page, const char* object) {
  auto* combo = new QComboBox(page);
  combo->setObjectName(object);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);  // values stay as typed
  combo->setValidator(new CatalogTextValidator(combo));
  return combo;
}

// The size is given twice because a layout overrides the rectangle passed at creation; the fixed
// size is what holds in the file row.
QToolButton* AddFileButton(QWidget* page, const char* object, QStyle::StandardPixmap picture, const QString& hint) {
  QToolButton* button = AddPictureButton(page, object, QRect(0, 0, 23, 25), picture, hint);
  button->setFixedSize(23, 25);
  return button;
}

// Space between a field and the label of the next one.
constexpr int kFieldGap = 11;
// Space between the list and the fields.
constexpr int kColumnGap = 23;

}  // namespace

// Creates the page's controls, which become children of `page`, and keeps the ones used later in
// members. ClearSheet, ShowEntry and EnteredEntry use those members without checking them, so this
// must run before any of them.
void TForm1::BuildEditorPage(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 12);
  outer->setSpacing(8);
  lblcatalogname_ = AddLabel(page, "lblcatalogname", QString());
  lblcatalogname_->setFont(HeadingFont());
  outer->addWidget(lblcatalogname_);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(0);
  // The stretch of 1 gives the columns all the height the catalog's name leaves over.
  outer->addLayout(columns, 1);

  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  // The list and the fields share the width 3 to 2 once the gap is taken off: of 1023 pixels, 23
  // are the gap, 600 go to the list and 400 to the fields, as long as the minimum widths allow it.
  columns->addLayout(left, 3);
  columns->addSpacing(kColumnGap);
  left->addWidget(AddLabel(page, "Label1", QStringLiteral("Catalog Entries:")));
  BuildEntryList(page, left);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  columns->addLayout(right, 2);

  edtitle_ = AddEdit(page, "edtitle");
  edtitle_->setValidator(new CatalogTextValidator(edtitle_));
  // The fields' column keeps room for a readable title.
  edtitle_->setMinimumWidth(300);
  AddLabelled(right, AddLabel(page, "Label2", QStringLiteral("Title (required):")), edtitle_);
  right->addSpacing(kFieldGap);
  cbauthor_ = AddCombo(page, "cbauthor");
  AddLabelled(right, AddLabel(page, "edauthor", QStringLiteral("Author / Artist:")), cbauthor_);
  right->addSpacing(kFieldGap);
  cbtopic_ = AddCombo(page, "cbtopic");
  AddLabelled(right, AddLabel(page, "edtopic", QStringLiteral("Album / Publisher:")), cbtopic_);
  right->addSpacing(kFieldGap);
  cbgenre_ = AddCombo(page, "cbgenre");
  AddLabelled(right, AddLabel(page, "label100", QStringLiteral("Genre:")), cbgenre_);
  right->addSpacing(kFieldGap);
  edyear_ = AddEdit(page, "edyear");
  // The validator only limits what can be typed; YearValue turns the text into a number when the
  // entry is gathered.
  edyear_->setValidator(new DigitsValidator(edyear_));
  // Four digits and a little room, however wide the window.
  edyear_->setFixedWidth(62);
  AddLabelled(right, AddLabel(page, "Label6", QStringLiteral("Year:")), edyear_);
  // Without an alignment the layout would centre a field of fixed width in the wider column. The
  // call looks the field up in the layout, so it has to follow AddLabelled.
  right->setAlignment(edyear_, Qt::AlignLeft);
  right->addSpacing(kFieldGap);
  edtags_ = AddEdit(page, "edtags");
  edtags_->setValidator(new CatalogTextValidator(edtags_));
  AddLabelled(right, AddLabel(page, "Label7", QStringLiteral("Tags:")), edtags_);
  right->addSpacing(kFieldGap + 2);

  edfile_ = AddEdit(page, "edfile");
  // Read-only to the user, not to the code: paths come in through btnbrowseClick, which checks
  // them, and through ShowEntry, which takes them from a stored entry. This is what lets other
  // code convert the text to Windows-1252 without checking it again.
  edfile_->setReadOnly(true);
  // Works on a copy of the field's palette, so that only the background changes and the other
  // colours stay as they were.
  QPalette grey = edfile_->palette();
  grey.setColor(QPalette::Base, QColor(kFileFieldColour));
  edfile_->setPalette(grey);
  QToolButton* btnbrowse =
      AddFileButton(page, "btnbrowse", QStyle::SP_DirOpenIcon, QStringLiteral("Select the file to attach"));
  // The click's work runs inside Guarded because an exception must not travel out of a slot into
  // Qt's event loop. The handler of btnclear merely empties a field and is connected directly.
  connect(btnbrowse, &QToolButton::clicked, this, [this] { Guarded([this] { btnbrowseClick(); }); });
  QToolButton* btnclear =
      AddFileButton(page, "btnclear", QStyle::SP_DialogDiscardButton,
                    QStringLiteral("Remove the file (the file will NOT be deleted from your harddisk!)"));
  connect(btnclear, &QToolButton::clicked, this, [this] { btnclearClick(); });
  QToolButton* btnshowfile = AddFileButton(page, "btnshowfile", QStyle::SP_FileDialogContentsView,
                                           QStringLiteral("Show the attached file"));
  connect(btnshowfile, &QToolButton::clicked, this, [this] { Guarded([this] { btnshowfileClick(); }); });
  auto* fileRow = new QHBoxLayout;
  fileRow->setSpacing(0);
  fileRow->addWidget(edfile_, 1);
  fileRow->addWidget(btnbrowse);
  fileRow->addWidget(btnclear);
  fileRow->addWidget(btnshowfile);
  right->addWidget(AddLabel(page, "Label8", QStringLiteral("File Location:")));
  right->addSpacing(3);
  right->addLayout(fileRow);
  right->addSpacing(28);

  QToolButton* btnclearfields = AddSizedButton(page, "btnclearfields", 85, 25, QStringLiteral("Clear Fields"),
                                               QStringLiteral("Clear the input fields"));
  QToolButton* btnaddnew = AddSizedButton(page, "btnaddnew", 85, 25, QStringLiteral("Add New"),
                                          QStringLiteral("Add the entered data as a new catalog entry"));
  QToolButton* btnupdate =
      AddSizedButton(page, "btnupdate", 85, 25, QStringLiteral("Update"),
                     QStringLiteral("Update the currently selected catalog entry with the modified data"));
  QToolButton* btndelete =
      AddSizedButton(page, "btndelete", 85, 25, QStringLiteral("Delete"),
                     QStringLiteral("Remove the currently selected catalog entry from the catalog"));
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(6);
  buttonRow->addWidget(btnclearfields);
  buttonRow->addWidget(btnaddnew);
  buttonRow->addWidget(btnupdate);
  // Takes up the spare width and so pushes Delete to the far end of the row, away from Update; the
  // fixed space after it keeps them apart even when the column is narrow.
  buttonRow->addStretch(1);
  buttonRow->addSpacing(16);
  buttonRow->addWidget(btndelete);
  right->addLayout(buttonRow);
  // Below the buttons, the cover of the entry in the fields takes the room
  // the window gives the column. It follows the file field: choosing an
  // entry, browsing, removing the file and clearing the fields all set it.
  cover_ = new CoverView(page);
  cover_->setObjectName("imgcover");
  // An explicit minimum takes precedence over the view's own minimumSizeHint, so the cover keeps
  // at least 86 units of height instead of 64.
  cover_->setMinimumHeight(86);
  right->addSpacing(12);
  // The only item in this column with a stretch factor, so extra height goes to the picture and
  // the fields stay together at the top.
  right->addWidget(cover_, 1);
  // textChanged is emitted only when the text really differs. Going from one entry to another with
  // the same attached file therefore keeps the picture without loading it again, and an emptied
  // field brings the placeholder.
  connect(edfile_, &QLineEdit::textChanged, cover_, &CoverView::ShowCoverOf);
  connect(btnclearfields, &QToolButton::clicked, this, [this] { Guarded([this] { btnclearfieldsClick(); }); });
  // Add, Update and Delete go through RunOnCatalog, as the list's selection handler does; Clear
  // Fields changes no entry and uses Guarded.
  connect(btnaddnew, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { btnaddnewClick(); }); });
  connect(btnupdate, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { btnupdateClick(); }); });
  connect(btndelete, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { btndeleteClick(); }); });

  // Enter moves along the fields in a ring.
  KeyFilter::Install(edtitle_, [this] { cbauthor_->setFocus(Qt::TabFocusReason); });
  // The ring is title, author, topic, genre, year, tags and back to title; the file field and the
  // buttons are not in it. Moving on with TabFocusReason also counts as leaving a box for
  // FocusLeaveFilter, so Enter in a combo box runs cbOnExit just as the Tab key does.
  KeyFilter::Install(cbauthor_, [this] { cbtopic_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(cbtopic_, [this] { cbgenre_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(cbgenre_, [this] { edyear_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(edyear_, [this] { edtags_->setFocus(Qt::TabFocusReason); });
  KeyFilter::Install(edtags_, [this] { edtitle_->setFocus(Qt::TabFocusReason); });


  for (QComboBox* combo : {cbauthor_, cbtopic_, cbgenre_}) {
    // No pointer is kept because the box owns its filter. `combo` is captured by value, since the
    // loop variable is gone by the time the action runs.
    new FocusLeaveFilter(combo, [this, combo] { Guarded([this, combo] { cbOnExit(*combo); }); });
  }
}

// Empties the fields and the history, but leaves SelectedRecNo and the selected line to the
// caller. What is in the history is lost here, so btnclearfieldsClick calls SaveCombos first, and
// both it and btndeleteClick call LoadCombos afterwards to fill the boxes again.
void TForm1::ClearSheet() {
  // Clearing the boxes empties the history lists with them.
  core_.History().Clear();
  edtitle_->clear();
  edyear_->clear();
  edtags_->clear();
  // Through textChanged this also takes the cover down.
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
  // EnteredEntry converts the path with ToAnsiLossy, which would change a character that
  // Windows-1252 lacks, and the entry would then point to another file name. Such a path is
  // refused here and the field keeps its earlier text.
  if (!SurvivesCatalog(*chosen)) {
    ShowWarning(kUnstorablePath);
    return;
  }
  edfile_->setText(*chosen);
}

// Touches the field alone. The stored entry keeps its file until btnupdateClick writes the fields
// back.
void TForm1::btnclearClick() { edfile_->clear(); }

void TForm1::btnshowfileClick() {
  // The field holds only paths the catalog can store (see btnbrowseClick and
  // the stored entries), all of them Windows-1252.
  if (!edfile_->text().isEmpty()) ShowFile(ToAnsiLossy(edfile_->text()));
}

}  // namespace app
