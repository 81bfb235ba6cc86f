/*
 * Describes the catalog's fields in two parallel tables indexed by EntryField, from which the
 * lookups and the engine's field definitions are made.
 */
#include "catalog/import_entry.h"

#include "catalog/catalog_fields.h"
#include "support/text.h"

namespace catalog {

namespace {

constexpr std::array<const char*, kEntryFieldCount> kNames = {
    catalog_fields::kTitle, catalog_fields::kAuthor, catalog_fields::kPublisher, catalog_fields::kYear,
    catalog_fields::kGenre, catalog_fields::kTags,   catalog_fields::kFile};
constexpr std::array<int, kEntryFieldCount> kLengths = {80, 80, 80, 4, 80, 254, 254};

}  // namespace

// at() throws std::out_of_range for a number that is no field, such as the -1 EntryFieldByName may
// return.
const char* EntryFieldName(int field) { return kNames.at(field); }

int EntryFieldLength(int field) { return kLengths.at(field); }

std::vector<engine::FieldEntry> EntryFieldEntries() {
  std::vector<engine::FieldEntry> fields;
  for (int field = 0; field < kEntryFieldCount; ++field) {
    engine::FieldEntry entry;
    entry.name = support::UpperLatinLetters(EntryFieldName(field));
    entry.type = field == kYearField ? 'N' : 'C';
    // The longest length, 254, still fits the uint8_t.
    entry.length = static_cast<uint8_t>(EntryFieldLength(field));
    fields.push_back(entry);
  }
  return fields;
}

int EntryFieldByName(std::string_view name) {
  // Only the given name is lowered, so the names in kNames must be lower case to match.
  const std::string wanted = support::LowerLatinLetters(support::TrimBlanks(name));
  for (int field = 0; field < kEntryFieldCount; ++field) {
    if (wanted == kNames[field]) return field;
  }
  return -1;
}

}  // namespace catalog
