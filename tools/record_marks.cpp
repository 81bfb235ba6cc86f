/*
 * Changes deletion marks in two passes: all numbers are parsed and checked against the record
 * count, then each record is gone to, locked, changed and unlocked in turn. The first failure ends
 * the second pass, and records already changed are not set back.
 */
#include "tools/record_marks.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "support/lock_wait.h"
#include "tools/cell_values.h"
#include "tools/console.h"
#include "tools/lock_wait.h"
#include "tools/options.h"
#include "tools/table_index.h"

namespace tools {

namespace {

// Word 0 is the table name, so numbers start at 1. Success needs at least one number, which also
// guarantees that split.words[0] exists for the caller.
bool ParseRecordNumbers(const Arguments& words, std::vector<int32_t>& numbers) {
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    int32_t r = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), r);
    // Parsing "12x" gives 12 without an error, so the end pointer must be checked too; a number
    // too large for int32_t comes back as an error.
    if (error != std::errc() || end != word.data() + word.size()) return false;
    numbers.push_back(r);
  }
  return !numbers.empty();
}

// Marks one record under its lock; false after printing what went wrong.
bool MarkRecord(const Command& command, engine::Table& table, int32_t r, bool (*operation)(engine::Table&)) {
  if (!table.Go(r)) {
    PrintEngineError();
    return false;
  }
  if (!WaitForLock([&] { return table.LockRecord(); })) {
    PrintCommandError(command.name, "another program held the lock of record " + std::to_string(r) + " for " + support::LockWaitText());
    return false;
  }
  const bool marked = operation(table);
  if (!marked) PrintEngineError();
  // The lock is released also when the operation failed.
  table.Unlock();
  return marked;
}

}  // namespace

int MarkRecords(const Command& command, const Arguments& args, bool (*operation)(engine::Table&)) {
  SplitArguments split;
  std::vector<int32_t> numbers;
  if (!SplitFlags(args, {"--ansi"}, split) || !ParseRecordNumbers(split.words, numbers)) return UsageError(command);
  PinValueConventions();
  engine::Table table;
  if (const int failed = OpenTableArgument(table, split.words[0], CommandTableOptions(split.Has("--ansi"), false))) {
    return failed;
  }
  bool indexed = false;
  if (const int failed = OpenProductionIndex(table, indexed)) return failed;
  const int32_t count = table.RecordCount();
  // With 5 records, the arguments 2 and 9 change nothing: 9 is refused before 2 is marked.
  for (int32_t r : numbers) {
    if (r < 1 || r > count) {
      table.Close();
      return PrintCommandError(command.name, "record " + std::to_string(r) + " does not exist (the table has " +
                                                 std::to_string(count) + " records; nothing was changed)");
    }
  }
  bool ok = true;
  for (size_t i = 0; i < numbers.size() && ok; ++i) ok = MarkRecord(command, table, numbers[i], operation);
  // The table is closed also after a failed record, and a failing close is reported on its own.
  if (!table.Close()) return PrintEngineError();
  return ok ? kExitOk : kExitFailure;
}

}  // namespace tools
