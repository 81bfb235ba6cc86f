// The main window after a failed action on the open catalog: the error is
// shown, the catalog's table is opened afresh and the editor shows what the
// file holds; a file that can no longer be opened closes the catalog.
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeView>

#include "app/engine_failures.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "platform/db/db_types.h"
#include "support/errors.h"

namespace app {

namespace {

constexpr char kCatalogClosed[] = "The catalog was closed.";

}  // namespace

void TForm1::RunOnCatalog(const std::function<void()>& action) {
  support::AutoReportOff held_back;
  std::exception_ptr failure;
  try {
    action();
    CheckEngine();
    return;
  } catch (...) {
    failure = std::current_exception();
  }
  // The code tells the cause of the dataset's own exceptions; reopening
  // starts new engine operations.
  const uint16_t code = support::ErrorCode();
  const bool usable = ReopenCatalog();
  ShowFailure(failure, code, usable ? "" : kCatalogClosed);
}

bool TForm1::ReopenCatalog() {
  if (!CurrentCatalog.IsOpen) return true;
  const int line = SelectedLine();
  try {
    // A record the engine refused is dropped, never posted later.
    if (dbf.Active() && db::IsEditState(dbf.State())) dbf.Cancel();
    dbf.Close();
    ReopenTable(false);
    CheckEngine();
    Reload();
    CurrentCatalog.EntryCount = dbf.RecCount();
    CheckEngine();
  } catch (...) {
    AbandonCatalog();
    return false;
  }
  UpdateStatusbar();
  // The line stays chosen (for a retry) without loading the entry over what
  // the user typed.
  if (line >= 0 && line < CurrentCatalog.EntryCount) {
    const QSignalBlocker quiet(lvrecords_->selectionModel());
    lvrecords_->selectionModel()->select(lvrecords_->model()->index(line, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  return true;
}

void TForm1::ReopenTable(bool exclusive) {
  const bool create = dbf.CreateIfNotFound;
  dbf.CreateIfNotFound = false;
  const auto restore = qScopeGuard([&] { dbf.CreateIfNotFound = create; });
  dbf.SetExclusive(exclusive);
  if (!dbf.Active()) dbf.Open();
}

void TForm1::AbandonCatalog() {
  try {
    dbf.Close();
  } catch (...) {
  }
  try {
    SaveCombos();
  } catch (...) {
    // The lists' files may lie in the same unreachable folder.
  }
  Restart();
  mnunew_->setEnabled(true);
  mnuopen_->setEnabled(true);
}

}  // namespace app
