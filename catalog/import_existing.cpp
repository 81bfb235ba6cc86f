/*
 * Loads what a catalog table already holds, so that planned rows can be compared with it.
 * ReadExistingEntries opens the table, has FindCatalogFields turn field names into numbers, copies
 * the field lengths and then scans the records block by block into two sets. The planner builds
 * its title and author keys with the same DuplicateKey, so both sides fold text alike.
 */
#include "catalog/import_existing.h"

#include "catalog/csv_text.h"
#include "support/text.h"

namespace catalog {

namespace {

// Keeps the two halves of a key apart: "AB" with "C" and "A" with "BC" would otherwise give the
// same key.
constexpr char kKeySeparator = '\x01';

std::string StoredValue(const engine::RecordBlock& block, size_t i, const engine::FieldEntry& field) {
  std::string value(block.Record(i).substr(field.offset, field.length));
  // The record holds raw table bytes; when the block carries a map, each byte goes through it
  // before the value is compared with anything.
  if (block.text_map != nullptr) {
    for (char& c : value) c = static_cast<char>((*block.text_map)[static_cast<unsigned char>(c)]);
  }
  return support::TrimTrailing(value);
}

}  // namespace

engine::TableOptions OwnCatalogOpen(bool read_only) {
  static unsigned opens = 0;
  engine::TableOptions options;
  options.text = engine::TableText::kOem;
  options.read_only = read_only;
  options.alias = "CATALOG" + std::to_string(++opens % 1000);
  return options;
}

std::string TakeEngineMessage() {
  std::string message = Windows1252ToUtf8(engine::Table::TakeErrorMessage());
  // Erasing the one character at the match leaves the "\n" in its place, so "a\r\nb" becomes
  // "a\nb" and the search goes on from there.
  for (size_t at = message.find("\r\n"); at != std::string::npos; at = message.find("\r\n", at)) message.erase(at, 1);
  return message;
}

std::string DuplicateKey(const std::string& title, const std::string& author) {
  return support::UpperText(support::TrimBlanks(title)) + kKeySeparator +
         support::UpperText(support::TrimBlanks(author));
}

bool FindCatalogFields(engine::Table& table, std::array<int, kEntryFieldCount>& numbers, std::string& problem) {
  for (int field = 0; field < kEntryFieldCount; ++field) {
    const std::string name = support::UpperLatinLetters(EntryFieldName(field));
    numbers[field] = table.FieldNo(name);
    const char wanted = field == kYearField ? 'N' : 'C';
    // Number 0 means the field was not found, and testing it first keeps FieldAt from being asked
    // for field 0.
    if (numbers[field] == 0 || table.FieldAt(numbers[field]).type != wanted) {
      problem = "the table is no catalog: it has no " + std::string(wanted == 'N' ? "number" : "text") +
                " field " + name;
      return false;
    }
  }
  return true;
}

bool ReadExistingEntries(const std::string& path, ExistingEntries& existing, std::string& problem) {
  engine::Table table;
  if (!table.Open(path, OwnCatalogOpen(true))) {
    problem = TakeEngineMessage();
    return false;
  }
  std::array<int, kEntryFieldCount> numbers{};
  if (!FindCatalogFields(table, numbers, problem)) return false;
  for (int field = 0; field < kEntryFieldCount; ++field) existing.lengths[field] = table.FieldAt(numbers[field]).length;
  const engine::FieldEntry title = table.FieldAt(numbers[kTitleField]);
  const engine::FieldEntry author = table.FieldAt(numbers[kAuthorField]);
  const engine::FieldEntry file = table.FieldAt(numbers[kFileField]);
  const bool scanned = table.ScanRecords([&](const engine::RecordBlock& block) {
    for (size_t i = 0; i < block.count; ++i) {
      existing.titles_and_authors.insert(DuplicateKey(StoredValue(block, i, title), StoredValue(block, i, author)));
      std::string attached = StoredValue(block, i, file);
      // Entries without an attached file stay out of the set; an empty string in it would stand
      // for all of them at once.
      if (!attached.empty()) existing.files.insert(std::move(attached));
    }
    return true;
  });
  // A scan that stops midway can leave both sets partly filled, so their contents count only when
  // the function returns true.
  if (!scanned) {
    problem = TakeEngineMessage();
    return false;
  }
  return true;
}

}  // namespace catalog
