#include "catalog/catalog.h"

#include "catalog/catalog_fields.h"
#include "support/text.h"

namespace catalog {

namespace {

constexpr char kTableSuffix[] = ".dbf";

}  // namespace

Catalog::Catalog(std::string folder) : folder_(std::move(folder)) { SetUpTable(); }

Catalog::~Catalog() = default;

void Catalog::SetUpTable() {
  table_.SetName("dbf");
  table_.DbfFields() = catalog_fields::FieldList();
  // Every record is listed (deletes are packed at once); text is stored in
  // the OEM code page; the table is shared, created when missing, without
  // index files.
  table_.SetHideDeletedRecs(false);
  table_.SetTableLanguage(dataset::tlOem);
  table_.SetReadOnly(false);
  table_.CreateIndex = dataset::ciNotFound;
  table_.SetExclusive(false);
  table_.CreateIfNotFound = true;
  table_.SetShowProgress(true);
  table_.IndexList.clear();
}

std::string Catalog::FileOf(const std::string& suffix) const { return folder_.FileOf(State.Name, suffix); }

Outcome Catalog::Open() {
  State.IsOpen = true;
  Outcome opened = Attempt([this] {
    table_.SetDbfFileName(FileOf(kTableSuffix));
    table_.Open();
    State.EntryCount = table_.RecordCount();
  });
  if (opened) return opened;
  // The table is open exactly while a catalog is: back to no catalog.
  Attempt([this] { table_.Close(); });
  Reset();
  opened.failure->recovered = Recovery::kClosed;
  return opened;
}

Outcome Catalog::Leave(const HistoryValues& shown) {
  if (!State.IsOpen) return {};
  // A table whose header could not be written is left all the same.
  Outcome left = Attempt([this] { table_.Close(); });
  if (!left) {
    Abandon(shown);
  } else if (left = SaveHistory(shown); !left) {
    // The catalog is left even when its lists could not be written.
    Reset();
  }
  if (!left) left.failure->recovered = Recovery::kClosed;
  return left;
}

Outcome Catalog::Shutdown(const HistoryValues& shown) {
  if (!State.IsOpen) return {};
  State.IsOpen = false;
  return Attempt([&] {
    table_.Close();
    WriteHistory(shown);
  });
}

void Catalog::Reset() {
  State = {};
  SelectedRecNo = -1;
}

Outcome Catalog::Recount() {
  return Attempt([this] { State.EntryCount = table_.RecCount(); });
}

Result<ListRows> Catalog::Rows(const BetweenBlocks& between_blocks) {
  return AttemptValue<ListRows>([&] { return ReadListRows(table_, columns_, between_blocks); });
}

Result<ListColumns> Catalog::ListData(const BetweenBlocks& between_blocks) {
  return AttemptValue<ListColumns>([&] { return ReadListColumns(table_, between_blocks); });
}

Result<SearchResults> Catalog::Search(const std::string& keyword, const SearchFields& fields,
                                      const BetweenBlocks& between_blocks) {
  return AttemptValue<SearchResults>([&] {
    const int32_t stood = table_.RecNo();
    SearchResults found = SearchCatalog(table_, support::LowerLatinLetters(keyword), fields, between_blocks);
    PutBack(stood);
    return found;
  });
}

void Catalog::PutBack(int32_t recno) {
  if (recno >= 1 && recno <= table_.RecCount()) table_.Go(recno);
}

void Catalog::WriteHistory(const HistoryValues& shown) {
  history_.AddAll(shown);
  history_.Save(FileOf(""));
}

Outcome Catalog::SaveHistory(const HistoryValues& shown) {
  return Attempt([&] { WriteHistory(shown); });
}

Result<std::array<bool, kHistoryCount>> Catalog::LoadHistory() {
  return AttemptValue<std::array<bool, kHistoryCount>>([this] { return history_.Load(FileOf("")); });
}

}  // namespace catalog
