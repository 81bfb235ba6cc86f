// The values of one catalog entry as an import brings them in: the seven
// fields of a catalog table, texts already in engine text (Windows-1252,
// each fitting its field) and the year as a number.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/table_types.h"

namespace catalog {

// The fields in the order the catalog table stores them.
enum EntryField : int { kTitleField, kAuthorField, kPublisherField, kYearField, kGenreField, kTagsField, kFileField };
inline constexpr int kEntryFieldCount = 7;

// The field's name in the table ("title", ..., "file").
const char* EntryFieldName(int field);
// The field's length in the table: 80, 80, 80, 4, 80, 254, 254.
int EntryFieldLength(int field);
// The seven fields as a new catalog table is created with them.
std::vector<engine::FieldEntry> EntryFieldEntries();
// The field a name stands for (a field name in any case); -1 for none.
int EntryFieldByName(std::string_view name);

struct ImportedEntry {
  std::array<std::string, kEntryFieldCount> texts;  // the year's slot stays empty
  int year = 0;

  const std::string& Text(int field) const { return texts[field]; }
  std::string& Text(int field) { return texts[field]; }
};

}  // namespace catalog
