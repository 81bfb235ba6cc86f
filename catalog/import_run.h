// Carrying out a checked import: the user's choices decide which planned
// entries go in, and the catalog gets all of them or none.
#pragma once

#include <cstddef>
#include <string>

#include "catalog/import_append.h"
#include "catalog/import_plan.h"

namespace catalog {

struct ImportChoices {
  bool mend_values = false;      // import values that do not fit cut or replaced; else stop
  bool keep_duplicates = false;  // add rows the catalog holds already; else skip them
};

struct ImportSummary {
  size_t added = 0;    // entries the catalog gained
  size_t skipped = 0;  // rows left out: duplicates, rows without a title
  size_t changed = 0;  // entries added with a value cut or replaced
};

enum class ImportOutcome {
  kDone,       // the entries are in the catalog
  kRefused,    // the plan has problems the choices do not mend; nothing was written
  kCancelled,  // the user cancelled; nothing was written
  kFailed,     // the catalog could not take them; nothing was written
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::kFailed;
  ImportSummary summary;  // for kDone; otherwise what would have been
  std::string message;    // for kRefused and kFailed: what to tell the user
};

// "3 entries added, 1 skipped, 0 changed".
std::string SummaryText(const ImportSummary& summary);

// Writes the plan's entries to the catalog table at `path` (engine text).
ImportResult RunImport(const std::string& path, const ImportPlan& plan, const ImportChoices& choices,
                       const ImportProgress& progress);

}  // namespace catalog
