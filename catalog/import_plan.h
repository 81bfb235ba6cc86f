// An import checked before anything is written: every row of the source
// turned into the entry it would add, each value that the catalog cannot
// store listed as a problem with its row and column, and the rows that the
// catalog holds already marked as duplicates. A dialog shows the plan as its
// preview; the import then writes the entries the user's choices let through.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalog/import_entry.h"
#include "catalog/import_existing.h"

namespace catalog {

// The values of one row of the source, in UTF-8, one per catalog field
// (empty for a field the source does not fill).
struct SourceRow {
  int line = 0;        // line of a CSV file on which the row starts; 0 for other sources
  std::string origin;  // where the row comes from when it has no line (an audio file's path)
  std::array<std::string, kEntryFieldCount> values;
  std::string malformed;  // what is wrong with the row as a whole ("5 values where ..."), or empty
};

struct ImportSource {
  // Per field, what fills it, for messages: "column \"Title\"", "tag title".
  std::array<std::string, kEntryFieldCount> labels;
  std::vector<SourceRow> rows;
};

enum class ProblemKind {
  kControlCharacter,  // refused: NUL or another control character but tab, CR, LF
  kUnstorable,        // a character the catalog's code page lacks: replaced when mended
  kTooLong,           // longer than the field: cut when mended
  kNotAYear,          // the year column names no year: 0 when mended
  kNoTitle,           // a row with values but no title: left out when mended
  kMalformedRow,      // refused: the row as a whole cannot be read (field is -1)
};

struct ImportProblem {
  size_t entry = 0;  // the entry of the plan it belongs to
  int field = 0;
  ProblemKind kind = ProblemKind::kTooLong;
  std::string text;  // "line 4, column \"Title\": 95 characters, the field holds 80"

  // Whether the import can go on with the value mended.
  bool Mendable() const { return kind != ProblemKind::kControlCharacter && kind != ProblemKind::kMalformedRow; }
};

enum class DuplicateRule {
  kTitleAndAuthor,  // an entry with the same title and author (case folded)
  kAttachedFile,    // an entry with the same attached file
};

struct PlannedEntry {
  int line = 0;
  std::string origin;
  ImportedEntry entry;     // the values as they would be stored (mended where needed)
  bool duplicate = false;  // the catalog, or an earlier row, holds it already
  bool mended = false;     // a value had to be cut or replaced
  bool refused = false;    // a value cannot be stored at all
  bool untitled = false;   // no title: never added
};

struct ImportPlan {
  std::vector<PlannedEntry> entries;
  std::vector<ImportProblem> problems;  // in row order, then field order

  bool HasRefusals() const;
  bool NeedsMending() const;
  size_t DuplicateCount() const;
};

// Checks every row of the source against the catalog. Rows whose values
// are all empty (the trailing rows of a spreadsheet) are left out.
ImportPlan PlanImport(const ImportSource& source, const ExistingEntries& existing, DuplicateRule rule);

}  // namespace catalog
