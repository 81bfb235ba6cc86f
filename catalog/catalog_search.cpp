#include "catalog/catalog_search.h"

#include <charconv>

#include "catalog/catalog_fields.h"
#include "dataset/file_dataset.h"
#include "dataset/record_scan.h"
#include "support/mapped_text.h"

namespace catalog {

namespace {

// The fields of SearchResults::TextField, in its order.
constexpr std::array<const char*, SearchResults::kTextFieldCount> kKeptFields = {
    catalog_fields::kTitle, catalog_fields::kAuthor, catalog_fields::kPublisher,
    catalog_fields::kGenre, catalog_fields::kTags,   catalog_fields::kFile};

// The text fields a search can test, in the order they are tested.
constexpr std::array<SearchResults::TextField, 5> kTestedFields = {
    SearchResults::kTitle, SearchResults::kAuthor, SearchResults::kPublisher, SearchResults::kGenre,
    SearchResults::kTags};

// What one search looks for and where, fixed before the scan.
struct SearchPlan {
  std::string key;
  std::vector<engine::StoredPlace> tested;  // the ticked text fields, in order
  bool year = false;
  engine::StoredPlace year_place;
  std::array<engine::StoredPlace, SearchResults::kTextFieldCount> kept;
};

SearchPlan PlanFor(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields) {
  SearchPlan plan{key, {}, fields.year, table.FieldPlace(catalog_fields::kYear), {}};
  for (size_t i = 0; i < kKeptFields.size(); ++i) plan.kept[i] = table.FieldPlace(kKeptFields[i]);
  const std::array<bool, kTestedFields.size()> ticked = {fields.title, fields.author, fields.publisher,
                                                         fields.genre, fields.tags};
  for (size_t i = 0; i < kTestedFields.size(); ++i) {
    if (ticked[i]) plan.tested.push_back(plan.kept[kTestedFields[i]]);
  }
  return plan;
}

bool YearMatches(int32_t year, const SearchPlan& plan) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, year).ptr;
  return std::string_view(digits, static_cast<size_t>(end - digits)).find(plan.key) != std::string_view::npos;
}

int32_t StoredYear(std::string_view record, const SearchPlan& plan, const engine::ByteMap& text_map) {
  return dataset::StoredWholeNumber(plan.year_place.In(record), text_map);
}

// Tests the chosen fields in their fixed order and stops at the first match.
// `folded` reads the stored bytes as ANSI with A-Z lowered.
bool EntryMatches(std::string_view record, const SearchPlan& plan, const engine::ByteMap& folded,
                  const engine::ByteMap& text_map) {
  for (const engine::StoredPlace& place : plan.tested) {
    if (support::MappedContains(dataset::StoredCharacters(place.In(record), folded), folded, plan.key)) return true;
  }
  return plan.year && YearMatches(StoredYear(record, plan, text_map), plan);
}

// Keeps a found entry: its text fields turned into ANSI text in place.
void AddResult(SearchResults& found, std::string_view record, int32_t number, const SearchPlan& plan,
               const engine::ByteMap& text_map) {
  for (size_t i = 0; i < plan.kept.size(); ++i) {
    CompactTexts& texts = found.Texts(static_cast<SearchResults::TextField>(i));
    support::AppendMapped(texts.Buffer(), dataset::StoredCharacters(plan.kept[i].In(record), text_map), text_map);
    texts.Close();
  }
  found.Close(StoredYear(record, plan, text_map), number);
}

}  // namespace

Entry SearchResults::EntryAt(size_t i) const {
  const auto text = [&](TextField field) { return std::string(Text(i, field)); };
  return {text(kTitle), text(kAuthor), text(kPublisher), text(kGenre), Year(i), text(kTags), text(kFile)};
}

void SearchResults::ShrinkToFit() {
  for (CompactTexts& texts : texts_) texts.ShrinkToFit();
  years_.shrink_to_fit();
  records_.shrink_to_fit();
}

SearchResults SearchCatalog(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields,
                            const std::function<void()>& between_blocks) {
  const SearchPlan plan = PlanFor(table, key, fields);
  SearchResults found;
  table.ScanRecords([&](const engine::RecordBlock& block) {
    const engine::ByteMap& text_map = *block.text_map;
    const engine::ByteMap folded = support::WithLatinLettersLowered(text_map);
    for (size_t i = 0; i < block.count; ++i) {
      const std::string_view record = block.Record(i);
      if (block.Visible(i) && EntryMatches(record, plan, folded, text_map)) {
        AddResult(found, record, block.Number(i), plan, text_map);
      }
    }
    if (between_blocks) between_blocks();
    return true;
  });
  found.ShrinkToFit();
  return found;
}

}  // namespace catalog
