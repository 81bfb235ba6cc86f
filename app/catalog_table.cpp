// The main window's catalog steps: creating, opening, leaving and closing a
// catalog, and shutdown. The catalog does the work; the window shows it.
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/catalog_new_dialog.h"
#include "app/catalog_open_dialog.h"
#include "app/cover_view.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/modal_services.h"
#include "app/text_edge.h"

namespace app {

namespace {

constexpr char kCatalogExists[] = "A Catalog with this name exist already.";

}  // namespace

// Turns a failed outcome into an exception, so the callers' later steps run only on success. If
// the failure left the catalog closed, the window must show that first, because ThrowIfFailed does
// not return then.
void TForm1::Expect(const catalog::Outcome& outcome) {
  if (outcome) return;
  if (outcome.failure->recovered == catalog::Recovery::kClosed) ShowCatalogClosed();
  catalog::ThrowIfFailed(outcome);
}

// Has to run while the editor still shows the old entry, as the shown values are handed to the
// catalog here.
void TForm1::LeaveCatalog() { Expect(core_.Leave(ShownValues())); }

// The callers set CurrentCatalog.Name beforehand; it names the catalog in the heading.
void TForm1::OpenCatalog() {
  Expect(core_.Open());
  // Another catalog's filter would hide this one's entries.
  edfilter_->clear();
  UpdateStatusbar();
  ClearSheet();
  // A record number from the previous catalog means nothing in this one, so the selection is
  // dropped before the list is loaded.
  SelectedRecNo = -1;
  UnselectLine();
  Reload();
  LoadCombos();
  lblcatalogname_->setText(ToQt(CurrentCatalog.Name));
  ShowPage(pagedb_);
}

void TForm1::CloseCatalog() {
  // Comes first: if leaving fails, the exception skips the lines below and they do not clear the
  // catalog's state.
  LeaveCatalog();
  CurrentCatalog.IsOpen = false;
  CurrentCatalog.Name.clear();
  CurrentCatalog.EntryCount = 0;
  UpdateStatusbar();
  cover_->ShowPlaceholder();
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
  // Tested before LeaveCatalog, so a name already taken leaves the current catalog as it was.
  if (core_.Folder().Holds(text)) {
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
    Tcatalogopenfrm dialog(this, core_.Folder().Path());
    Modals().ShowModal(dialog);
    if (!dialog.CatalogChosen()) return;
    chosen = dialog.ChosenCatalogName();
  }
  SwitchToCatalog(chosen);
}

void TForm1::SwitchToCatalog(const std::string& name) {
  LeaveCatalog();
  CurrentCatalog.Name = name;
  OpenCatalog();
}

void TForm1::mnunewClick() { NewCatalog(); }

void TForm1::mnucloseClick() {
  if (CurrentCatalog.IsOpen) CloseCatalog();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The window settings are stored before the shutdown, so a failure there cannot prevent it.
  StoreWindowSettings();
  Guarded([this] { FormCloseQuery(); });
  event->accept();
}

void TForm1::FormCloseQuery() {
  catalog::ThrowIfFailed(core_.Shutdown(ShownValues()));
  ShutDownAudio();
}

}  // namespace app
