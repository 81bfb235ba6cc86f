// The main window: start-up, the open catalog, the entry editor, the value
// history lists of the open catalog, attached files and audio playback.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/list_sort.h"
#include "platform/audio/audio_system.h"

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace catalog {
struct ImportPlan;
}

namespace app {

class AllResultsModel;
class CoverView;
class EntryListModel;
class SearchResultsModel;

using catalog::TCatalog;

// The window shows the open catalog and hands the user's actions to it
// (catalog::Catalog): it reads the fields, shows what the catalog hands back,
// and shows its failures in boxes.
class TForm1 : public QMainWindow {
 private:
  // The open catalog, its table component and its history lists.
  catalog::Catalog core_;

 public:
  // Client area of 744 by 584 pixels below the menu bar: the window's first
  // size and its smallest.
  static constexpr int kClientWidth = 744;
  static constexpr int kClientHeight = 584;

  // Runs the start-up: placement, caption, the catalogs folder (engine text)
  // created with its parents, the sound system, the start page. The audio
  // player choice is kept in `settingsFile` (engine text).
  TForm1(std::string catalogsFolder, std::string settingsFile);
  ~TForm1() override;

  // The program state, kept by the catalog.
  TCatalog& CurrentCatalog = core_.State;
  // The record shown in the editor's fields, or -1.
  int32_t& SelectedRecNo = core_.SelectedRecNo;
  // The open catalog; the window reaches its table component through it to
  // show the table's state.
  catalog::Catalog& Core() { return core_; }
  const std::string& CatalogsFolder() const { return core_.Folder().Path(); }
  const std::string& SettingsFile() const { return settings_file_; }

  // The sound system, made at start-up and released at shutdown, and the
  // stream and channel of the song playing (none when nothing plays).
  platform::audio::System AudioSystem;
  platform::audio::Sound AudioSound;
  platform::audio::Channel AudioChannel;

  // Catalogs.
  void Restart();
  void UpdateStatusbar();
  void NewCatalog();
  void OpenCatalog();
  void CloseCatalog();

  // Menu handlers.
  void mnunewClick();
  void mnuopenClick();
  void mnucloseClick();
  void mnuexitClick();
  void mnuprintClick();
  void mnuprintpreviewClick();
  void Print();
  void PrintPreview();

  // Bringing a collection in and taking it out: File -> Import from CSV,
  // Import Music Folder and Export to CSV.
  void mnuimportcsvClick();
  void mnuimportmusicClick();
  void mnuexportcsvClick();

  // Entry editor.
  void Reload();
  void ClearSheet();
  void lvrecordsSelectItem();
  void btnclearfieldsClick();
  void btnaddnewClick();
  void btnupdateClick();
  void btndeleteClick();
  void btnbrowseClick();
  void btnclearClick();
  void btnshowfileClick();

  // Attached files: opens the file at `path` (engine text, trailing blanks
  // removed) with the audio player of the preferences when it is an audio
  // file, else with the desktop's program for its type.
  void ShowFile(const std::string& path);
  // Playing one song at a time; no failure is reported.
  void PlaySong(const std::string& path);
  // Pauses the song, or resumes it when paused.
  void PauseSong();
  void StopSong();

  // The audio player choice, read from the settings file at every call.
  bool UseDefaultAudioPlayer() const;
  bool UseInternalAudioPlayer() const;
  bool UseUserAudioPlayer() const;
  std::string GetUserAudioPlayer() const;
  void mnuPreferencesClick();

  // Value history lists.
  void cbOnExit(QComboBox& combo);
  void SaveCombos();
  void LoadCombos();

  // The start page: the catalogs of the folder, the most recently changed
  // first, with their entry counts; read again whenever the page is shown.
  void RefreshStartPage();
  // Opens the catalog of a line of the start page's list, as Open Catalog
  // opens the one chosen in its dialog.
  void lvcatalogsActivated(int line);

  // Catalog search.
  void mnusearchClick();
  void btnsearchClick();
  void SpeedButton1Click();
  void btnbackClick();
  void SpeedButton2Click();
  void lvresultDblClick();
  // The tooltip of a result line: the entry's fields, one per line (CR LF
  // between them). The table stays where it stood.
  std::string lvresultInfoTip(int line);

