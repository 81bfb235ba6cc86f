// The entry editor's work on the open catalog: reading the entry list,
// loading an entry into the fields and the four buttons.
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeView>

#include "app/main_window.h"
#include "app/messages.h"
#include "app/scan_repaints.h"
#include "app/text_edge.h"
#include "app/entry_list_model.h"

namespace app {

namespace {

constexpr char kTitleRequired[] = "The title field is required.";
constexpr char kNothingToUpdate[] = "No entry selected toupdate!";
constexpr char kNothingToDelete[] = "Please select the entry to delete!";
constexpr char kConfirmDelete[] = "Are you sure you want to delete the selected entry?";

// The year as typed: a whole number, 0 when empty or out of range.
int32_t YearValue(const QString& text) {
  // toInt clears `ok` both for empty text and for a number too large for an int: "1999" gives
  // 1999, while "" and "99999999999" give 0. ShowEntry later shows such a year as "0".
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// The line is a position in the list as now sorted and filtered, not a record number;
// entries_->Record turns one into the other. -1 means that nothing is selected.
int TForm1::SelectedLine() const {
  const QModelIndexList rows = lvrecords_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TForm1::UnselectLine() { lvrecords_->selectionModel()->clearSelection(); }

void TForm1::Reload() {
  // A large catalog takes a moment to read.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every way out, including the exceptions thrown by ThrowIfFailed.
  const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  ScanRepaints repaints;
  catalog::Result<catalog::ListColumns> columns = core_.ListData([&] { repaints.BetweenBlocks(); });
  catalog::ThrowIfFailed(columns);
  // Taken before SetColumns replaces the data, because the selected line can be translated to its
  // record only while the old list is in place. A failed read has thrown by now and leaves the old
  // list untouched.
  const int32_t chosen = SelectedListRecord();
  entries_->SetColumns(std::move(columns.value));
  ReselectRecord(chosen);
}

void TForm1::lvrecordsSelectItem() {
  const int line = SelectedLine();
  // A cleared selection arrives here too. Returning keeps the fields as they are, which
  // btnaddnewClick relies on: it unselects the line first and reads the typed values afterwards.
  if (line < 0) return;
  SelectEntry(entries_->Record(line));
}

void TForm1::SelectEntry(int32_t recno) {
  const catalog::Result<catalog::Entry> entry = core_.Select(recno);
  catalog::ThrowIfFailed(entry);
  ShowEntry(entry.value);
}

void TForm1::ShowEntry(const catalog::Entry& entry) {
  edtitle_->setText(ToQt(entry.title));
  cbauthor_->setEditText(ToQt(entry.author));
  cbtopic_->setEditText(ToQt(entry.publisher));
  cbgenre_->setEditText(ToQt(entry.genre));
  edtags_->setText(ToQt(entry.tags));
  edfile_->setText(ToQt(entry.file));
  edyear_->setText(QString::number(entry.year));
}

catalog::Entry TForm1::EnteredEntry() const {
  // The values are matched by position: title, author, publisher, genre, year, tags, file. All but
  // the year are strings, so two swapped ones would still compile and be stored in the wrong
  // place.
  return {ToAnsiLossy(edtitle_->text()),         ToAnsiLossy(cbauthor_->currentText()),
          ToAnsiLossy(cbtopic_->currentText()),  ToAnsiLossy(cbgenre_->currentText()),
          YearValue(edyear_->text()),            ToAnsiLossy(edtags_->text()),
          ToAnsiLossy(edfile_->text())};
}

void TForm1::btnclearfieldsClick() {
  // Must come before ClearSheet, which empties the history and the boxes.
  SaveCombos();
  ClearSheet();
  LoadCombos();
  UnselectLine();
  SelectedRecNo = -1;
  edtitle_->setFocus();
}

void TForm1::btnaddnewClick() {
  UnselectLine();
  SelectedRecNo = -1;
  if (edtitle_->text().isEmpty()) {
    ShowWarning(kTitleRequired);
    return;
  }
  // A failure throws here, before the history, the count or the list is touched, and the typed
  // values stay in the fields.
  catalog::ThrowIfFailed(core_.Add(EnteredEntry()));
  SaveCombos();
  // Comes before ListEntryAdded, which compares CurrentCatalog.EntryCount with the list.
  catalog::ThrowIfFailed(core_.Recount());
  ListEntryAdded();
  UpdateStatusbar();
}

void TForm1::btnupdateClick() {
  if (SelectedRecNo == -1) {
    ShowWarning(kNothingToUpdate);
    return;
  }
  if (edtitle_->text().isEmpty()) {
    ShowWarning(kTitleRequired);
    return;
  }
  const catalog::Result<bool> retitled = core_.Update(SelectedRecNo, EnteredEntry());
  catalog::ThrowIfFailed(retitled);
  SaveCombos();
  // Every column is shown, so the line follows any change, and the entry
  // stays chosen where its line moves to.
  ListEntryChanged(SelectedRecNo);
}

void TForm1::btndeleteClick() {
  if (SelectedLine() < 0) {
    ShowWarning(kNothingToDelete);
    return;
  }
  if (!AskYesNo(kConfirmDelete)) return;
  // Kept in a local because SelectedRecNo is reset to -1 before ListEntryDeleted needs the number.
  const int32_t deleted = SelectedRecNo;
  catalog::ThrowIfFailed(core_.Delete(deleted));
  ClearSheet();
  LoadCombos();
  SelectedRecNo = -1;
  // With no line selected, a Reload started by ListEntryDeleted finds no record to select again.
  UnselectLine();
  catalog::ThrowIfFailed(core_.Recount());
  ListEntryDeleted(deleted);
  UpdateStatusbar();
}

}  // namespace app
