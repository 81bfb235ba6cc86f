// Catalog -> Statistics: the open catalog is counted in one scan of its
// table and shown as bar charts.
#include <QGuiApplication>
#include <QScopeGuard>

#include "app/main_window.h"
#include "app/modal_services.h"
#include "app/scan_repaints.h"
#include "app/statistics_dialog.h"
#include "app/text_edge.h"
#include "catalog/statistics.h"

namespace app {

void TForm1::mnustatisticsClick() {
  if (!CurrentCatalog.IsOpen) return;
  catalog::CatalogStatistics statistics;
  {
    // A large catalog takes a moment to count; the window keeps painting.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    ScanRepaints repaints;
    dataset::TVxDbf& table = core_.Table();
    const int32_t stood = table.RecNo();
    statistics = catalog::ReadCatalogStatistics(table, [&] { repaints.BetweenBlocks(); });
    // The editor's entry stays the table's current record.
    if (stood >= 1 && stood <= table.RecCount()) table.Go(stood);
  }
  StatisticsDialog dialog(this, ToQt(CurrentCatalog.Name), statistics);
  Modals().ShowModal(dialog);
}

}  // namespace app
