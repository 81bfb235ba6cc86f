// The main window after a failed action on the open catalog: the catalog is
// opened afresh and the editor shows what the file holds, or the catalog was
// closed; then the error is shown.
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeView>

#include "app/main_window.h"
#include "app/messages.h"
#include "app/scan_repaints.h"
#include "app/entry_list_model.h"

namespace app {

namespace {

constexpr char kCatalogClosed[] = "The catalog was closed.";

}  // namespace

void TForm1::RunOnCatalog(const std::function<void()>& action) {
  const catalog::Outcome outcome = catalog::Attempt(action);
  if (outcome) return;
  const int32_t record = SelectedListRecord();
  ScanRepaints repaints;
  catalog::Recovered recovered = core_.Recover(ShownValues(), [&] { repaints.BetweenBlocks(); });
  const bool closed = recovered.how == catalog::Recovery::kClosed;
  ShowRecovered(std::move(recovered), record);
  ShowFailure(*outcome.failure, closed ? kCatalogClosed : "");
}

void TForm1::ShowRecovered(catalog::Recovered recovered, int32_t record) {
  switch (recovered.how) {
    case catalog::Recovery::kClosed:
      ShowCatalogClosed();
      return;
    case catalog::Recovery::kReopened:
      entries_->SetColumns(std::move(recovered.columns));
      break;
    case catalog::Recovery::kNone:
      return;
  }
  UpdateStatusbar();
  ReselectRecord(record);
}

void TForm1::ShowCatalogClosed() {
  Restart();
  mnunew_->setEnabled(true);
  mnuopen_->setEnabled(true);
}

}  // namespace app
