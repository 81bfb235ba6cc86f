/*
 * Searches a table in one pass over its stored records. A plan made first fixes the key and the
 * places of the fields to look at, so the work for each record needs no lookup by field name. Each
 * block brings its own character map, from which a lowered one is made for matching; the plain map
 * serves to write the title and file of a match into the results.
 */
#include "catalog/catalog_search.h"

#include <array>
#include <charconv>

#include "catalog/catalog_fields.h"
#include "dataset/file_dataset.h"
#include "dataset/record_scan.h"
#include "support/mapped_text.h"

namespace catalog {

namespace {

// The text fields in the order they are tested.
constexpr std::array<const char*, 5> kTextFields = {catalog_fields::kTitle, catalog_fields::kAuthor,
                                                     catalog_fields::kPublisher, catalog_fields::kGenre,
                                                     catalog_fields::kTags};

// What one search looks for and where, fixed before the scan.
struct SearchPlan {
  std::string key;
  std::vector<engine::StoredPlace> text_fields;  // the ticked ones, in order
  bool year = false;
  engine::StoredPlace year_place;
  engine::StoredPlace title_place;
  engine::StoredPlace file_place;
};

SearchPlan PlanFor(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields) {
  SearchPlan plan{key, {}, fields.year, {}, table.FieldPlace(catalog_fields::kTitle),
                   table.FieldPlace(catalog_fields::kFile)};
  // Runs parallel to kTextFields: entry i here must be the tick for field i there, so a change of
  // order has to be made in both.
  const std::array<bool, kTextFields.size()> ticked = {fields.title, fields.author, fields.publisher, fields.genre,
                                                       fields.tags};
  for (size_t i = 0; i < kTextFields.size(); ++i) {
    if (ticked[i]) plan.text_fields.push_back(table.FieldPlace(kTextFields[i]));
  }
  // Left at its default when the year is not ticked; EntryMatches checks plan.year before this
  // place is read.
  if (fields.year) plan.year_place = table.FieldPlace(catalog_fields::kYear);
  return plan;
}

// Looks for the key anywhere in the year's decimal digits, so "99" finds both 1999 and 1992's
// neighbour 1991 is passed over.
bool YearMatches(std::string_view record, const SearchPlan& plan, const engine::ByteMap& text_map) {
  const int32_t year = dataset::StoredWholeNumber(plan.year_place.In(record), text_map);
  // Room enough for every 32-bit value, which takes at most 11 characters with its sign, so the
  // conversion's error code need not be checked.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, year).ptr;
  return std::string_view(digits, static_cast<size_t>(end - digits)).find(plan.key) != std::string_view::npos;
}

// Tests the chosen fields in their fixed order and stops at the first match.
// `folded` reads the stored bytes as ANSI with A-Z lowered.
bool EntryMatches(std::string_view record, const SearchPlan& plan, const engine::ByteMap& folded,
                  const engine::ByteMap& text_map) {
  for (const engine::StoredPlace& place : plan.text_fields) {
    // Only the stored text is lowered here, through the map; a key with capital A-Z would find
    // nothing in these fields.
    if (support::MappedContains(dataset::StoredCharacters(place.In(record), folded), folded, plan.key)) return true;
  }
  return plan.year && YearMatches(record, plan, text_map);
}

// Adds a found entry; `title` and `file` are scratch texts kept between calls.
void AddResult(SearchResults& found, std::string_view record, int32_t number, const SearchPlan& plan,
               const engine::ByteMap& text_map, std::string& title, std::string& file) {
  // The texts are appended to below, so what the previous match left must go first; clearing lets
  // their memory be used again.
  title.clear();
  file.clear();
  support::AppendMapped(title, dataset::StoredCharacters(plan.title_place.In(record), text_map), text_map);
  support::AppendMapped(file, dataset::StoredCharacters(plan.file_place.In(record), text_map), text_map);
  found.Add(title, file, number);
}

}  // namespace

SearchResults SearchCatalog(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields,
                            const std::function<void()>& between_blocks) {
  const SearchPlan plan = PlanFor(table, key, fields);
  SearchResults found;
  std::string title;
  std::string file;
  table.ScanRecords([&](const engine::RecordBlock& block) {
    const engine::ByteMap& text_map = *block.text_map;
    // Made once for each block rather than for each record, since it follows from the block's map
    // alone.
    const engine::ByteMap folded = support::WithLatinLettersLowered(text_map);
    for (size_t i = 0; i < block.count; ++i) {
      const std::string_view record = block.Record(i);
      // Visibility is tested first, so a record the table hides is neither compared nor listed.
      if (block.Visible(i) && EntryMatches(record, plan, folded, text_map)) {
        AddResult(found, record, block.Number(i), plan, text_map, title, file);
      }
    }
    // Calling an empty std::function would throw, and the default argument is an empty one.
    if (between_blocks) between_blocks();
    return true;
  });
  found.ShrinkToFit();
  return found;
}

}  // namespace catalog
