/*
 * Applies the user's choices to a checked plan and hands the chosen entries to AppendEntries in a
 * single call. RunImport first sorts the planned entries into skipped and chosen, then asks
 * Refusal whether the plan may go in at all, and only then appends. The append outcome is
 * translated into the result's outcome and message.
 */
#include "catalog/import_run.h"

#include <algorithm>

namespace catalog {

namespace {

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Why the plan cannot go in with these choices; empty when it can.
std::string Refusal(const ImportPlan& plan, const ImportChoices& choices) {
  // Counts problems, not rows: a row with control characters in two fields adds two.
  const size_t refused = static_cast<size_t>(std::count_if(
      plan.problems.begin(), plan.problems.end(), [](const ImportProblem& p) { return !p.Mendable(); }));
  if (refused > 0) return Count(refused, "value", "values") + " cannot be imported; nothing was imported";
  // Without mending, one problem anywhere stops the whole import, even when its row would have
  // been skipped.
  if (!choices.mend_values && !plan.problems.empty()) {
    return Count(plan.problems.size(), "value does", "values do") +
           " not fit the catalog; nothing was imported";
  }
  return {};
}

}  // namespace

std::string SummaryText(const ImportSummary& summary) {
  return Count(summary.added, "entry", "entries") + " added, " + std::to_string(summary.skipped) + " skipped, " +
         std::to_string(summary.changed) + " changed";
}

ImportResult RunImport(const std::string& path, const ImportPlan& plan, const ImportChoices& choices,
                       const ImportProgress& progress) {
  ImportResult result;
  std::vector<const ImportedEntry*> entries;
  entries.reserve(plan.entries.size());
  for (const PlannedEntry& planned : plan.entries) {
    // keep_duplicates lets duplicates through but has no effect on untitled rows.
    if (planned.untitled || (planned.duplicate && !choices.keep_duplicates)) {
      ++result.summary.skipped;
      continue;
    }
    // Pointers into the plan, not copies, so the plan must stay unchanged until AppendEntries
    // returns.
    entries.push_back(&planned.entry);
    if (planned.mended) ++result.summary.changed;
  }
  // Comes after the counting, so a refused result still tells how many rows would have been
  // skipped or changed, while added stays 0.
  result.message = Refusal(plan, choices);
  if (!result.message.empty()) {
    result.outcome = ImportOutcome::kRefused;
    return result;
  }
  const AppendResult appended = AppendEntries(path, entries, progress);
  result.summary.added = appended.added;
  result.message = appended.message;
  switch (appended.outcome) {
    case AppendOutcome::kAdded:
      result.outcome = ImportOutcome::kDone;
      break;
    case AppendOutcome::kCancelled:
      result.outcome = ImportOutcome::kCancelled;
      result.message = "the import was cancelled; nothing was imported";
      break;
    case AppendOutcome::kFailed:
      result.outcome = ImportOutcome::kFailed;
      // Appended on a new line, so that the reason AppendEntries gave stays in front; a cancelled
      // import replaces the message instead.
      result.message += "\nnothing was imported; the catalog is as it was";
      break;
  }
  return result;
}

}  // namespace catalog
