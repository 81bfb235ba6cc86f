// The main window after a failed action on the open catalog: the catalog is
// opened afresh and the editor shows what the file holds, or the catalog was
// closed; then the error is shown.
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeView>

#include "app/main_window.h"
#include "app/messages.h"
#include "app/scan_repaints.h"
#include "app/title_list_model.h"

namespace app {

namespace {

constexpr char kCatalogClosed[] = "The catalog was closed.";

}  // namespace

void TForm1::RunOnCatalog(const std::function<void()>& action) {
  const catalog::Outcome outcome = catalog::Attempt(action);
  if (outcome) return;
  const int line = SelectedLine();
  ScanRepaints repaints;
  catalog::Recovered recovered = core_.Recover(ShownValues(), [&] { repaints.BetweenBlocks(); });
  const bool closed = recovered.how == catalog::Recovery::kClosed;
  ShowRecovered(std::move(recovered), line);
  ShowFailure(*outcome.failure, closed ? kCatalogClosed : "");
}

void TForm1::ShowRecovered(catalog::Recovered recovered, int line) {
  switch (recovered.how) {
    case catalog::Recovery::kClosed:
      ShowCatalogClosed();
      return;
    case catalog::Recovery::kReopened:
      titles_->SetRows(std::move(recovered.rows));
      break;
    case catalog::Recovery::kNone:
      return;
  }
  UpdateStatusbar();
  if (line >= 0 && line < CurrentCatalog.EntryCount) {
    const QSignalBlocker quiet(lvrecords_->selectionModel());
    lvrecords_->selectionModel()->select(lvrecords_->model()->index(line, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

void TForm1::ShowCatalogClosed() {
  Restart();
  mnunew_->setEnabled(true);
  mnuopen_->setEnabled(true);
}

}  // namespace app
