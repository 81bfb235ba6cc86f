// The search page: finding entries of the open catalog by a keyword, the
// result list with its tooltips, and the way back to the editor.
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <functional>

#include "app/all_results_model.h"
#include "app/app_style.h"
#include "app/key_filter.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/page_controls.h"
#include "app/scan_repaints.h"
#include "app/search_results_model.h"
#include "app/text_edge.h"

namespace app {

namespace {

constexpr char kEnterSearchKey[] = "Please enter the search key.";
constexpr char kCatalogHeading[] = "Search Within Catalog";
constexpr char kAllCatalogsHeading[] = "Search in All Catalogs";
constexpr char kBackToEditor[] = "<-- Back to Editor";
constexpr char kBackToStartPage[] = "<-- Back to Start Page";
constexpr char kLineEnd[] = "\r\n";

// Shows a result line's tooltip text, asked for at the moment the mouse rests
// on the line.
class ResultTipFilter : public QObject {
 public:
  // Watches the viewport, because that is where the list's mouse and tip events arrive and its
  // coordinates are the ones indexAt expects. The list is the filter's parent and deletes it, so
  // callers create one with new and keep no pointer.
  ResultTipFilter(QTreeView* list, std::function<std::string(int)> tipOfLine)
      : QObject(list), list_(list), tip_of_line_(std::move(tipOfLine)) {
    list->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = list_->indexAt(help->pos());
    if (!index.isValid()) {
      QToolTip::hideText();
      return true;
    }
    std::string tip;
    Guarded([&] { tip = tip_of_line_(index.row()); });
    // Shown as plain text, whatever characters the entry holds, without an
    // empty last line.
    QString shown = ToQt(tip);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    // QToolTip guesses rich text by itself, so the conversion first escapes characters such as
    // angle brackets. Given the line's rectangle, Qt hides the tip once the mouse leaves that
    // line.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal), list_,
                       list_->visualRect(index));
    return true;
  }

 private:
  QTreeView* list_;
  std::function<std::string(int)> tip_of_line_;
};

// An empty value leaves out its label too. Title "Dune", no author and publisher "Ace" start the
// tip as "Title: Dune", CR LF, "Publisher: Ace", CR LF.
void AddTipLine(std::string& tip, const char* label, const std::string& value, bool lineEnd = true) {
  if (value.empty()) return;
  tip += label;
  tip += value;
  if (lineEnd) tip += kLineEnd;
}

// The tooltip of a found entry: its fields, one per line (CR LF between them).
std::string TipOf(const catalog::Entry& entry) {
  std::string tip;
  AddTipLine(tip, "Title: ", entry.title);
  AddTipLine(tip, "Author: ", entry.author);
  AddTipLine(tip, "Publisher: ", entry.publisher);
  AddTipLine(tip, "Genre: ", entry.genre);
  AddTipLine(tip, "Year: ", std::to_string(entry.year));
  AddTipLine(tip, "Tags: ", entry.tags);
  // The file comes last, without a line end. For an entry with no file the text thus ends with the
  // CR LF of the line before, which ResultTipFilter cuts off.
  AddTipLine(tip, "File: ", entry.file, false);
  return tip;
}

}  // namespace

