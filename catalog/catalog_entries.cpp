// The open catalog's entries: reading, adding, updating and deleting them
// through the table component's command interface and its locks.
#include "catalog/catalog.h"
#include "catalog/catalog_fields.h"
#include "support/errors.h"
#include "support/text.h"

namespace catalog {

std::string Catalog::StoredText(const char* field) { return support::TrimTrailing(table_.GetFieldStr(field)); }

Entry Catalog::CurrentEntry() {
  // A braced list is evaluated from left to right.
  return {StoredText(catalog_fields::kTitle), StoredText(catalog_fields::kAuthor),
          StoredText(catalog_fields::kPublisher), StoredText(catalog_fields::kGenre),
          table_.GetFieldInt(catalog_fields::kYear), StoredText(catalog_fields::kTags),
          StoredText(catalog_fields::kFile)};
}

void Catalog::WriteFields(const Entry& entry) {
  table_.SetFieldStr(catalog_fields::kTitle, entry.title);
  table_.SetFieldStr(catalog_fields::kAuthor, entry.author);
  table_.SetFieldStr(catalog_fields::kPublisher, entry.publisher);
  table_.SetFieldInt(catalog_fields::kYear, entry.year);
  table_.SetFieldStr(catalog_fields::kGenre, entry.genre);
  table_.SetFieldStr(catalog_fields::kTags, entry.tags);
  table_.SetFieldStr(catalog_fields::kFile, entry.file);
}

Result<Entry> Catalog::Select(int32_t recno) {
  return AttemptValue<Entry>([&] {
    table_.Go(recno);
    CheckEngine();
    Entry entry = CurrentEntry();
    SelectedRecNo = table_.RecNo();
    return entry;
  });
}

Result<Entry> Catalog::Read(int32_t recno) {
  return AttemptValue<Entry>([&] {
    const int32_t stood = table_.RecNo();
    table_.Go(recno);
    CheckEngine();
    Entry entry = CurrentEntry();
    PutBack(stood);
    return entry;
  });
}

Outcome Catalog::Add(const Entry& entry) {
  return Attempt([&] {
    table_.ClearRecord();
    WriteFields(entry);
    const bool locked = table_.ALock();
    table_.AppendRec();
    CheckEngine(locked ? "" : kInUseAdvice);
    table_.UnLock();
  });
}

Result<bool> Catalog::Update(int32_t recno, const Entry& entry) {
  return AttemptValue<bool>([&] {
    table_.Go(recno);
    CheckEngine();
    const std::string stored_title = StoredText(catalog_fields::kTitle);
    const bool locked = table_.RLock();
    WriteFields(entry);
    table_.ReplaceRec();
    CheckEngine(locked ? "" : kInUseAdvice);
    table_.UnLock();
    return stored_title != entry.title;
  });
}

Outcome Catalog::Delete(int32_t recno) {
  return Attempt([&] {
    // The table is reopened for this program alone, which fails while another
    // program has it open.
    ReopenTable(true);
    CheckEngine(kInUseAdvice);
    table_.Go(recno);
    CheckEngine();
    table_.DeleteRec();
    CheckEngine();
    PackDeletedEntry(recno);
    ReopenTable(false);
  });
}

void Catalog::PackDeletedEntry(int32_t recno) {
  try {
    table_.Pack();
    CheckEngine();
  } catch (...) {
    // An entry whose removal failed stays in the catalog unmarked. What is
    // shown is why the pack failed, whatever taking the mark back meets.
    try {
      table_.Go(recno);
      if (support::ErrorCode() == 0) table_.RecallRec();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace catalog
