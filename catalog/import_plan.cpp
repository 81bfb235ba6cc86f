/*
 * Turns source rows into planned entries and collects the problems found on the way, without
 * touching the catalog. PlanImport runs a RowChecker over the rows, which appends to the plan's
 * entries and problems, and then has MarkDuplicates compare the results with the existing entries.
 * That order matters, because duplicate keys are built from the mended text. Each problem refers
 * to its entry by index.
 */
#include "catalog/import_plan.h"

#include <algorithm>
#include <unordered_set>

#include "catalog/import_values.h"
#include "platform/utf8.h"

namespace catalog {

namespace {

std::string Where(const SourceRow& row) {
  return row.line > 0 ? "line " + std::to_string(row.line) : row.origin;
}

class RowChecker {
 public:
  RowChecker(const ImportSource& source, const ExistingEntries& existing, ImportPlan& plan)
      : source_(source), existing_(existing), plan_(plan) {}

  // Appends the entry before any problem is recorded, since problems take the last index of
  // plan_.entries as their own. No further entry is appended during the call, so the reference to
  // the new one stays valid.
  void Check(const SourceRow& row) {
    const bool empty =
        std::all_of(row.values.begin(), row.values.end(), [](const std::string& v) { return v.empty(); });
    // A row without values is still kept when it is malformed, so that the fault gets reported.
    // Only truly empty strings count as empty: a row of blanks goes on and ends up untitled.
    if (empty && row.malformed.empty()) return;
    PlannedEntry& planned = plan_.entries.emplace_back();
    planned.line = row.line;
    planned.origin = row.origin;
    if (!row.malformed.empty()) {
      planned.refused = true;
      plan_.problems.push_back({plan_.entries.size() - 1, -1, ProblemKind::kMalformedRow,
                                Where(row) + ": " + row.malformed});
    }
    for (int field = 0; field < kEntryFieldCount; ++field) {
      if (field == kYearField) {
        CheckYear(row, planned);
      } else {
        CheckTextValue(row, field, planned);
      }
    }
    // Tests the stored title, not the source value. CheckText has removed trailing blanks by now,
    // so a title of three spaces counts as none.
    if (planned.entry.Text(kTitleField).empty()) {
      planned.untitled = true;
      Add(row, kTitleField, ProblemKind::kNoTitle, "no title; the row is left out");
    }
  }

 private:
  void Add(const SourceRow& row, int field, ProblemKind kind, const std::string& what) {
    const std::string text = Where(row) + ", " + source_.labels[field] + ": " + what;
    plan_.problems.push_back({plan_.entries.size() - 1, field, kind, text});
  }

  void CheckYear(const SourceRow& row, PlannedEntry& planned) {
    // An empty value parses as year 0 and raises no problem; only text that names no year gets
    // past the return below.
    const std::optional<int> year = ParseYear(row.values[kYearField]);
    if (year) {
      planned.entry.year = *year;
      return;
    }
    planned.mended = true;
    Add(row, kYearField, ProblemKind::kNotAYear, platform::QuotedExcerpt(row.values[kYearField]) + " is not a year");
  }

  void CheckTextValue(const SourceRow& row, int field, PlannedEntry& planned) {
    const std::string& value = row.values[field];
    CheckedText checked = CheckText(value, existing_.lengths[field]);
    // A control character refuses the entry but does not count as a change, because Changed looks
    // only at unstorable characters and length.
    if (checked.control_character) {
      planned.refused = true;
      Add(row, field, ProblemKind::kControlCharacter,
          "holds the control character " + CodePointName(checked.control) + ", which the catalog does not take");
    }
    if (checked.unstorable) {
      std::string character;
      platform::AppendUtf8(character, checked.first_unstorable);
      Add(row, field, ProblemKind::kUnstorable,
          platform::QuotedExcerpt(value) + " holds \"" + character + "\" (" + CodePointName(checked.first_unstorable) +
              "), which the catalog cannot store");
    }
    if (checked.too_long) {
      Add(row, field, ProblemKind::kTooLong,
          std::to_string(checked.length) + " characters, the field holds " +
              std::to_string(existing_.lengths[field]));
    }
    // A path that cannot be stored as it is names no file: it is left out
    // rather than kept broken.
    if (field == kFileField && checked.Changed()) checked.stored.clear();
    // Changed reads the flags, not the text, so a file path cleared just above still marks the
    // entry as mended. The flag is accumulated, so a later clean field does not reset it.
    planned.mended = planned.mended || checked.Changed();
    planned.entry.Text(field) = std::move(checked.stored);
  }

  const ImportSource& source_;
  const ExistingEntries& existing_;
  ImportPlan& plan_;
};

// Marks the entries the catalog holds already, and those an earlier row of
// the source brings in too.
void MarkDuplicates(ImportPlan& plan, const ExistingEntries& existing, DuplicateRule rule) {
  // A copy, because the keys of the planned rows are added to it while the caller's sets stay as
  // they are.
  std::unordered_set<std::string> seen =
      rule == DuplicateRule::kTitleAndAuthor ? existing.titles_and_authors : existing.files;
  for (PlannedEntry& planned : plan.entries) {
    // An untitled row is never added, so its key must not turn a later row into a duplicate.
    if (planned.untitled) continue;
    const ImportedEntry& entry = planned.entry;
    // Keys use the text as it would be stored. With an 80-character title field, two longer titles
    // that differ only after character 80 are duplicates if their authors match.
    std::string key = rule == DuplicateRule::kTitleAndAuthor
                          ? DuplicateKey(entry.Text(kTitleField), entry.Text(kAuthorField))
                          : entry.Text(kFileField);
    if (rule == DuplicateRule::kAttachedFile && key.empty()) continue;
    // insert reports false when the key is already there. Of three equal rows new to the catalog,
    // the first stays unmarked and the other two are duplicates.
    planned.duplicate = !seen.insert(std::move(key)).second;
  }
}

}  // namespace

bool ImportPlan::HasRefusals() const {
  return std::any_of(problems.begin(), problems.end(), [](const ImportProblem& p) { return !p.Mendable(); });
}

// True for refusals as well as mendable problems; HasRefusals tells the two apart.
bool ImportPlan::NeedsMending() const { return !problems.empty(); }

size_t ImportPlan::DuplicateCount() const {
  return static_cast<size_t>(
      std::count_if(entries.begin(), entries.end(), [](const PlannedEntry& e) { return e.duplicate; }));
}

ImportPlan PlanImport(const ImportSource& source, const ExistingEntries& existing, DuplicateRule rule) {
  ImportPlan plan;
  // Enough for one entry per row; empty rows leave some of it unused.
  plan.entries.reserve(source.rows.size());
  RowChecker checker(source, existing, plan);
  for (const SourceRow& row : source.rows) checker.Check(row);
  MarkDuplicates(plan, existing, rule);
  return plan;
}

}  // namespace catalog