// Both result lists go into the same layout, one after the other; SetSearchMode shows one and
// hides the other, and the visible one takes the free height. The models and tip filters are
// children of their lists.
void TForm1::BuildSearchPage(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 12);
  outer->setSpacing(4);

  search_heading_ = AddLabel(page, "Label3", QString::fromLatin1(kCatalogHeading));
  search_heading_->setFont(HeadingFont());
  search_heading_->adjustSize();
  btnback_ = AddSizedButton(page, "btnback", 118, 25, QString::fromLatin1(kBackToEditor), QString());
  connect(btnback_, &QToolButton::clicked, this, [this] { Guarded([this] { btnbackClick(); }); });
  auto* top = new QHBoxLayout;
  top->addWidget(search_heading_);
  top->addStretch(1);
  top->addWidget(btnback_);
  outer->addLayout(top);
  outer->addSpacing(10);

  outer->addWidget(AddLabel(page, "Label4", QStringLiteral("Search Keyword:")));
  edkey_ = AddEdit(page, "edkey");
  KeyFilter::Install(edkey_, [this] { RunOnCatalog([this] { btnsearchClick(); }); });
  QToolButton* btnsearch = AddSizedButton(page, "btnsearch", 66, 25, QStringLiteral("Search"), QString());
  connect(btnsearch, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { btnsearchClick(); }); });

  // The row number becomes the index in search_boxes_, and TickedFields reads the boxes by that
  // index. Moving a row here without changing TickedFields would make a tick search another field.
  static constexpr struct {
    const char* object;
    const char* caption;
  } kBoxes[kSearchBoxCount] = {{"cktitle", "Title"}, {"ckauthor", "Author"}, {"cktopic", "Publisher"},
                               {"ckgenre", "Genre"}, {"cktags", "Tags"},     {"ckdate", "Date"}};
  auto* boxes = new QHBoxLayout;
  boxes->setContentsMargins(1, 0, 0, 0);
  for (size_t i = 0; i < kSearchBoxCount; ++i) {
    auto* box = new QCheckBox(QString::fromLatin1(kBoxes[i].caption), page);
    box->setObjectName(kBoxes[i].object);
    search_boxes_[i] = box;
    if (i > 0) boxes->addStretch(1);
    boxes->addWidget(box);
  }
  QToolButton* selectAll = AddSizedButton(page, "SpeedButton1", 66, 22, QStringLiteral("Select All"), QString());
  connect(selectAll, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

  // The keyword and the boxes share one column, its buttons beside it.
  auto* query = new QGridLayout;
  query->setHorizontalSpacing(0);
  query->setVerticalSpacing(8);
  query->addWidget(edkey_, 0, 0);
  query->addWidget(btnsearch, 0, 1);
  query->addLayout(boxes, 1, 0);
  query->addWidget(selectAll, 1, 1);
  query->setColumnMinimumWidth(0, 384);
  query->setColumnStretch(2, 1);
  outer->addLayout(query);
  outer->addSpacing(4);

  outer->addWidget(AddLabel(
      page, "Label5",
      QStringLiteral("Search Result (You can double click lines in blue/bold to show any assigned file):")));
  lvresult_ = AddLineList(page, "lvresult");
  results_ = new SearchResultsModel(lvresult_);
  // The model comes before the column settings below: the header has no sections to set until a
  // model supplies them.
  lvresult_->setModel(results_);
  lvresult_->setHeaderHidden(true);
  lvresult_->header()->setSectionsClickable(false);
  // The caption takes the list's whole width; the two sub-items are never seen.
  QHeaderView* columns = lvresult_->header();
  // The header's smallest allowed width is lowered to 0 first, so that the two Fixed columns can
  // shrink to nothing.
  columns->setMinimumSectionSize(0);
  columns->setSectionResizeMode(SearchResultsModel::kCaption, QHeaderView::Stretch);
  columns->setSectionResizeMode(SearchResultsModel::kFile, QHeaderView::Fixed);
  columns->setSectionResizeMode(SearchResultsModel::kWithin, QHeaderView::Fixed);
  columns->resizeSection(SearchResultsModel::kFile, 0);
  columns->resizeSection(SearchResultsModel::kWithin, 0);
  connect(lvresult_, &QTreeView::doubleClicked, this, [this] { Guarded([this] { lvresultDblClick(); }); });
  new ResultTipFilter(lvresult_, [this](int line) { return lvresultInfoTip(line); });
  outer->addWidget(lvresult_, 1);

  // The results of all catalogs: the catalog's name, then the title.
  lvallresults_ = AddLineList(page, "lvallresults");
  all_results_ = new AllResultsModel(lvallresults_);
  lvallresults_->setModel(all_results_);
  lvallresults_->header()->setSectionsClickable(false);
  lvallresults_->header()->setSectionResizeMode(AllResultsModel::kCatalog, QHeaderView::Interactive);
  lvallresults_->header()->resizeSection(AllResultsModel::kCatalog, 160);
  lvallresults_->header()->setStretchLastSection(true);
  connect(lvallresults_, &QTreeView::doubleClicked, this, [this] { Guarded([this] { lvresultDblClick(); }); });
  new ResultTipFilter(lvallresults_, [this](int line) { return AllResultsTip(line); });
  lvallresults_->hide();
  outer->addWidget(lvallresults_, 1);
  outer->addSpacing(2);

  QToolButton* gotoEntry =
      AddSizedButton(page, "SpeedButton2", 135, 25, QStringLiteral("GoTo Selected Entry"), QString());
  connect(gotoEntry, &QToolButton::clicked, this, [this] { RunOnCatalog([this] { SpeedButton2Click(); }); });
  outer->addWidget(gotoEntry, 0, Qt::AlignLeft);
}

// Unlike the search in all catalogs, this one needs an open catalog. The mode is set before the
// page is entered, so the page appears with the right heading and list.
void TForm1::mnusearchClick() {
  if (!CurrentCatalog.IsOpen) return;
  SetSearchMode(false);
  EnterSearchPage();
}

// Starts each visit afresh: both result models are emptied, so no line can point at a record of an
// earlier search, and every box but Date is ticked.
void TForm1::EnterSearchPage() {
  edkey_->clear();
  results_->Clear();
  all_results_->Clear();
  for (size_t i = 0; i < kSearchBoxCount; ++i) search_boxes_[i]->setChecked(i != kDateBox);
  ShowPage(pagesearch_);
  // The catalog stays as it is while the page is shown.
  for (QAction* item : {mnunew_, mnuopen_, mnuclose_, mnuprintpreview_, mnuprint_, mnusearch_}) {
    item->setEnabled(false);
  }
  edkey_->setFocus();
}

