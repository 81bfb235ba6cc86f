// The open catalog: at most one at a time, through one table component that
// lives as long as the program. It opens, leaves and closes catalogs of the
// catalogs folder, reads, adds, updates and deletes their entries (taking the
// table's locks, reopening it for this program alone to delete and pack),
// reads the list's rows, searches, and keeps the value history lists with
// their files. Every action hands back its failure as a value; what the
// caller shows of it is the caller's affair. No widgets, no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_search.h"
#include "catalog/catalogs_folder.h"
#include "catalog/entry.h"
#include "catalog/failures.h"
#include "catalog/history_lists.h"
#include "catalog/list_columns.h"
#include "catalog/list_rows.h"
#include "dataset/file_dataset.h"

namespace catalog {

// The program state: the open catalog.
struct TCatalog {
  std::string Name;        // engine text; empty when none is open
  int32_t EntryCount = 0;  // records in the open table, as last counted
  bool IsOpen = false;
};

// What became of the open catalog after a failed action, and when its table
// was opened afresh, the entry list's columns as the file now holds them.
struct Recovered {
  Recovery how = Recovery::kNone;
  ListColumns columns;
};

// Runs between two blocks of records read by a scan.
using BetweenBlocks = std::function<void()>;

class Catalog {
 public:
  // `folder` is the catalogs folder (engine text).
  explicit Catalog(std::string folder);
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  TCatalog State;
  // The record whose values were last read into the caller's fields, or -1.
  int32_t SelectedRecNo = -1;

  const CatalogsFolder& Folder() const { return folder_; }
  // The table component, for what a window shows of its state.
  dataset::TVxDbf& Table() { return table_; }
  HistoryLists& History() { return history_; }
  // The columns of the list's rows.
  const std::vector<ListColumn>& Columns() const { return columns_; }

  // Opens the catalog State.Name, creating its table when the file is
  // missing, and counts its entries. When that fails the table is closed and
  // no catalog is open (Recovery::kClosed).
  Outcome Open();
  // Leaving the open catalog (nothing when none is): its table is closed,
  // then `shown` is added to the history lists and they are written. A table
  // that cannot be closed cleanly or lists that cannot be written leave no
  // catalog open (Recovery::kClosed). State.Name is kept for the caller.
  Outcome Leave(const HistoryValues& shown);
  // At the program's end: as Leave, with State.IsOpen false first.
  Outcome Shutdown(const HistoryValues& shown);
  // No catalog: not open, no name, no entries, no record selected.
  void Reset();
  // State.EntryCount := the table's record count.
  Outcome Recount();
  // After a failed action: the table is opened afresh, shared, with its rows
  // read and its entries counted; when that fails too the catalog is left as
  // far as it can be (`shown` written to the history files where that still
  // works) and none is open.
  Recovered Recover(const HistoryValues& shown, const BetweenBlocks& between_blocks = {});

  // The entry of record `recno`, which becomes the table's current record
  // and the selected one.
  Result<Entry> Select(int32_t recno);
  // The entry of record `recno`; the table stays where it stood.
  Result<Entry> Read(int32_t recno);
  // Appends the entry under the table's append lock.
  Outcome Add(const Entry& entry);
  // Writes the entry over record `recno` under its record lock; the value
  // says whether the stored title was another than the entry's.
  Result<bool> Update(int32_t recno, const Entry& entry);
  // Deletes record `recno` and packs the table, opened for this program
  // alone meanwhile (which fails while another program has it open); when
  // the pack fails the record keeps its place, unmarked.
  Outcome Delete(int32_t recno);

  // Every record's row, in record order.
  Result<ListRows> Rows(const BetweenBlocks& between_blocks = {});
  // The entry list's columns of every record, in record order.
  Result<ListColumns> ListData(const BetweenBlocks& between_blocks = {});
  // The entries whose chosen fields contain `keyword` (engine text, used as
  // given but for A-Z, which match a-z as well; see SearchCatalog); the table
  // is put back on the record it stood on.
  Result<SearchResults> Search(const std::string& keyword, const SearchFields& fields,
                               const BetweenBlocks& between_blocks = {});

  // Adds `shown` to the history lists and writes their files.
  Outcome SaveHistory(const HistoryValues& shown);
  // Reads the history files into the lists; the value tells which lists had
  // a file.
  Result<std::array<bool, kHistoryCount>> LoadHistory();

 private:
  // CatalogsFolder + "/" + State.Name + suffix.
  std::string FileOf(const std::string& suffix) const;
  void SetUpTable();
  // Opens the table component again (shared, or for this program alone) on
  // the open catalog's file, which it never makes anew: a file that vanished
  // meanwhile is an error, not an empty catalog.
  void ReopenTable(bool exclusive);
  // Leaves the catalog whose file became unusable, as far as that goes.
  void Abandon(const HistoryValues& shown);
  std::string StoredText(const char* field);
  Entry CurrentEntry();
  void WriteFields(const Entry& entry);
  // Packs the table after record `recno` was marked deleted; when the pack
  // fails the mark is taken back before the failure goes on.
  void PackDeletedEntry(int32_t recno);
  // Adds `shown` to the history lists and writes them; throws EFileError.
  void WriteHistory(const HistoryValues& shown);
  // Goes back to record `recno` when the table still has it.
  void PutBack(int32_t recno);

  CatalogsFolder folder_;
  dataset::TVxDbf table_;
  HistoryLists history_;
  std::vector<ListColumn> columns_ = {ListColumn::kTitle};
};

}  // namespace catalog
