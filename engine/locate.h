// Locate and Continue: a sequential search in record-number order for the
// first record whose field holds a value. The scan reads each record's stored
// field straight from the file, so the current record is touched only when a
// match is found (or at the end when none is).
//
// Comparison: the field text as stored (no code-page translation) against the
// search text. Without options a record matches when its field starts with
// the search text (whose trailing blanks are ignored); EXACT compares the whole
// field, trailing blanks included; NOCASE compares both sides uppercased.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/table_types.h"

namespace engine {

// A value to search for, in the form the caller has it. Each field type takes
// the form it needs: C and M text, D a date text in the display form of the
// current date type, N and F a number, L a flag.
using SearchValue = std::variant<std::string, double, bool>;

// The engine-wide search state that Continue goes on with.
struct SearchState {
  std::string SearchText;
  bool CaseSensitive = true;
  bool Exact = false;
  int ContinueField = 0;  // field of the last successful search; 0 when none
};

SearchState& Search();
void ResetSearchState();

// Finds the first record whose field holds the value and, with move, makes it
// the current record. Several field names separated by ";" are alternatives,
// each with the value of the same position: the result is the first record
// matching the first field that has any match. When nothing is found, or move
// is false, the current record stays where it was. Deleted records that the
// work area hides are passed over.
bool Locate(const std::string& field_names, const std::vector<SearchValue>& values, bool case_insensitive,
            bool exact, bool move);

// One field (the first word of the text); the table is left on the match, or
// at end of file when there is none. An unknown field records error 220.
bool LocateField(const std::string& field_name, const SearchValue& value, bool case_insensitive, bool exact);

// Searches on from the record after the current one with the field and search
// text of the last successful search; error 220 when there was none.
void Continue();

// The same on a given work area.
bool Locate(WorkArea& area, const std::string& field_names, const std::vector<SearchValue>& values,
            bool case_insensitive, bool exact, bool move);
bool LocateField(WorkArea& area, const std::string& field_name, const SearchValue& value, bool case_insensitive,
                 bool exact);
bool Continue(WorkArea& area);

}  // namespace engine
