// A catalog written out as CSV that spreadsheets and other programs read, and
// that the import reads back to the same entries: UTF-8, a header row naming
// the seven fields (title, author, publisher, year, genre, tags, file), one
// row per entry, values separated by commas, lines ended by CR LF, a value
// holding a comma, a double quote or a line break in double quotes with its
// double quotes doubled (RFC 4180). Texts lose only their trailing blanks (the
// field's padding); a year of 0 (none given) is left empty.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "catalog/import_append.h"

namespace catalog {

struct ExportChoices {
  // Only these records, in this order (the list as the window shows it,
  // filtered and sorted); nothing: every record in record order.
  std::optional<std::vector<int32_t>> records;
  // Starts the file with a UTF-8 byte-order mark, which some spreadsheets
  // need to see the text is UTF-8.
  bool byte_order_mark = false;
};

enum class ExportOutcome { kDone, kCancelled, kFailed };

struct ExportResult {
  ExportOutcome outcome = ExportOutcome::kFailed;
  size_t exported = 0;  // entries written
  std::string message;  // for kFailed: what happened
};

// Writes the catalog table at `catalog_path` (engine text) to `out`. The
// progress function hears (entries written, entries to write) and may cancel.
ExportResult ExportCatalog(const std::string& catalog_path, std::FILE* out, const ExportChoices& choices,
                           const ImportProgress& progress);

// The same into the file at `file_path` (a native path), which is replaced
// only when the whole export succeeded: the rows go to a file beside it
// first, renamed over it at the end.
ExportResult ExportCatalogToFile(const std::string& catalog_path, const std::string& file_path,
                                 const ExportChoices& choices, const ImportProgress& progress);

}  // namespace catalog
