/*
 * Turns CSV bytes into rows that can be checked against a catalog. ReadBytes decodes the text,
 * takes the first row as the header and guesses a mapping from it. Source then applies whichever
 * mapping is set at that moment, so changing the mapping needs no second read. Plan builds the
 * source anew on each call.
 */
#include "catalog/import_csv.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/utf8.h"

namespace catalog {

bool CsvImport::ReadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "\"" + path + "\" cannot be read";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "\"" + path + "\" cannot be read";
    return false;
  }
  return ReadBytes(bytes, error);
}

bool CsvImport::ReadBytes(std::string_view bytes, std::string& error) {
  const CsvText text = DecodeCsvBytes(bytes);
  encoding_ = text.encoding;
  separator_ = text.separator;
  columns_.clear();
  rows_.clear();
  CsvReader reader(text.utf8, CsvDialect{separator_, true});
  CsvRow row;
  if (reader.Next(row)) columns_ = std::move(row.cells);
  while (reader.Next(row)) rows_.push_back(row);
  // Next ends the loop both at the end of the text and at malformed input; only the reader's error
  // tells them apart. Rows read before an error stay in rows_.
  error = reader.Error();
  if (error.empty() && columns_.empty()) error = "the file is empty";
  // Each read guesses afresh, so a mapping set earlier is replaced.
  mapping_ = GuessColumnMapping(columns_);
  return error.empty();
}

SourceRow CsvImport::MakeRow(const CsvRow& row) const {
  SourceRow source;
  source.line = row.line;
  for (int field = 0; field < kEntryFieldCount; ++field) {
    const int column = mapping_.ColumnOf(field);
    // A row may be shorter than the header; its missing cells leave the field's value empty.
    if (column != kNoColumn && static_cast<size_t>(column) < row.cells.size()) {
      source.values[field] = row.cells[column];
    }
  }
  // Spreadsheets end rows with empty cells past the last column; more values
  // than the header names are a row that does not belong to it.
  const auto last_value = std::find_if(row.cells.rbegin(), row.cells.rend(), [](const std::string& cell) {
    return !cell.empty();
  });
  // Counts the cells up to the last one that isn't empty: "a", "", "b", "" gives 3, and a row of
  // empty cells gives 0.
  const size_t values = static_cast<size_t>(row.cells.rend() - last_value);
  if (values > columns_.size()) {
    source.malformed = std::to_string(row.cells.size()) + " values where the header names " +
                       std::to_string(columns_.size()) + " columns";
  }
  return source;
}

ImportSource CsvImport::Source() const {
  ImportSource source;
  for (int field = 0; field < kEntryFieldCount; ++field) {
    const int column = mapping_.ColumnOf(field);
    source.labels[field] =
        column == kNoColumn ? std::string("no column") : "column " + platform::QuotedExcerpt(columns_[column]);
  }
  source.rows.reserve(rows_.size());
  for (const CsvRow& row : rows_) source.rows.push_back(MakeRow(row));
  return source;
}

ImportPlan CsvImport::Plan(const ExistingEntries& existing) const {
  return PlanImport(Source(), existing, DuplicateRule::kTitleAndAuthor);
}

}  // namespace catalog