void TForm1::SetSearchMode(bool all) {
  search_all_ = all;
  search_heading_->setText(QString::fromLatin1(all ? kAllCatalogsHeading : kCatalogHeading));
  search_heading_->adjustSize();
  // btnbackClick decides by the same open state, so the caption names the page it leads to.
  btnback_->setText(QString::fromLatin1(all && !CurrentCatalog.IsOpen ? kBackToStartPage : kBackToEditor));
  lvresult_->setVisible(!all);
  lvallresults_->setVisible(all);
}

catalog::SearchFields TForm1::TickedFields() const {
  // Filled by position: the first five boxes in the order of kBoxes, then Date.
  return {search_boxes_[0]->isChecked(), search_boxes_[1]->isChecked(), search_boxes_[2]->isChecked(),
          search_boxes_[3]->isChecked(), search_boxes_[4]->isChecked(), search_boxes_[kDateBox]->isChecked()};
}

// An empty key warns and leaves the earlier results standing; after that check they are cleared
// before anything can fail, so a failed search leaves an empty list. The search in the open
// catalog throws on failure, while the one in all catalogs shows what it found and reports
// unsearched catalogs in a warning.
void TForm1::btnsearchClick() {
  if (edkey_->text().isEmpty()) {
    ShowWarning(kEnterSearchKey);
    return;
  }
  results_->Clear();
  all_results_->Clear();
  // A key with a character Windows-1252 lacks cannot be in any entry.
  const std::optional<std::string> key = ToAnsi(edkey_->text());
  if (!key) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  if (search_all_) {
    const std::string warning = SearchAllCatalogs(*key);
    // The cursor is restored before the warning box opens, so the user does not answer it under a
    // wait cursor; dismissing the guard keeps it from being restored twice.
    restore.dismiss();
    QGuiApplication::restoreOverrideCursor();
    if (!warning.empty()) ShowWarning(warning);
    return;
  }
  // Lives until the function ends, so a window close asked for during the search is made after the
  // results are in the list.
  ScanRepaints repaints;
  catalog::Result<catalog::SearchResults> found =
      core_.Search(*key, TickedFields(), [&] { repaints.BetweenBlocks(); });
  catalog::ThrowIfFailed(found);
  results_->SetResults(std::move(found.value));
}

void TForm1::SpeedButton1Click() {
  for (QCheckBox* box : search_boxes_) box->setChecked(true);
}

void TForm1::btnbackClick() {
  if (!CurrentCatalog.IsOpen) {
    // Searching all catalogs with none open: back to the start page.
    ShowCatalogClosed();
    return;
  }
  UpdateStatusbar();
  ShowPage(pagedb_);
}

// Gives the row in the list of the current mode, or -1 when nothing is selected; callers test for
// a negative line before using it.
int TForm1::SelectedResultLine() const {
  const QTreeView* list = search_all_ ? lvallresults_ : lvresult_;
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

// A line is a place in the result list, not a record number: the third line is row 2 and may stand
// for record 57, which Record looks up.
void TForm1::SpeedButton2Click() {
  const int line = SelectedResultLine();
  if (line < 0) return;
  if (search_all_) {
    GoToEntryFoundInAllCatalogs(line);
    return;
  }
  SelectedRecNo = -1;
  SelectEntry(results_->Record(line));
  UpdateStatusbar();
  ShowPage(pagedb_);
}

// Reads the entry from the catalog each time, since the model offers only title, file and record
// number. A failed read is thrown out to the Guarded call in ResultTipFilter.
std::string TForm1::lvresultInfoTip(int line) {
  const catalog::Result<catalog::Entry> read = core_.Read(results_->Record(line));
  catalog::ThrowIfFailed(read);
  return TipOf(read.value);
}

// The line's catalog need not be the open one, so the entry is read by folder and catalog name
// instead of through core_.Read.
std::string TForm1::AllResultsTip(int line) {
  const catalog::Result<catalog::Entry> read =
      catalog::ReadCatalogEntry(core_.Folder(), all_results_->Catalog(line), all_results_->Record(line));
  catalog::ThrowIfFailed(read);
  return TipOf(read.value);
}

void TForm1::lvresultDblClick() {
  const int line = SelectedResultLine();
  if (line < 0) return;
  // SearchResultsModel::File gives a view into the results, so the name is copied and no longer
  // depends on them. An entry without a file does nothing.
  const std::string file(search_all_ ? all_results_->File(line) : results_->File(line));
  if (!file.empty()) ShowFile(file);
}

}  // namespace app
