// A CSV file on its way into a catalog, as the import dialog and tomekeep-db
// import drive it: read the file (its encoding and separator found from it),
// show its columns and first rows, let the user map columns to the seven
// catalog fields (the headers of common exports come mapped), then check
// the rows against the catalog (import_plan.h) and run the import
// (import_run.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/csv_reader.h"
#include "catalog/csv_text.h"
#include "catalog/import_mapping.h"
#include "catalog/import_plan.h"

namespace catalog {

class CsvImport {
 public:
  // Reads the file at `path` (a native path); false with `error` set when it
  // cannot be read, is empty or is no well-formed CSV ("line 7: unterminated
  // quoted field").
  bool ReadFile(const std::string& path, std::string& error);
  // The same for the file's bytes.
  bool ReadBytes(std::string_view bytes, std::string& error);

  CsvEncoding Encoding() const { return encoding_; }
  char Separator() const { return separator_; }
  // The header row's cells.
  const std::vector<std::string>& Columns() const { return columns_; }
  // The data rows, as the file has them.
  const std::vector<CsvRow>& Rows() const { return rows_; }

  // The mapping in use: the guessed one until SetMapping.
  const ColumnMapping& Mapping() const { return mapping_; }
  void SetMapping(const ColumnMapping& mapping) { mapping_ = mapping; }

  // The rows' values under the mapping, ready for PlanImport.
  ImportSource Source() const;
  // Source() checked against the catalog; duplicates by title and author.
  ImportPlan Plan(const ExistingEntries& existing) const;

 private:
  SourceRow MakeRow(const CsvRow& row) const;

  CsvEncoding encoding_ = CsvEncoding::kUtf8;
  char separator_ = ',';
  std::vector<std::string> columns_;
  std::vector<CsvRow> rows_;
  ColumnMapping mapping_;
};

}  // namespace catalog
