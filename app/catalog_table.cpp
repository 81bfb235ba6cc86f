// The main window's work on the catalog table: the table component's fixed
// settings, creating, opening, leaving and closing a catalog, and shutdown.
#include <QCloseEvent>
#include <QLabel>

#include "app/catalog_new_dialog.h"
#include "app/catalog_open_dialog.h"
#include "app/engine_failures.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/modal_services.h"
#include "app/text_edge.h"
#include "app/title_list_model.h"
#include "platform/files.h"
#include "app/catalog_fields.h"

namespace app {

namespace {

constexpr char kCatalogExists[] = "A Catalog with this name exist already.";

}  // namespace

void TForm1::SetUpTable() {
  dbf.SetName("dbf");
  dbf.DbfFields() = catalog_fields::FieldList();
  // Every record is listed (deletes are packed at once); text is stored in
  // the OEM code page; the table is shared, created when missing, without
  // index files.
  dbf.SetHideDeletedRecs(false);
  dbf.SetTableLanguage(dataset::tlOem);
  dbf.SetReadOnly(false);
  dbf.CreateIndex = dataset::ciNotFound;
  dbf.SetExclusive(false);
  dbf.CreateIfNotFound = true;
  dbf.SetShowProgress(true);
  dbf.IndexList.clear();
}

void TForm1::LeaveCatalog() {
  if (!CurrentCatalog.IsOpen) return;
  try {
    dbf.Close();
    // A table whose header could not be written is left all the same.
    CheckEngine();
  } catch (...) {
    AbandonCatalog();
    throw;
  }
  try {
    SaveCombos();
  } catch (...) {
    // The catalog is left even when its lists could not be written.
    Restart();
    throw;
  }
}

void TForm1::OpenCatalog() {
  CurrentCatalog.IsOpen = true;
  try {
    dbf.SetDbfFileName(CatalogPath(".dbf"));
    dbf.Open();
  } catch (...) {
    // The table is open exactly while a catalog is: back to no catalog.
    dbf.Close();
    Restart();
    throw;
  }
  CurrentCatalog.EntryCount = dbf.RecordCount();
  UpdateStatusbar();
  ClearSheet();
  SelectedRecNo = -1;
  Reload();
  LoadCombos();
  lblcatalogname_->setText(ToQt(CurrentCatalog.Name));
  ShowPage(pagedb_);
}

void TForm1::CloseCatalog() {
  LeaveCatalog();
  CurrentCatalog.IsOpen = false;
  CurrentCatalog.Name.clear();
  CurrentCatalog.EntryCount = 0;
  UpdateStatusbar();
  ShowPage(pagestart_);
}

void TForm1::NewCatalog() {
  QString name;
  {
    Tcatalognewfrm dialog(this);
    Modals().ShowModal(dialog);
    if (!dialog.NewCatalogConfirmed()) return;
    name = dialog.CatalogName();
  }
  // The dialog lets only names through that Windows-1252 can spell.
  const std::string text = ToAnsiLossy(name);
  if (platform::FileExists(catalogs_folder_ + "/" + text + ".dbf")) {
    ShowError(kCatalogExists);
    return;
  }
  LeaveCatalog();
  CurrentCatalog.Name = text;
  OpenCatalog();
}

void TForm1::mnuopenClick() {
  std::string chosen;
  {
    Tcatalogopenfrm dialog(this, catalogs_folder_);
    Modals().ShowModal(dialog);
    if (!dialog.CatalogChosen()) return;
    chosen = dialog.ChosenCatalogName();
  }
  LeaveCatalog();
  CurrentCatalog.Name = chosen;
  OpenCatalog();
}

void TForm1::mnunewClick() { NewCatalog(); }

void TForm1::mnucloseClick() {
  if (CurrentCatalog.IsOpen) CloseCatalog();
}

void TForm1::closeEvent(QCloseEvent* event) {
  Guarded([this] { FormCloseQuery(); });
  event->accept();
}

void TForm1::FormCloseQuery() {
  if (CurrentCatalog.IsOpen) {
    CurrentCatalog.IsOpen = false;
    dbf.Close();
    SaveCombos();
  }
  ShutDownAudio();
}

}  // namespace app
