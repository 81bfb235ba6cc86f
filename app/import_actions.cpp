// The main window's import and export: File -> Import from CSV, Import Music
// Folder and Export to CSV. The core (catalog/import_*.h, music_import.h,
// export_csv.h) reads, checks and writes; the window asks the user, shows
// the progress with a Cancel button and shows what came of it. An import
// adds all its entries or none, through an open of the catalog's table of
// its own, so the window's table stays open meanwhile and reads the file
// afresh afterwards.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStackedWidget>
#include <regex>

#include "app/entry_list_model.h"
#include "app/import_dialog.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/modal_services.h"
#include "app/progress_window.h"
#include "app/text_edge.h"
#include "catalog/export_csv.h"
#include "catalog/import_csv.h"
#include "catalog/import_run.h"
#include "catalog/music_import.h"

namespace app {

namespace {

constexpr char kImportCancelled[] = "The import was cancelled; nothing was imported.";
constexpr char kExportCancelled[] = "The export was cancelled; no file was written.";

// Texts of the core (UTF-8) for the program's boxes (Windows-1252).
std::string BoxText(const std::string& utf8) { return ToAnsiLossy(QString::fromStdString(utf8)); }

// Gives the path in the 8-bit form Qt uses for file names on the platform, as the core takes
// std::string paths.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The failure box of an import or export that could not be done: the core's
// message, with advice when the engine's error code tells the cause or
// another program held the lock.
void ShowTransferFailure(std::string message) {
  // What became of the catalog is said last, where the box never cuts it.
  static const std::string kUnchanged = "\nnothing was imported; the catalog is as it was";
  std::string note;
  // The closing sentence is cut out of the message and passed on as a separate note; a message
  // without it leaves the note empty.
  if (const size_t at = message.find(kUnchanged); at != std::string::npos) {
    message.erase(at, kUnchanged.size());
    note = "Nothing was imported; the catalog is as it was.";
  }
  catalog::Failure failure;
  failure.text = BoxText(message);
  static const std::regex kCode("Error # ([0-9]+)");
  std::smatch code;
  // A message holding "Error # 123" gives code 123, and the advice is looked up by that number.
  // The search runs on the core's own text, not on the converted copy in failure.text.
  if (std::regex_search(message, code, kCode)) {
    failure.code = static_cast<uint16_t>(std::stoi(code[1].str()));
    failure.advice = catalog::AdviceFor(failure.code);
  }
  // The lock advice fills in only where the code brought none, so advice found by code wins.
  if (failure.advice.empty() && message.find("append lock") != std::string::npos) {
    failure.advice = catalog::kInUseAdvice;
  }
  ShowFailure(failure, note);
}

}  // namespace

// Needs mnuPreferences_ to be in the menu already, as the items go in front of it. Each insertion
// lands directly before it, so the order of the calls is the order shown, with the separator last.
void TForm1::BuildTransferItems(QMenu* file) {
  const auto add = [&](const char* object, const QString& caption, void (TForm1::*handler)()) {
    auto* action = new QAction(caption, file);
    action->setObjectName(object);
    file->insertAction(mnuPreferences_, action);
    // The slot outlives this call, so it captures the handler by value. Going through Guarded puts
    // all three handlers under the same error handling.
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return action;
  };
  mnuimportcsv_ = add("mnuimportcsv", QStringLiteral("Import from &CSV\u2026"), &TForm1::mnuimportcsvClick);
  mnuimportmusic_ =
      add("mnuimportmusic", QStringLiteral("Import &Music Folder\u2026"), &TForm1::mnuimportmusicClick);
  mnuexportcsv_ = add("mnuexportcsv", QStringLiteral("&Export to CSV\u2026"), &TForm1::mnuexportcsvClick);
  file->insertSeparator(mnuPreferences_);
  // The items are checked anew each time the menu opens, so opening a catalog or changing the page
  // needs no call here. The direct call below sets the state before the first opening.
  connect(file, &QMenu::aboutToShow, this, [this] { UpdateTransferItems(); });
  UpdateTransferItems();
}

bool TForm1::CanTransfer() const { return CurrentCatalog.IsOpen && pages_->currentWidget() == pagedb_; }

void TForm1::UpdateTransferItems() {
  const bool enabled = CanTransfer();
  for (QAction* item : {mnuimportcsv_, mnuimportmusic_, mnuexportcsv_}) item->setEnabled(enabled);
}

std::string TForm1::CatalogTablePath() const { return core_.Folder().FileOf(CurrentCatalog.Name, ".dbf"); }

// Gives the record numbers in the order of the lines, or nullopt when the list is the whole
// catalog in record order. A filter that keeps nothing gives an empty vector, which is not the
// same as nullopt. A sorted but unfiltered list still returns its records, since their order
// matters to the export.
std::optional<std::vector<int32_t>> TForm1::ShownRecords() const {
  // A list in record order showing every entry is the whole catalog.
  if (!entries_->Filtered() && !entries_->Order().column) return std::nullopt;
  std::vector<int32_t> records;
  records.reserve(static_cast<size_t>(entries_->Count()));
  for (int line = 0; line < entries_->Count(); ++line) records.push_back(entries_->Record(line));
  return records;
}

// Reads the file, then the catalog's entries, then lets the user map the columns. Nothing is
// written before RunPlannedImport, so each early return leaves the catalog untouched.
void TForm1::mnuimportcsvClick() {
  // The handler checks for itself, since the enabled state dates from the last update of the menu.
  if (!CanTransfer()) return;
  const std::optional<QString> chosen = Modals().ChooseFileToOpen(
      this, {QStringLiteral("Import from CSV"),
             QStringLiteral("CSV files (*.csv *.tsv *.txt *.CSV *.TSV *.TXT);;All files (*)")});
  if (!chosen) return;
  catalog::CsvImport file;
  std::string problem;
  if (!file.ReadFile(NativePath(*chosen), problem)) {
    ShowError(BoxText("The file cannot be imported: " + problem + "."));
    return;
  }
  catalog::ExistingEntries existing;
  if (!catalog::ReadExistingEntries(CatalogTablePath(), existing, problem)) {
    ShowTransferFailure(problem);
    return;
  }
  catalog::ImportPlan plan;
  bool keep_duplicates = false;
  {
    // The plan and the duplicates choice are taken out while the dialog still exists; the block
    // ends it before the import shows its own windows.
    ImportMappingDialog dialog(this, file, existing, QFileInfo(*chosen).fileName());
    Modals().ShowModal(dialog);
    if (!dialog.Confirmed()) return;
    plan = dialog.Plan();
    keep_duplicates = dialog.KeepDuplicates();
  }
  RunPlannedImport(plan, keep_duplicates, "");
}

// Scans a folder in place of a CSV file and joins the same path at RunPlannedImport. There is no
// mapping dialog here, so duplicates are not offered and keep_duplicates is false.
void TForm1::mnuimportmusicClick() {
  if (!CanTransfer()) return;
  const std::optional<QString> folder = Modals().ChooseFolder(this, {QStringLiteral("Import Music Folder")});
  if (!folder) return;
  catalog::MusicImport music;
  std::string problem;
  {
    // The block limits the progress window to the scan, so it is gone before the catalog's entries
    // are read.
    ProgressWindow progress(this, QStringLiteral("Import Music Folder"), QStringLiteral("Reading the files' tags"),
                            QStringLiteral("files"));
    const bool scanned = music.Scan({NativePath(*folder)}, progress.Function(), problem);
    if (!scanned) {
      // A failed scan with an empty problem means the user cancelled; any text is a real failure.
      if (problem.empty()) {
        ShowInformation(kImportCancelled);
      } else {
        ShowError(BoxText("The folder cannot be imported: " + problem + "."));
      }
      return;
    }
  }
  catalog::ExistingEntries existing;
  if (!catalog::ReadExistingEntries(CatalogTablePath(), existing, problem)) {
    ShowTransferFailure(problem);
    return;
  }
  // Begins with a semicolon because it is joined to the summary ahead of the full stop, as in "; 3
  // not audio, 1 unreadable".
  const std::string files = "; " + std::to_string(music.NotAudio()) + " not audio, " +
                            std::to_string(music.Unreadable()) + " unreadable";
  RunPlannedImport(music.Plan(existing), false, files);
}

// The common end of both imports: asks about values that do not fit, runs the import, refreshes
// the window and reports the outcome. extra is added to the summary of a finished import only.
void TForm1::RunPlannedImport(const catalog::ImportPlan& plan, bool keep_duplicates, const std::string& extra) {
  catalog::ImportChoices choices;
  choices.keep_duplicates = keep_duplicates;
  // Values are altered only after the user agrees; any other way out of the dialog returns before
  // the import starts.
  if (plan.NeedsMending()) {
    ImportProblemsDialog problems(this, plan);
    Modals().ShowModal(problems);
    if (!problems.MendChosen()) return;
    choices.mend_values = true;
  }
  catalog::ImportResult result;
  {
    // The progress window closes with this block, ahead of the reload and the result box.
    ProgressWindow progress(this, QStringLiteral("Import"), QStringLiteral("Adding entries"), QStringLiteral("entries"));
    result = catalog::RunImport(CatalogTablePath(), plan, choices, progress.Function());
  }
  // Whatever came of it, the window shows what the file holds.
  ShowImported();
  switch (result.outcome) {
    case catalog::ImportOutcome::kDone:
      ShowInformation(BoxText(catalog::SummaryText(result.summary) + extra + "."));
      break;
    case catalog::ImportOutcome::kCancelled:
      ShowInformation(kImportCancelled);
      break;
    // A refusal is shown as the core words it, while a failure goes through ShowTransferFailure to
    // gain advice from its error code.
    case catalog::ImportOutcome::kRefused:
      ShowError(BoxText("The file cannot be imported: " + result.message + "."));
      break;
    case catalog::ImportOutcome::kFailed:
      ShowTransferFailure(result.message);
      break;
  }
}

// The count is taken first, then the list is reloaded and the status bar updated. With no catalog
// open there is nothing to refresh.
void TForm1::ShowImported() {
  if (!CurrentCatalog.IsOpen) return;
  RunOnCatalog([this] {
    Expect(core_.Recount());
    Reload();
    UpdateStatusbar();
  });
}

void TForm1::mnuexportcsvClick() {
  if (!CanTransfer()) return;
  catalog::ExportChoices choices;
  // The question comes up only when the list differs from the whole catalog. Answering No leaves
  // choices.records as it was made, which stands for all entries.
  if (std::optional<std::vector<int32_t>> shown = ShownRecords()) {
    const std::string question = "Export only the " + std::to_string(shown->size()) +
                                 " entries the list shows, in its order? (No exports all " +
                                 std::to_string(CurrentCatalog.EntryCount) + " entries.)";
    if (AskYesNo(question)) choices.records = std::move(*shown);
  }
  // For a catalog named Music the dialog proposes Music.csv in the user's home folder.
  const QString suggested = QDir::home().filePath(ToQt(CurrentCatalog.Name) + QStringLiteral(".csv"));
  const std::optional<QString> target = Modals().ChooseFileToSave(
      this, {QStringLiteral("Export to CSV"), QStringLiteral("CSV files (*.csv);;All files (*)"), suggested,
             QStringLiteral("csv")});
  if (!target) return;
  catalog::ExportResult result;
  {
    ProgressWindow progress(this, QStringLiteral("Export to CSV"), QStringLiteral("Writing entries"),
                            QStringLiteral("entries"));
    result = catalog::ExportCatalogToFile(CatalogTablePath(), NativePath(*target), choices, progress.Function());
  }
  switch (result.outcome) {
    case catalog::ExportOutcome::kDone:
      // The path is joined as UTF-8, which BoxText expects. One entry reads "1 entry exported to",
      // any other number "entries".
      ShowInformation(BoxText(std::to_string(result.exported) + (result.exported == 1 ? " entry" : " entries") +
                              " exported to " + target->toStdString() + "."));
      break;
    case catalog::ExportOutcome::kCancelled:
      ShowInformation(kExportCancelled);
      break;
    case catalog::ExportOutcome::kFailed:
      ShowTransferFailure(result.message);
      break;
  }
}

}  // namespace app