  // Search in all catalogs: the search page runs its search over every
  // catalog of the folder; "GoTo Selected Entry" opens the found entry's
  // catalog and selects the entry there.
  void mnuSearchAllClick();
  bool SearchesAllCatalogs() const { return search_all_; }
  // The tooltip of a line of the results in all catalogs, as lvresultInfoTip.
  std::string AllResultsTip(int line);

  // Catalog statistics.
  void mnustatisticsClick();

  // The text of a status bar panel (0 to 4).
  QString StatusPanelText(int panel) const;

  // The entry list's order: a header click sorts by its column, a second
  // click the other way round.
  void SortListBy(const catalog::ListOrder& order);
  const catalog::ListOrder& ListOrder() const;
  // The quick filter above the list: Ctrl+L moves there, Escape empties it.
  void FocusFilter();
  // Keeps the window's size, place, the list's column widths and order in the
  // settings file (done when the window closes).
  void StoreWindowSettings() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormCloseQuery();
  void BuildMenus();
  void BuildStatusBar();
  void BuildPages();
  void BuildEditorPage(QWidget* page);
  // The quick filter and the entry list, into the editor's left column.
  void BuildEntryList(QWidget* page, QBoxLayout* column);
  // Size, place, column widths and order as the settings file keeps them.
  void RestoreWindowSettings();
  void FilterChanged(const QString& text);
  // The record of the list's selected line, or -1.
  int32_t SelectedListRecord() const;
  // Selects the line of `record` (none for -1 or an entry not listed) without
  // loading the entry, and shows it.
  void ReselectRecord(int32_t record);
  // Brings the list in step after an entry was added, changed or deleted:
  // the one row when the table changed by that entry alone, else every row
  // read anew.
  void ListEntryAdded();
  void ListEntryChanged(int32_t record);
  void ListEntryDeleted(int32_t record);
  void BuildStartPage(QWidget* page);
  // Leaves the open catalog and opens the catalog `name` (engine text).
  void SwitchToCatalog(const std::string& name);
  // Whether the catalog's table file is still in the folder; when it is not,
  // says so and shows the start page as the folder now is.
  bool CatalogStillThere(const std::string& name);
  void BuildSearchPage(QWidget* page);
  // Shows the search page for the open catalog or for all catalogs: its
  // heading, its result list and where its way back leads.
  void SetSearchMode(bool all);
  // Disables what must wait while the search page is shown, empties it and
  // ticks the usual boxes.
  void EnterSearchPage();
  // Searches every catalog and shows what was found; the warning to show
  // about catalogs that could not be searched, or empty text.
  std::string SearchAllCatalogs(const std::string& key);
  void GoToEntryFoundInAllCatalogs(int line);
  void ShowPage(QWidget* page);
  void StartAudio();
  // Closes and releases the sound system; later calls do nothing.
  void ShutDownAudio();
  // Hands the file to the desktop's program for its type.
  void OpenWithAssociatedProgram(const std::string& path);
  void StartUserAudioPlayer(const std::string& path);
  void PlayInAudioWindow(const std::string& path);
  void LeaveCatalog();
  // Runs a user action on the open catalog, so that no engine error ends the
  // program: an action that fails is shown in an error box, after the catalog
  // was opened afresh with the list and the status bar as the file now is
  // (the fields keep what the user typed). A catalog that cannot be opened
  // again is closed.
  void RunOnCatalog(const std::function<void()>& action);
  // Shows what the catalog became after a failed action; the list's chosen
  // entry stays chosen (for a retry) without loading it over what the user
  // typed.
  void ShowRecovered(catalog::Recovered recovered, int32_t record);
  // Throws the failure on (catalog::Failed) after showing a catalog that the
  // failure left closed.
  void Expect(const catalog::Outcome& outcome);
  // Back to no catalog after the catalog's file became unusable.
  void ShowCatalogClosed();
  // The selected line of the title list, or -1.
  int SelectedLine() const;
  void UnselectLine();
  // The entry into the editor's seven fields.
  void ShowEntry(const catalog::Entry& entry);
  // The entry the editor's fields hold, texts as typed.
  catalog::Entry EnteredEntry() const;
  // The entry of a record into the editor; it becomes the selected record.
  void SelectEntry(int32_t recno);
  // The selected line of the search results, or -1.
  int SelectedResultLine() const;
  catalog::SearchFields TickedFields() const;
  // The texts shown in the author, publisher and genre boxes.
  catalog::HistoryValues ShownValues() const;
  // The combo box of a history list.
  QComboBox* HistoryBox(catalog::HistoryKind kind) const;
  // Adds the values the catalog's history lists gained to their boxes.
  void ShowAddedHistory();

