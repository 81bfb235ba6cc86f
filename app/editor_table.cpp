// The entry editor's work on the catalog table: the title list, loading an
// entry into the fields and the four buttons.
#include <QComboBox>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTreeView>

#include "app/engine_failures.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/scan_repaints.h"
#include "app/text_edge.h"
#include "app/title_list_model.h"
#include "dataset/record_scan.h"
#include "support/errors.h"
#include "support/text.h"
#include "app/catalog_fields.h"

namespace app {

namespace {

constexpr char kTitleRequired[] = "The title field is required.";
constexpr char kNothingToUpdate[] = "No entry selected toupdate!";
constexpr char kNothingToDelete[] = "Please select the entry to delete!";
constexpr char kConfirmDelete[] = "Are you sure you want to delete the selected entry?";

// The title of every entry in record order, as the list shows it: read a
// block of records at a time, each title turned into ANSI text in place.
CompactTexts ReadTitles(dataset::TVxDbf& table) {
  const engine::StoredPlace title = table.FieldPlace(catalog_fields::kTitle);
  ScanRepaints repaints;
  CompactTexts titles;
  titles.Reserve(static_cast<size_t>(std::max(0, table.RecCount())));
  table.ScanRecords([&](const engine::RecordBlock& block) {
    const engine::ByteMap& text_map = *block.text_map;
    for (size_t i = 0; i < block.count; ++i) {
      if (!block.Visible(i)) continue;
      support::AppendMapped(titles.Buffer(), dataset::StoredCharacters(title.In(block.Record(i)), text_map), text_map);
      titles.Close();
    }
    repaints.BetweenBlocks();
    return true;
  });
  titles.ShrinkToFit();
  return titles;
}

// The year as typed: a whole number, 0 when empty or out of range.
int32_t YearValue(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

std::string TForm1::StoredText(const char* field) { return support::TrimTrailing(dbf.GetFieldStr(field)); }

int TForm1::SelectedLine() const {
  const QModelIndexList rows = lvrecords_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TForm1::UnselectLine() { lvrecords_->selectionModel()->clearSelection(); }

void TForm1::Reload() {
  // A large catalog takes a moment to read.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  titles_->SetTitles(ReadTitles(dbf));
}

void TForm1::lvrecordsSelectItem() {
  const int line = SelectedLine();
  if (line < 0) return;
  dbf.Go(line + 1);
  ShowCurrentEntry();
}

void TForm1::ShowCurrentEntry() {
  edtitle_->setText(ToQt(StoredText(catalog_fields::kTitle)));
  cbauthor_->setEditText(ToQt(StoredText(catalog_fields::kAuthor)));
  cbtopic_->setEditText(ToQt(StoredText(catalog_fields::kPublisher)));
  cbgenre_->setEditText(ToQt(StoredText(catalog_fields::kGenre)));
  edtags_->setText(ToQt(StoredText(catalog_fields::kTags)));
  edfile_->setText(ToQt(StoredText(catalog_fields::kFile)));
  edyear_->setText(QString::number(dbf.GetFieldInt(catalog_fields::kYear)));
  SelectedRecNo = dbf.RecNo();
}

void TForm1::WriteFields() {
  dbf.SetFieldStr(catalog_fields::kTitle, ToAnsiLossy(edtitle_->text()));
  dbf.SetFieldStr(catalog_fields::kAuthor, ToAnsiLossy(cbauthor_->currentText()));
  dbf.SetFieldStr(catalog_fields::kPublisher, ToAnsiLossy(cbtopic_->currentText()));
  dbf.SetFieldInt(catalog_fields::kYear, YearValue(edyear_->text()));
  dbf.SetFieldStr(catalog_fields::kGenre, ToAnsiLossy(cbgenre_->currentText()));
  dbf.SetFieldStr(catalog_fields::kTags, ToAnsiLossy(edtags_->text()));
  dbf.SetFieldStr(catalog_fields::kFile, ToAnsiLossy(edfile_->text()));
}

void TForm1::btnclearfieldsClick() {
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
  dbf.ClearRecord();
  WriteFields();
  const bool locked = dbf.ALock();
  dbf.AppendRec();
  CheckEngine(locked ? "" : kInUseAdvice);
  dbf.UnLock();
  CheckEngine();
  SaveCombos();
  Reload();
  CurrentCatalog.EntryCount = dbf.RecCount();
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
  dbf.Go(SelectedRecNo);
  CheckEngine();
  const std::string stored_title = StoredText(catalog_fields::kTitle);
  const bool locked = dbf.RLock();
  WriteFields();
  dbf.ReplaceRec();
  CheckEngine(locked ? "" : kInUseAdvice);
  dbf.UnLock();
  CheckEngine();
  SaveCombos();
  if (stored_title != ToAnsiLossy(edtitle_->text())) Reload();
}

void TForm1::btndeleteClick() {
  if (SelectedLine() < 0) {
    ShowWarning(kNothingToDelete);
    return;
  }
  if (!AskYesNo(kConfirmDelete)) return;
  // The table is reopened for this program alone, which fails while another
  // program has it open.
  ReopenTable(true);
  CheckEngine(kInUseAdvice);
  dbf.Go(SelectedRecNo);
  CheckEngine();
  dbf.DeleteRec();
  CheckEngine();
  PackDeletedEntry();
  ReopenTable(false);
  CheckEngine();
  ClearSheet();
  LoadCombos();
  SelectedRecNo = -1;
  Reload();
  CurrentCatalog.EntryCount = dbf.RecCount();
  UpdateStatusbar();
}

void TForm1::PackDeletedEntry() {
  try {
    dbf.Pack();
    CheckEngine();
  } catch (...) {
    // An entry whose removal failed stays in the catalog unmarked. What is
    // shown is why the pack failed, whatever taking the mark back meets.
    try {
      dbf.Go(SelectedRecNo);
      if (support::ErrorCode() == 0) dbf.RecallRec();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace app
