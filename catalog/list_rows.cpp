/*
 * Fills a ListRows from one scan of the table. The field places are looked up once, in the order
 * of the chosen columns; then each visible record adds one text per column and its record number,
 * so one row index fits them all.
 */
#include "catalog/list_rows.h"

#include <algorithm>
#include <charconv>

#include "catalog/catalog_fields.h"
#include "dataset/file_dataset.h"
#include "dataset/record_scan.h"
#include "support/mapped_text.h"

namespace catalog {

namespace {

const char* FieldOf(ListColumn column) {
  switch (column) {
    case ListColumn::kTitle: return catalog_fields::kTitle;
    case ListColumn::kAuthor: return catalog_fields::kAuthor;
    case ListColumn::kPublisher: return catalog_fields::kPublisher;
    case ListColumn::kGenre: return catalog_fields::kGenre;
    case ListColumn::kYear: return catalog_fields::kYear;
    case ListColumn::kTags: return catalog_fields::kTags;
  }
  return catalog_fields::kTitle;
}

// Where each column's field lies in the stored records.
struct ColumnPlace {
  engine::StoredPlace place;
  bool number = false;
};

// Appends the column's text of one record to `texts`: the characters turned
// into ANSI text in place, or the whole number in decimal.
void AppendColumn(CompactTexts& texts, const ColumnPlace& column, std::string_view record,
                  const engine::ByteMap& text_map) {
  const std::string_view stored = column.place.In(record);
  if (column.number) {
    char digits[16];
    // to_chars writes no terminating zero, so the length comes from the returned end: 1987 gives
    // 4. Unlike in the filter, a year of 0 becomes the text "0".
    const char* end = std::to_chars(digits, digits + sizeof digits, dataset::StoredWholeNumber(stored, text_map)).ptr;
    texts.Add(std::string_view(digits, static_cast<size_t>(end - digits)));
    return;
  }
  support::AppendMapped(texts.Buffer(), dataset::StoredCharacters(stored, text_map), text_map);
  texts.Close();
}

}  // namespace

void ListRows::Reserve(size_t count) {
  records_.reserve(count);
  for (CompactTexts& texts : texts_) texts.Reserve(count);
}

void ListRows::ShrinkToFit() {
  records_.shrink_to_fit();
  for (CompactTexts& texts : texts_) texts.ShrinkToFit();
}

ListRows ReadListRows(dataset::TVxDbf& table, const std::vector<ListColumn>& columns,
                      const std::function<void()>& between_blocks) {
  std::vector<ColumnPlace> places;
  // The position in `places` is also the column index in `rows`, so both must be built from the
  // same list.
  for (const ListColumn column : columns) places.push_back({table.FieldPlace(FieldOf(column)), column == ListColumn::kYear});
  ListRows rows(columns);
  // A negative count would become a huge size_t, hence the floor of 0.
  rows.Reserve(static_cast<size_t>(std::max(0, table.RecCount())));
  table.ScanRecords([&](const engine::RecordBlock& block) {
    const engine::ByteMap& text_map = *block.text_map;
    for (size_t i = 0; i < block.count; ++i) {
      // Skipped before anything is added, so a hidden record leaves no texts without a record
      // number.
      if (!block.Visible(i)) continue;
      const std::string_view record = block.Record(i);
      for (size_t c = 0; c < places.size(); ++c) AppendColumn(rows.ColumnTexts(c), places[c], record, text_map);
      rows.AddRecord(block.Number(i));
    }
    // Calling an empty std::function would throw, and the default argument is empty.
    if (between_blocks) between_blocks();
    return true;
  });
  // Room was reserved for the whole record count, which can exceed the visible rows.
  rows.ShrinkToFit();
  return rows;
}

}  // namespace catalog
