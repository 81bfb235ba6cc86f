// tomekeep-db dump [--ansi] TABLE: every record of a table as CSV (RFC 4180)
// in UTF-8, values as the table stores them.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "support/text.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"

namespace tools {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kFlushSize = 1 << 16;

// Output collected in blocks, so that a large table is not written value by value.
class CsvOutput {
 public:
  ~CsvOutput() { Flush(); }

  // One value, quoted when it holds a separator, a quote or a line break.
  void Value(const std::string& ansi_text) {
    if (!line_start_) text_.push_back(',');
    line_start_ = false;
    const std::string utf8 = AnsiToUtf8(ansi_text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
      text_ += utf8;
      return;
    }
    text_.push_back('"');
    for (char c : utf8) {
      if (c == '"') text_.push_back('"');
      text_.push_back(c);
    }
    text_.push_back('"');
  }

  void EndLine() {
    text_ += kLineEnd;
    line_start_ = true;
    if (text_.size() >= kFlushSize) Flush();
  }

  void Flush() {
    std::fwrite(text_.data(), 1, text_.size(), stdout);
    std::fflush(stdout);
    text_.clear();
  }

 private:
  std::string text_;
  bool line_start_ = true;
};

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

void WriteHeader(const engine::Table& table, CsvOutput& out) {
  out.Value("_recno");
  out.Value("_deleted");
  for (const engine::FieldEntry& field : table.Fields()) out.Value(field.name);
  out.EndLine();
}

void WriteRecord(engine::Table& table, CsvOutput& out) {
  out.Value(std::to_string(table.RecNo()));
  out.Value(table.Deleted() ? "1" : "0");
  const int count = static_cast<int>(table.Fields().size());
  for (int n = 1; n <= count; ++n) out.Value(StoredValue(table, n));
  out.EndLine();
}

// Walks the table from its first record to its last; false when the walk
// ended on an engine error.
bool WriteRecords(engine::Table& table, CsvOutput& out) {
  for (bool ok = table.GoTop(); ok; ok = table.Skip(1)) {
    if (table.AtEnd()) return true;
    WriteRecord(table, out);
  }
  return false;
}

int RunDump(const Arguments& args) {
  bool ansi = false;
  Arguments tables;
  for (const std::string& arg : args) {
    if (arg == "--ansi") {
      ansi = true;
    } else {
      tables.push_back(arg);
    }
  }
  if (tables.size() != 1 || tables[0].find_first_not_of(' ') == std::string::npos) return UsageError(kDumpCommand);

  // Read only, without keeping others from the file, and every record the
  // file holds, whatever its header says.
  engine::TableOptions options = CommandTableOptions(ansi, true);
  options.count_from_file_size = true;
  engine::Table table;
  if (const int failed = OpenTableArgument(table, tables[0], options)) return failed;
  {
    CsvOutput out;
    WriteHeader(table, out);
    const bool complete = WriteRecords(table, out);
    out.Flush();
    if (!complete) return PrintEngineError();
  }
  return table.Close() ? kExitOk : PrintEngineError();
}

}  // namespace

constinit const Command kDumpCommand = {"dump", "[--ansi] TABLE", &RunDump};

}  // namespace tools
