// Search in all catalogs: the search page's keyword and boxes, searched in
// every catalog of the folder; the results name their catalog, and "GoTo
// Selected Entry" opens that catalog (leaving the open one as Open Catalog
// does) with the entry chosen.
#include <QTreeView>

#include "app/all_results_model.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/scan_repaints.h"
#include "catalog/search_all.h"

namespace app {

namespace {

constexpr char kEntryMoved[] =
    "The entry is no longer where the search found it: the catalog was changed since. Please search again.";

// Names the catalogs that could not be searched, with the advice of the first
// failure that has one.
std::string UnsearchedText(const std::vector<catalog::UnsearchedCatalog>& unsearched) {
  std::string names;
  std::string advice;
  for (const catalog::UnsearchedCatalog& c : unsearched) {
    names += (names.empty() ? "" : ", ") + c.catalog;
    if (advice.empty()) advice = c.failure.advice;
  }
  const char* lead = unsearched.size() == 1 ? "This catalog could not be searched: " : "These catalogs could not be searched: ";
  return FailureBoxText(lead + names + ".", advice);
}

}  // namespace

void TForm1::mnuSearchAllClick() {
  SetSearchMode(true);
  EnterSearchPage();
}

std::string TForm1::SearchAllCatalogs(const std::string& key) {
  ScanRepaints repaints;
  catalog::AllCatalogsResults found =
      catalog::SearchAllCatalogs(core_.Folder(), key, TickedFields(), [&] { repaints.BetweenBlocks(); });
  const std::string warning = found.unsearched.empty() ? std::string() : UnsearchedText(found.unsearched);
  all_results_->SetResults(std::move(found));
  return warning;
}

void TForm1::GoToEntryFoundInAllCatalogs(int line) {
  const std::string name = all_results_->Catalog(line);
  const int32_t record = all_results_->Record(line);
  const std::string title(all_results_->Title(line));
  if (!CatalogStillThere(name)) return;
  SwitchToCatalog(name);
  // The catalog may have changed since the search: the entry is chosen only
  // when it is still the record the search found.
  const catalog::Result<catalog::Entry> stored =
      record <= CurrentCatalog.EntryCount ? core_.Read(record) : catalog::Result<catalog::Entry>{};
  if (record > CurrentCatalog.EntryCount || !stored || stored.value.title != title) {
    ShowWarning(kEntryMoved);
    return;
  }
  SelectEntry(record);
  ReselectRecord(record);
}

}  // namespace app
