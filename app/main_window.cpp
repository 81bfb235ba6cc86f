/*
 * Builds the main window's menus, status bar and pages, and keeps them in step with the open
 * catalog. The constructor creates the widgets and ends in FormCreate, which places the window,
 * prepares the catalogs folder and the sound system, and calls Restart for the state without a
 * catalog. From then on Restart and UpdateStatusbar set the menu items and panels from the state
 * in core_, while ShowPage decides which page is in front.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>

#include "app/messages.h"
#include "app/placement.h"
#include "app/program_home.h"
#include "app/text_edge.h"
#include "app/entry_list_model.h"
#include "app/version_info.h"

namespace app {

namespace {

constexpr char kNotImplemented[] = "Function not implemented yet.";

struct PanelSpec {
  const char* text;
  int width;
};
// Captions stand at 0 and 2, and the values they announce at 1 and 3, the places Restart and
// UpdateStatusbar write to.
constexpr PanelSpec kPanels[5] = {{"Catalog:", 50}, {"", 200}, {"Entries:", 50}, {"", 60}, {"", 60}};

// The menu owns the returned action, so the window keeps plain pointers and never deletes them.
QAction* AddItem(QMenu* menu, const char* object, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(object);
  return action;
}

}  // namespace

TForm1::TForm1(std::string catalogsFolder, std::string settingsFile)
    : core_(std::move(catalogsFolder)), settings_file_(std::move(settingsFile)) {
  setObjectName("Form1");
  // The menus come first because the window's height is worked out from the menu bar, and
  // FormCreate comes last because Restart uses the actions, panels, pages and entry list without
  // checking them for null.
  BuildMenus();
  BuildStatusBar();
  BuildPages();
  // The client area below the menu bar is 744 by 584 at first and never less.
  const QSize first(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  // A menu bar 24 pixels high, for example, gives a window of 744 by 608. The status bar takes its
  // height out of the 584.
  setMinimumSize(first);
  resize(first);
  FormCreate();
}

// Runs before the members are destroyed, so the sound system is closed while its stream and
// channel objects still exist.
TForm1::~TForm1() { ShutDownAudio(); }

void TForm1::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName("mnufile");
  mnunew_ = AddItem(file, "mnunew", QStringLiteral("&New Catalog"));
  mnunew_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(mnunew_, &QAction::triggered, this, [this] { Guarded([this] { mnunewClick(); }); });
  mnuopen_ = AddItem(file, "mnuopen", QStringLiteral("&Open Catalog"));
  mnuopen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(mnuopen_, &QAction::triggered, this, [this] { Guarded([this] { mnuopenClick(); }); });
  mnuclose_ = AddItem(file, "mnuclose", QStringLiteral("C&lose Catalog"));
  connect(mnuclose_, &QAction::triggered, this, [this] { Guarded([this] { mnucloseClick(); }); });
  file->addSeparator();
  mnuprintpreview_ = AddItem(file, "mnuprintpreview", QStringLiteral("Print Pre&view"));
  mnuprintpreview_->setVisible(false);
  connect(mnuprintpreview_, &QAction::triggered, this, [this] { Guarded([this] { mnuprintpreviewClick(); }); });
  mnuprint_ = AddItem(file, "mnuprint", QStringLiteral("&Print"));
  mnuprint_->setVisible(false);
  connect(mnuprint_, &QAction::triggered, this, [this] { Guarded([this] { mnuprintClick(); }); });
  // Closes off the print items, so it is hidden along with them.
  file->addSeparator()->setVisible(false);
  mnuPreferences_ = AddItem(file, "mnuPreferences", QStringLiteral("Preferences"));
  connect(mnuPreferences_, &QAction::triggered, this, [this] { Guarded([this] { mnuPreferencesClick(); }); });
  mnuexit_ = AddItem(file, "mnuexit", QStringLiteral("E&xit"));
  connect(mnuexit_, &QAction::triggered, this, [this] { mnuexitClick(); });
  BuildTransferItems(file);

  QMenu* search = menuBar()->addMenu(QStringLiteral("&Search"));
  search->setObjectName("mnusearchmenu");
  mnusearch_ = AddItem(search, "mnusearch", QStringLiteral("Search in current catalog"));
  mnusearch_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(mnusearch_, &QAction::triggered, this, [this] { Guarded([this] { mnusearchClick(); }); });
  mnuSearchAll_ = AddItem(search, "mnuSearchAll", QStringLiteral("Search in all catalogs"));
  connect(mnuSearchAll_, &QAction::triggered, this, [this] { Guarded([this] { mnuSearchAllClick(); }); });

  QMenu* catalogMenu = menuBar()->addMenu(QStringLiteral("&Catalog"));
  catalogMenu->setObjectName("mnucatalogmenu");
  mnustatistics_ = AddItem(catalogMenu, "mnustatistics", QStringLiteral("&Statistics..."));
  // Uses RunOnCatalog because the action works on the open catalog, which has to be opened afresh
  // if the engine fails halfway.
  connect(mnustatistics_, &QAction::triggered, this, [this] { RunOnCatalog([this] { mnustatisticsClick(); }); });
}

void TForm1::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(true);
  // One index reads both arrays, so kPanels needs an entry for each element of panels_.
  for (size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(QString::fromLatin1(kPanels[i].text), bar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFixedWidth(kPanels[i].width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(panel);
    panels_[i] = panel;
  }
}

void TForm1::BuildPages() {
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("pages");
  setCentralWidget(pages_);
  pagestart_ = new QWidget(pages_);
  pagestart_->setObjectName("pagestart");
  pagedb_ = new QWidget(pages_);
  pagedb_->setObjectName("pagedb");
  pagesearch_ = new QWidget(pages_);
  pagesearch_->setObjectName("pagesearch");
  // A stacked widget shows the first page added to it, so the start page is in front until
  // ShowPage switches.
  pages_->addWidget(pagestart_);
  pages_->addWidget(pagedb_);
  pages_->addWidget(pagesearch_);
  BuildStartPage(pagestart_);
  BuildEditorPage(pagedb_);
  BuildSearchPage(pagesearch_);
}

void TForm1::FormCreate() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(PlaceOnWorkArea(screen->availableGeometry(), frameGeometry().size()));
  }
  // Has to follow the default placement above, which would otherwise move the window away from the
  // place kept in the settings file.
  RestoreWindowSettings();
  setWindowTitle(ToQt(MainCaption(ProgramVersionInfo())));
  // The pages have no tabs: the program switches them itself.
  core_.Folder().Make();
  StartAudio();
  // Showing the start page lists the catalogs folder, so this waits until the folder has been
  // made.
  Restart();
}

void TForm1::Restart() {
  // Reset goes first so that everything after it, the start page's refresh included, runs with no
  // catalog open.
  core_.Reset();
  mnuclose_->setEnabled(false);
  mnuprintpreview_->setEnabled(false);
  mnuprint_->setEnabled(false);
  mnusearch_->setEnabled(false);
  mnustatistics_->setEnabled(false);
  panels_[1]->clear();
  panels_[3]->clear();
  ShowPage(pagestart_);
  edfilter_->clear();
  entries_->Clear();
}

// Call this after the catalog's state has changed, as it only copies what CurrentCatalog, a
// reference into core_, holds now. New and Open are always enabled here, and the other five items
// follow IsOpen. A catalog without entries shows "0", whereas Restart leaves the panel blank.
void TForm1::UpdateStatusbar() {
  panels_[1]->setText(ToQt(CurrentCatalog.Name));
  panels_[3]->setText(QString::number(CurrentCatalog.EntryCount));
  mnunew_->setEnabled(true);
  mnuopen_->setEnabled(true);
  const bool open = CurrentCatalog.IsOpen;
  mnuclose_->setEnabled(open);
  mnuprintpreview_->setEnabled(open);
  mnuprint_->setEnabled(open);
  mnusearch_->setEnabled(open);
  mnustatistics_->setEnabled(open);
}

// A number outside 0 to 4 throws std::out_of_range; -1 does too, since the cast turns it into a
// huge index.
QString TForm1::StatusPanelText(int panel) const { return panels_.at(static_cast<size_t>(panel))->text(); }

void TForm1::ShowPage(QWidget* page) {
  // The start page shows the folder as it is now: after a catalog was
  // closed, made or changed, or files were put there meanwhile.
  if (page == pagestart_) RefreshStartPage();
  // Switching comes after the refresh, so the start page does not appear with its old list.
  pages_->setCurrentWidget(page);
}

// Goes through closeEvent, just as closing the window by its frame does.
void TForm1::mnuexitClick() { close(); }

void TForm1::mnuprintClick() { Print(); }

void TForm1::mnuprintpreviewClick() { PrintPreview(); }

void TForm1::Print() { ShowInformation(kNotImplemented); }

void TForm1::PrintPreview() { ShowInformation(kNotImplemented); }

}  // namespace app
