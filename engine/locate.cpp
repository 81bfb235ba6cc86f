#include "engine/locate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/fields.h"
#include "engine/internal/hooks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/record_block_reader.h"
#include "engine/internal/records.h"
#include "engine/internal/work_areas.h"
#include "support/dates.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/numbers.h"
#include "support/settings.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr const char* kRoutine = "Locate/Count/Sum";

// The value as text, number or flag, as the field type needs it.
std::string ValueText(const SearchValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::get<double>(value)).ptr;
  return std::string(digits, end);
}

double ValueNumber(const SearchValue& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
  std::string text = std::get<std::string>(value);
  support::NormalizeNumberText(text);
  double number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

int32_t ValueInteger(const SearchValue& value) {
  const double number = std::round(ValueNumber(value));
  if (!(number > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(number < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(number);
}

bool ValueFlag(const SearchValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag;
  if (const double* number = std::get_if<double>(&value)) return *number != 0;
  const std::string text = support::UpperText(support::TrimBlanks(std::get<std::string>(value)));
  return text == "T" || text == "TRUE" || text == "Y" || text == "YES";
}

// Stored numbers always have a '.' for a point, whatever DecimalChar is.
std::string StoredDecimals(std::string text) {
  const size_t point = text.rfind(support::Settings().DecimalChar);
  if (point != std::string::npos) text[point] = '.';
  return text;
}

// The search text of a value for a field: what the field stores for it.
std::string SearchTextFor(const FieldEntry& field, const SearchValue& value) {
  switch (field.type) {
    case 'D':
      return support::DateToSortable(ValueText(value));
    case 'N':
    case 'F':
      if (field.decimals == 0) return support::IntToText(ValueInteger(value), field.length);
      return StoredDecimals(support::FloatToText(ValueNumber(value), field.length, field.decimals));
    case 'L':
      return ValueFlag(value) ? "T" : "F";
    default:  // C and M
      return ValueText(value);
  }
}

void UppercaseInPlace(std::string& text) {
  for (char& c : text) c = support::UpperChar(c);
}

// Whether the memo whose block number the field text holds has a line that
// contains the search text. No memo, or no memo text reader, is no match.
bool MemoMatches(WorkArea& area, const std::string& field_text) {
  const SearchState& search = Search();
  int32_t block = support::TextToInteger(support::TrimBlanks(field_text));
  const MemoHooks& memo = Hooks().memo;
  if (block <= 0 || memo.AssignMemo == nullptr) return false;
  TextFile text;
  if (!memo.AssignMemo(area, text, &block)) return false;
  if (text.open == nullptr || !text.open(text, TextFileMode::kInput)) return false;
  bool found = false;
  std::string line;
  while (!found && text.read_line != nullptr && text.read_line(text, line)) {
    if (!search.CaseSensitive) UppercaseInPlace(line);
    found = line.find(search.SearchText) != std::string::npos;
  }
  if (text.close != nullptr) text.close(text);
  return found;
}

// Whether a stored field text matches the search text; `text` may be changed.
bool FieldMatches(WorkArea& area, const FieldEntry& field, std::string& text) {
  const SearchState& search = Search();
  if (field.type == 'M') return MemoMatches(area, text);
  if (!search.Exact) {
    if (text.size() < search.SearchText.size()) return false;
    text.resize(search.SearchText.size());
  }
  if (!search.CaseSensitive) UppercaseInPlace(text);
  return text == search.SearchText;
}

// The first record from `first` to `last` whose field f matches, reading the
// file a block of records at a time; 0 when none does, -1 after a recorded
// read failure.
int32_t FindMatch(WorkArea& area, int f, int32_t first, int32_t last) {
  const FieldEntry& field = area.fields[f - 1];
  RecordBlockReader reader(area, first, last, "Peek", ReadRoutine::kSkip);
  std::string text;
  while (reader.Next()) {
    const RecordBlock& block = reader.Block();
    for (size_t i = 0; i < block.count; ++i) {
      text.assign(block.Record(i).substr(field.offset, field.length));
      if (FieldMatches(area, field, text)) return block.Number(i);
      if (support::ErrorCode() != 0) return -1;
    }
  }
  return support::ErrorCode() != 0 ? -1 : 0;
}

// Leaves the table at end of file, as a search that finds nothing does.
void GoToEnd(WorkArea& area) {
  if (GoBottom(area) && area.record_count > 0 && !area.eof) Skip(area, 1);
}

// Scans from record s with field f for the search text.
void Scan(WorkArea& area, int32_t s, int f) {
  SearchState& search = Search();
  if (s == 1) {
    if (!search.Exact) search.SearchText = support::TrimTrailing(search.SearchText);
    if (!search.CaseSensitive) UppercaseInPlace(search.SearchText);
    search.ContinueField = f;
  }
  const int32_t found = FindMatch(area, f, s, RecCount(area));
  if (found < 0) return;
  if (found > 0) {
    GO(area, found);
    return;
  }
  GoToEnd(area);
  search.ContinueField = 0;
}

// Continue without clearing the error state first.
void ContinueScan(WorkArea& area) {
  if (Search().ContinueField == 0) {
    support::SetError(support::kInvalidParameter, "Call to CONTINUE not preceeded by call to LOCATE. [Continue]");
    return;
  }
  Scan(area, RecNo(area) + 1, Search().ContinueField);
}

std::string FirstWord(const std::string& text) {
  const std::string trimmed = support::TrimBlanks(text);
  return trimmed.substr(0, trimmed.find(' '));
}

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = names.find(';'); at != std::string::npos; at = names.find(';', start)) {
    parts.push_back(names.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(names.substr(start));
  return parts;
}

// Back to a remembered position: its record, or the end of file when it was
// not on a record.
void ReturnTo(WorkArea& area, int32_t remembered) {
  support::ClearErrorCode();
  if (!GoToRecord(area, remembered)) GoToEnd(area);
}

}  // namespace

SearchState& Search() {
  static SearchState state;
  return state;
}

void ResetSearchState() { Search() = SearchState{}; }

bool LocateField(WorkArea& area, const std::string& field_name, const SearchValue& value, bool case_insensitive,
                 bool exact) {
  support::ClearErrorCode();
  std::string field_request = FirstWord(field_name);
  if (field_request.empty()) return false;
  if (case_insensitive) field_request += " NOCASE";
  if (exact) field_request += " EXACT";
  SearchState& search = Search();
  search.SearchText.clear();

  std::string name = support::UpperText(support::TrimBlanks(field_request));
  search.CaseSensitive = !support::RemoveOption(" NOCASE", name);
  search.Exact = support::RemoveOption(" EXACT", name);
  const int f = FieldNo(area, name);
  if (f == 0) {
    support::SetError(support::kInvalidParameter, "Unrecognized field name [" + std::string(kRoutine) + "(" +
                                             support::UpperText(field_request) + ")]");
    return false;
  }
  search.SearchText = SearchTextFor(area.fields[f - 1], value);
  Scan(area, 1, f);
  while (support::ErrorCode() == 0 && !dEOF(area) && !RecordVisible(area)) ContinueScan(area);
  return support::ErrorCode() == 0 && !dEOF(area);
}

bool Locate(WorkArea& area, const std::string& field_names, const std::vector<SearchValue>& values,
            bool case_insensitive, bool exact, bool move) {
  support::ClearErrorCode();
  const int32_t remembered = RecNo(area);
  bool found = false;
  const std::vector<std::string> names = SplitNames(field_names);
  // A name without a value of its own is not tried.
  for (size_t i = 0; i < names.size() && i < values.size() && !found; ++i) {
    found = LocateField(area, names[i], values[i], case_insensitive, exact);
    if (support::ErrorCode() != 0) return false;
  }
  if (!found || !move) ReturnTo(area, remembered);
  return found;
}

bool Continue(WorkArea& area) {
  support::ClearErrorCode();
  ContinueScan(area);
  return support::ErrorCode() == 0;
}

// The routines on the current work area.

bool LocateField(const std::string& field_name, const SearchValue& value, bool case_insensitive, bool exact) {
  support::ClearErrorCode();
  if (FirstWord(field_name).empty()) return false;
  WorkArea* area = RequireTable(kRoutine);
  return area != nullptr && LocateField(*area, field_name, value, case_insensitive, exact);
}

bool Locate(const std::string& field_names, const std::vector<SearchValue>& values, bool case_insensitive,
            bool exact, bool move) {
  support::ClearErrorCode();
  WorkArea* area = RequireTable(kRoutine);
  return area != nullptr && Locate(*area, field_names, values, case_insensitive, exact, move);
}

void Continue() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("Continue")) Continue(*area);
}

}  // namespace engine
