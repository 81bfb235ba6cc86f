// tomekeep-db dump [--ansi] [--memo-blocks] [--for EXPRESSION] [--order TAG]
// TABLE: every record of a table (or those for which a logical dBASE
// expression is true) as CSV (RFC 4180) in UTF-8, values as the table stores
// them, memo fields with their texts (or with --memo-blocks their block
// numbers); in record order, or with --order in the order of a tag of the
// table's production index (only the records the tag holds).
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/table.h"
#include "support/text.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"
#include "tools/csv_records.h"
#include "tools/expression_output.h"
#include "tools/memo_cells.h"
#include "tools/table_index.h"

namespace tools {

namespace {

// A field's value as the record stores it: texts without trailing blanks,
// numbers, dates (YYYYMMDD) and memo block numbers without blanks around
// them, logicals as T or F.
std::string StoredValue(const engine::Table& table, int n) {
  switch (table.FieldAt(n).type) {
    case 'C':
      return support::TrimTrailing(table.StoredText(n));
    case 'L':
      return table.StoredLogical(n) ? "T" : "F";
    default:
      return support::TrimBlanks(table.StoredText(n));
  }
}

// A memo field's text; empty, after saying on stderr which record and field
// it belongs to, when the memo cannot be read. False then.
bool MemoValue(engine::Table& table, int n, std::string& value) {
  if (table.MemoText(n, value)) return true;
  std::fprintf(stderr, "tomekeep-db dump: record %d, field %s: the memo cannot be read\n",
               static_cast<int>(table.RecNo()), AnsiToUtf8(table.FieldAt(n).name).c_str());
  PrintEngineError();
  value.clear();
  return false;
}

// One row; false when a memo could not be read (the row is written with
// that value empty).
bool WriteRecord(engine::Table& table, bool memo_blocks, CsvRecordWriter& out) {
  bool complete = true;
  std::vector<std::string> row = {std::to_string(table.RecNo()), table.Deleted() ? "1" : "0"};
  const int count = static_cast<int>(table.Fields().size());
  for (int n = 1; n <= count; ++n) {
    if (table.FieldAt(n).type == 'M' && !memo_blocks) {
      std::string memo;
      complete = MemoValue(table, n, memo) && complete;
      row.push_back(std::move(memo));
    } else {
      row.push_back(StoredValue(table, n));
    }
  }
  out.WriteRow(row);
  return complete;
}

// Whether the current record passes the FOR expression (every record does
// without one); false also after an evaluation error.
bool RecordWanted(engine::Table& table, parser::CompiledExpression* for_expression, bool& failed) {
  if (for_expression == nullptr) return true;
  const void* result = table.EvaluateExpression(for_expression);
  failed = result == nullptr;
  return !failed && parser::ResultLogical(*for_expression);
}

// Walks the table from its first record to its last; false when the walk
// ended on an engine error. `memos_read` turns false when a memo could not
// be read (its record is still written, and the walk goes on).
bool WriteRecords(engine::Table& table, bool memo_blocks, CsvRecordWriter& out,
                  parser::CompiledExpression* for_expression, bool& memos_read) {
  for (bool ok = table.GoTop(); ok; ok = table.Skip(1)) {
    if (table.AtEnd()) return true;
    bool failed = false;
    if (RecordWanted(table, for_expression, failed)) memos_read = WriteRecord(table, memo_blocks, out) && memos_read;
    if (failed) return false;
  }
  return false;
}

// Whether every record is shown in record order, so that rows can be written
// straight from the blocks a scan reads (memo texts fetched by the block
// numbers the records hold, in the order the records need them).
bool RowsFromBlocks(bool filtered, bool ordered) { return !filtered && !ordered; }

// A memo's text for a row written from a block, read by its block number;
// says on stderr which record and field it belongs to when it cannot be read.
bool ReadStoredMemo(engine::Table& table, int32_t block, int32_t record, const engine::FieldEntry& field,
                    std::string& text) {
  if (table.StoredMemoText(block, text)) return true;
  std::fprintf(stderr, "tomekeep-db dump: record %d, field %s: the memo cannot be read\n", static_cast<int>(record),
               AnsiToUtf8(field.name).c_str());
  PrintEngineError();
  return false;
}

// Writes every record the table holds, read a block at a time; false when
// the scan ended on an engine error. `memos_read` turns false when a memo
// could not be read (its row is still written, that value empty).
bool WriteBlocks(engine::Table& table, bool memo_blocks, bool& memos_read) {
  CsvRecordWriter out(table.Fields(), stdout);
  if (!memo_blocks) {
    out.ReadMemosWith([&](int32_t block, int32_t record, const engine::FieldEntry& field, std::string& text) {
      return ReadStoredMemo(table, block, record, field, text);
    });
  }
  out.WriteHeader();
  const bool complete = table.ScanRecords([&](const engine::RecordBlock& block) {
    out.WriteBlock(block);
    return true;
  });
  out.Flush();
  memos_read = out.MemosRead();
  return complete;
}

struct DumpArguments {
  bool ansi = false;
  bool memo_blocks = false;
  std::optional<std::string> for_text;
  std::optional<std::string> order_tag;
  Arguments tables;
};

// False when the arguments are not [--ansi] [--memo-blocks] [--for EXPRESSION]
// [--order TAG] TABLE.
bool ParseDumpArguments(const Arguments& args, DumpArguments& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == kEndOfOptions) {
      out.tables.insert(out.tables.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (args[i] == "--ansi") {
      out.ansi = true;
    } else if (args[i] == "--memo-blocks") {
      out.memo_blocks = true;
    } else if (args[i] == "--for") {
      if (i + 1 == args.size() || out.for_text) return false;
      out.for_text = args[++i];
    } else if (args[i] == "--order") {
      if (i + 1 == args.size() || out.order_tag) return false;
      out.order_tag = args[++i];
    } else {
      out.tables.push_back(args[i]);
    }
  }
  return out.tables.size() == 1 && out.tables[0].find_first_not_of(' ') != std::string::npos;
}

// Compiles the FOR expression on the open table; nullptr after saying on
// stderr why it cannot serve (the exit code is then in `failed`).
parser::CompiledExpression* CompileFor(engine::Table& table, const std::string& utf8_text, int& failed) {
  const std::optional<std::string> text = ArgumentToAnsi(utf8_text);
  if (!text) {
    failed = PrintArgumentError(utf8_text);
    return nullptr;
  }
  if (const std::string problem = ExpressionLengthProblem(*text); !problem.empty()) {
    failed = PrintCommandError("dump", "--for: " + problem);
    return nullptr;
  }
  parser::CompiledExpression* expression = table.CompileExpression(*text);
  if (expression == nullptr) {
    failed = PrintEngineError();
  } else if (expression->type != 'L') {
    failed = PrintCommandError("dump", "the --for expression is of type " + std::string(1, expression->type) +
                                           ", not logical (L)");
    engine::Table::FreeExpression(expression);  // clears it
  }
  return expression;
}

int RunDump(const Arguments& args) {
  DumpArguments parsed;
  if (!ParseDumpArguments(args, parsed)) return UsageError(kDumpCommand);
  const bool ansi = parsed.ansi;
  // Also the date form that CTOD and DTOC in an expression use: MM/DD/YYYY.
  PinValueConventions();

  // Read only, without keeping others from the file, and every record the
  // file holds, whatever its header says.
  engine::TableOptions options = CommandTableOptions(ansi, true);
  options.count_from_file_size = true;
  if (parsed.memo_blocks) LeaveMemoFilesClosed();
  engine::Table table;
  if (const int failed = OpenTableArgument(table, parsed.tables[0], options)) return failed;
  int failed = 0;
  const ExpressionHolder for_expression(parsed.for_text ? CompileFor(table, *parsed.for_text, failed) : nullptr);
  if (failed != 0) return failed;
  if (parsed.order_tag) {
    if (const int no_order = OrderByTag(table, "dump", parsed.tables[0], *parsed.order_tag)) return no_order;
  }
  bool memos_read = true;
  if (RowsFromBlocks(parsed.for_text.has_value(), parsed.order_tag.has_value())) {
    if (!WriteBlocks(table, parsed.memo_blocks, memos_read)) return PrintEngineError();
    if (!table.Close()) return PrintEngineError();
    return memos_read ? kExitOk : kExitFailure;
  }
  {
    CsvRecordWriter out(table.Fields(), stdout);
    out.WriteHeader();
    const bool complete = WriteRecords(table, parsed.memo_blocks, out, for_expression.get(), memos_read);
    out.Flush();
    if (!complete) return PrintEngineError();
  }
  if (!table.Close()) return PrintEngineError();
  return memos_read ? kExitOk : kExitFailure;
}

}  // namespace

constinit const Command kDumpCommand = {"dump", "[--ansi] [--memo-blocks] [--for EXPRESSION] [--order TAG] TABLE",
                                          &RunDump};

}  // namespace tools
