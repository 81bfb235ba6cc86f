// tomekeep-db append TABLE [--ansi]: adds the rows of a CSV text on standard
// input as new records. The header row names the fields; fields it does not
// name stay blank. Every row is checked before the first one is written.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/table.h"
#include "platform/utf8.h"
#include "support/lock_wait.h"
#include "support/text.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "catalog/csv_reader.h"
#include "tools/lock_wait.h"
#include "tools/options.h"
#include "tools/table_index.h"

namespace tools {

using catalog::CsvReader;
using catalog::CsvRow;

namespace {

// The two columns that `dump` writes before the fields, so that dumped rows
// can be appended to a table of the same layout: the record number, which is
// skipped, and the deletion mark (1 or 0), which the new record takes over.
constexpr const char* kRecordNumberColumn = "_recno";
constexpr const char* kDeletedColumn = "_deleted";
constexpr int kSkippedColumn = 0;
constexpr int kDeletedMark = -1;

// The field number of each column of the header row, or one of the two
// values above.
bool MapColumns(engine::Table& table, const CsvRow& header, std::vector<int>& columns, std::string& problem) {
  for (const std::string& cell : header.cells) {
    if (cell == kRecordNumberColumn || cell == kDeletedColumn) {
      columns.push_back(cell == kDeletedColumn ? kDeletedMark : kSkippedColumn);
      continue;
    }
    const std::optional<std::string> name = ArgumentToAnsi(cell);
    const int f = name ? table.FieldNo(support::TrimBlanks(*name)) : 0;
    if (f == 0) {
      problem = "line " + std::to_string(header.line) + ": the table has no field " + platform::QuotedExcerpt(cell);
      return false;
    }
    for (int taken : columns) {
      if (taken == f) {
        problem = "line " + std::to_string(header.line) + ": field " + platform::QuotedExcerpt(cell) + " is named twice";
        return false;
      }
    }
    columns.push_back(f);
  }
  return true;
}

// Reads every cell of a row and, with `store`, puts the values into the field
// buffer; the problem of the first cell that does not fit, or empty. Storing
// stops at the first engine error (a memo that could not be added), which
// `stored` then says, leaving the error to be read.
std::string ReadRow(engine::Table& table, const std::vector<int>& columns, const CsvRow& row, bool store,
                    bool* stored = nullptr) {
  if (stored != nullptr) *stored = true;
  const std::string where = "line " + std::to_string(row.line) + ": ";
  if (row.cells.size() != columns.size()) {
    return where + std::to_string(row.cells.size()) + " values where the header names " +
           std::to_string(columns.size()) + " fields";
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == kSkippedColumn) continue;
    const std::string cell_where = "line " + std::to_string(row.line) + ", column " + std::to_string(i + 1) + " (" +
                                   (columns[i] == kDeletedMark ? std::string(kDeletedColumn)
                                                               : AnsiToUtf8(table.FieldAt(columns[i]).name)) +
                                   "): ";
    if (columns[i] == kDeletedMark) {
      const std::string& mark = row.cells[i];
      if (mark != "0" && mark != "1" && !mark.empty()) return cell_where + "write 1 or 0";
      if (store && !table.SetDeleted(mark == "1")) {
        if (stored != nullptr) *stored = false;
        return {};
      }
      continue;
    }
    const engine::FieldEntry& field = table.FieldAt(columns[i]);
    std::string problem;
    const std::optional<std::string> text = ValueForTable(row.cells[i], table.StoresOemText(), problem);
    if (!text) return cell_where + problem;
    CellValue value;
    problem = ReadCell(field, table.StoresOemText(), *text, value);
    if (!problem.empty()) return cell_where + problem;
    if (store && !StoreCell(table, columns[i], value)) {
      if (stored != nullptr) *stored = false;
      return {};
    }
  }
  return {};
}

// Checks every data row after the header against the table without writing
// anything; the first problem (a malformed row included), or empty. `rows`
// counts the data rows.
std::string CheckRows(engine::Table& table, const std::vector<int>& columns, CsvReader& reader,
                      size_t& rows) {
  CsvRow row;
  for (rows = 0; reader.Next(row); ++rows) {
    std::string problem = ReadRow(table, columns, row, false);
    if (!problem.empty()) return problem + " (nothing was appended)";
  }
  return reader.Error();
}

// Appends one checked row under the append lock.
bool AppendRow(engine::Table& table, const std::vector<int>& columns, const CsvRow& row) {
  bool stored = false;
  if (!table.ClearRecord()) return PrintEngineError() == kExitOk;
  ReadRow(table, columns, row, true, &stored);
  if (!stored) return PrintEngineError() == kExitOk;
  if (!WaitForLock([&] { return table.AppendLock(); })) {
    PrintCommandError("append", "line " + std::to_string(row.line) + ": another program held the append lock for " +
                                    support::LockWaitText());
    return false;
  }
  const bool appended = table.Append();
  if (!appended) PrintEngineError();
  table.Unlock();
  return appended;
}

// The line (from 1) that holds byte `offset` of the input.
size_t LineAt(std::string_view input, size_t offset) {
  return 1 + static_cast<size_t>(std::count(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

int RunAppend(const Arguments& args) {
  SplitArguments command;
  if (!SplitFlags(args, {"--ansi"}, command) || command.words.size() != 1) return UsageError(kAppendCommand);
  const std::optional<std::string> name = ArgumentToAnsi(command.words[0]);
  if (!name) return PrintArgumentError(command.words[0]);
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  if (const size_t invalid = platform::InvalidUtf8Offset(input); invalid != std::string::npos) {
    return PrintCommandError("append", "line " + platform::GroupedCount(LineAt(input, invalid)) +
                                           ": the input is not valid UTF-8 (byte offset " +
                                           platform::GroupedCount(invalid) + "); nothing was appended");
  }
  CsvReader checking(input);
  CsvRow header;
  if (!checking.Next(header)) {
    return PrintCommandError("append", checking.Error().empty() ? "no header row naming the fields" : checking.Error());
  }

  PinValueConventions();
  engine::Table table;
  if (!table.Open(*name, CommandTableOptions(command.Has("--ansi"), false))) return PrintEngineError();
  bool indexed = false;
  if (const int failed = OpenProductionIndex(table, indexed)) return failed;
  std::vector<int> columns;
  std::string problem;
  size_t rows = 0;
  if (!MapColumns(table, header, columns, problem)) return PrintCommandError("append", problem);
  problem = CheckRows(table, columns, checking, rows);
  if (!problem.empty()) return PrintCommandError("append", problem);

  // The input is read a second time, now appending each row.
  CsvReader appending(input);
  CsvRow row;
  appending.Next(header);
  size_t appended = 0;
  while (appending.Next(row) && AppendRow(table, columns, row)) ++appended;
  if (appended < rows) {
    // The rows before stay appended: say where to go on from, so that the
    // rest can be appended without doubling any.
    PrintCommandError("append", platform::GroupedCount(appended) + " of " + platform::GroupedCount(rows) +
                                    " rows appended; resume from input line " + platform::GroupedCount(row.line) +
                                    " (with the header row before it)");
  }
  if (!table.Close()) return PrintEngineError();
  std::printf("%zu records appended\n", appended);
  return appended == rows ? kExitOk : kExitFailure;
}

}  // namespace

constinit const Command kAppendCommand = {"append", "[--ansi] TABLE < CSV", &RunAppend};

}  // namespace tools