  // The import and export items: built after the File menu's other items,
  // enabled while the editor shows an open catalog.
  void BuildTransferItems(QMenu* file);
  void UpdateTransferItems();
  bool CanTransfer() const;
  // The open catalog's table file (engine text).
  std::string CatalogTablePath() const;
  // Lists the values that do not fit and asks, then adds the plan's entries
  // with a progress window, shows what came of it and the catalog as the
  // file now holds it. `extra` is added to the summary.
  void RunPlannedImport(const catalog::ImportPlan& plan, bool keep_duplicates, const std::string& extra);
  // The list, the entry count and the status bar as the file now is.
  void ShowImported();
  // The records the list shows, in its order, when that is not every record
  // in record order; nothing otherwise.
  std::optional<std::vector<int32_t>> ShownRecords() const;

  QAction* mnuimportcsv_ = nullptr;
  QAction* mnuimportmusic_ = nullptr;
  QAction* mnuexportcsv_ = nullptr;

  std::string settings_file_;

  QAction* mnunew_ = nullptr;
  QAction* mnuopen_ = nullptr;
  QAction* mnuclose_ = nullptr;
  QAction* mnuprintpreview_ = nullptr;
  QAction* mnuprint_ = nullptr;
  QAction* mnuPreferences_ = nullptr;
  QAction* mnuexit_ = nullptr;
  QAction* mnusearch_ = nullptr;
  QAction* mnuSearchAll_ = nullptr;
  QAction* mnustatistics_ = nullptr;

  std::array<QLabel*, 5> panels_ = {};

  QStackedWidget* pages_ = nullptr;
  QWidget* pagestart_ = nullptr;
  QWidget* pagedb_ = nullptr;
  QWidget* pagesearch_ = nullptr;

  QLabel* lblcatalogname_ = nullptr;
  QLineEdit* edfilter_ = nullptr;
  QTreeView* lvrecords_ = nullptr;
  EntryListModel* entries_ = nullptr;
  QLineEdit* edtitle_ = nullptr;
  QComboBox* cbauthor_ = nullptr;
  QComboBox* cbtopic_ = nullptr;
  QComboBox* cbgenre_ = nullptr;
  QLineEdit* edyear_ = nullptr;
  QLineEdit* edtags_ = nullptr;
  QLineEdit* edfile_ = nullptr;
  // The cover of the entry in the fields, found from its attached file.
  CoverView* cover_ = nullptr;

  // The search page's check boxes: title, author, publisher, genre, tags, date.
  static constexpr size_t kSearchBoxCount = 6;
  static constexpr size_t kDateBox = 5;
  QLineEdit* edkey_ = nullptr;
  std::array<QCheckBox*, kSearchBoxCount> search_boxes_ = {};
  QTreeView* lvresult_ = nullptr;
  SearchResultsModel* results_ = nullptr;
  QLabel* search_heading_ = nullptr;
  QToolButton* btnback_ = nullptr;
  // The results of the search in all catalogs, shown in place of lvresult_.
  QTreeView* lvallresults_ = nullptr;
  AllResultsModel* all_results_ = nullptr;
  bool search_all_ = false;

  // The start page: a sentence on what to do, the catalogs, their names.
  QLabel* lblstart_ = nullptr;
  QLabel* lblstarthint_ = nullptr;
  QBoxLayout* start_buttons_ = nullptr;
  QTreeWidget* lvcatalogs_ = nullptr;
  std::vector<std::string> start_catalogs_;
};

}  // namespace app
