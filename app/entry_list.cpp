// The editor's entry list: its six sortable columns, the quick filter above
// it, and how the list follows the entries added, changed and deleted while
// the chosen entry and the order stay.
#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeView>

#include "app/entry_list_model.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/page_controls.h"
#include "app/text_edge.h"

namespace app {

namespace {

// The columns' first widths, in the list's order.
constexpr int kDefaultColumnWidths[catalog::kListColumnCount] = {220, 150, 150, 100, 50, 160};

// Filled by position, like the entry in EnteredEntry, but without the attached file, which has no
// column; the record number ties the line to its entry.
catalog::ListRow RowOf(const catalog::Entry& entry, int32_t record) {
  return {entry.title, entry.author, entry.publisher, entry.genre, entry.year, entry.tags, record};
}

}  // namespace

void TForm1::BuildEntryList(QWidget* page, QBoxLayout* column) {
  edfilter_ = AddEdit(page, "edfilter");
  edfilter_->setPlaceholderText(QStringLiteral("Filter the list (Ctrl+L)"));
  edfilter_->setClearButtonEnabled(true);
  edfilter_->setValidator(new CatalogTextValidator(edfilter_));
  connect(edfilter_, &QLineEdit::textChanged, this,
          [this](const QString& text) { Guarded([this, text] { FilterChanged(text); }); });
  auto* clearFilter = new QAction(edfilter_);
  clearFilter->setShortcut(QKeySequence(Qt::Key_Escape));
  // Escape clears the filter only while the filter field itself has the focus. The Ctrl+L shortcut
  // below works throughout the window, so FocusFilter has to check which page is showing.
  clearFilter->setShortcutContext(Qt::WidgetShortcut);
  connect(clearFilter, &QAction::triggered, edfilter_, &QLineEdit::clear);
  edfilter_->addAction(clearFilter);
  auto* toFilter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  connect(toFilter, &QShortcut::activated, this, [this] { FocusFilter(); });
  column->addWidget(edfilter_);

  lvrecords_ = AddLineList(page, "lvrecords");
  entries_ = new EntryListModel(lvrecords_);
  // setModel gives the view a new selection model, so it has to come before the connection to
  // selectionModel() below.
  lvrecords_->setModel(entries_);
  QHeaderView* header = lvrecords_->header();
  for (size_t i = 0; i < catalog::kListColumnCount; ++i) {
    header->resizeSection(static_cast<int>(i), kDefaultColumnWidths[i]);
  }
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  // Section -1 shows no arrow: the list starts without a sort column.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
    Guarded([this, section] {
      // The clicked section serves as an index into kListColumns, so the model's columns must
      // stand in that same order. SortListBy relies on it in the other direction when it places
      // the arrow.
      SortListBy(catalog::OrderAfterHeaderClick(ListOrder(), catalog::kListColumns[static_cast<size_t>(section)]));
    });
  });
  connect(lvrecords_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RunOnCatalog([this] { lvrecordsSelectItem(); }); });
  column->addWidget(lvrecords_, 1);
}

const catalog::ListOrder& TForm1::ListOrder() const { return entries_->Order(); }

void TForm1::SortListBy(const catalog::ListOrder& order) {
  // Sorting moves the lines, so the choice is remembered by its record number and looked up again
  // afterwards.
  const int32_t chosen = SelectedListRecord();
  entries_->SortBy(order);
  QHeaderView* header = lvrecords_->header();
  // The order is already applied; the blocker keeps setSortIndicator from announcing it as another
  // change.
  const QSignalBlocker quiet(header);
  if (order.column) {
    header->setSortIndicator(static_cast<int>(*order.column), order.direction == catalog::SortDirection::kAscending
                                                                  ? Qt::AscendingOrder
                                                                  : Qt::DescendingOrder);
  } else {
    header->setSortIndicator(-1, Qt::AscendingOrder);
  }
  ReselectRecord(chosen);
}

void TForm1::FocusFilter() {
  if (pages_->currentWidget() != pagedb_) return;
  edfilter_->setFocus(Qt::ShortcutFocusReason);
  edfilter_->selectAll();
}

void TForm1::FilterChanged(const QString& text) {
  const int32_t chosen = SelectedListRecord();
  // The validator lets only catalog characters in.
  entries_->SetFilterText(ToAnsiLossy(text));
  // When the filter hides the chosen record, this clears the selection without a signal, and the
  // fields keep the entry's text.
  ReselectRecord(chosen);
}

int32_t TForm1::SelectedListRecord() const {
  const int line = SelectedLine();
  return line < 0 ? -1 : entries_->Record(line);
}

// Selects the line that now holds `record`, or nothing when the record is negative or has no line.
// Signals are blocked because the choice itself has not changed: otherwise lvrecordsSelectItem
// would load the entry again and overwrite what the user has typed since.
void TForm1::ReselectRecord(int32_t record) {
  QItemSelectionModel* selection = lvrecords_->selectionModel();
  const QSignalBlocker quiet(selection);
  const int line = record < 0 ? -1 : entries_->LineOfRecord(record);
  if (line < 0) {
    selection->clearSelection();
    return;
  }
  const QModelIndex index = entries_->index(line, 0);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvrecords_->scrollTo(index);
  // The view learns of selection changes through the signals blocked above, so it has to be told
  // to repaint.
  lvrecords_->viewport()->update();
}

// Takes the new entry to be the last record, numbered like the entry count. With 41 entries in the
// list and a count of 42, record 42 is read and appended; any other difference means that the list
// no longer matches the catalog, and it is read anew.
void TForm1::ListEntryAdded() {
  const int32_t record = CurrentCatalog.EntryCount;
  if (static_cast<size_t>(record) != entries_->EntryCount() + 1) {
    Reload();
    return;
  }
  const catalog::Result<catalog::Entry> added = core_.Read(record);
  catalog::ThrowIfFailed(added);
  entries_->EntryAppended(RowOf(added.value, record));
  const int line = entries_->LineOfRecord(record);
  // There is no line when the filter hides the new entry; the list then stays where it is.
  if (line >= 0) lvrecords_->scrollTo(entries_->index(line, 0));
}

void TForm1::ListEntryChanged(int32_t record) {
  const int32_t chosen = SelectedListRecord();
  // Reads the entry back instead of using the fields, so the line shows what the catalog holds.
  const catalog::Result<catalog::Entry> changed = core_.Read(record);
  catalog::ThrowIfFailed(changed);
  entries_->EntryChanged(record, RowOf(changed.value, record));
  ReselectRecord(chosen);
}

void TForm1::ListEntryDeleted(int32_t record) {
  // The count must already be the one after the deletion: 41 in the catalog against 42 in the list
  // lets the single line be removed, and anything else reads the whole list again.
  if (static_cast<size_t>(CurrentCatalog.EntryCount) + 1 != entries_->EntryCount()) {
    Reload();
    return;
  }
  entries_->EntryErased(record);
}

}  // namespace app
