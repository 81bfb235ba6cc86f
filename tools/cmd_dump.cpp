// tomekeep-db dump [--ansi] [--memo-blocks] TABLE: every record of a table as
// CSV (RFC 4180) in UTF-8, values as the table stores them, memo fields with
// their texts (or with --memo-blocks their block numbers).
#include <cstdio>
#include <optional>
#include <string>

#include "engine/fields_convert.h"
#include "engine/navigation.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "support/errors.h"
#include "support/settings.h"
#include "support/numbers.h"
#include "support/text.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/memo_cells.h"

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
std::string StoredValue(const engine::WorkArea& area, const engine::FieldEntry& field) {
  const std::string stored = area.record.substr(field.offset, field.length);
  switch (field.type) {
    case 'C':
      return support::TrimTrailing(stored);
    case 'L':
      return engine::StoredToLogical(stored[0]) ? "T" : "F";
    default:
      return support::TrimBlanks(stored);
  }
}

void WriteHeader(const engine::WorkArea& area, CsvOutput& out) {
  out.Value("_recno");
  out.Value("_deleted");
  for (const engine::FieldEntry& field : area.fields) out.Value(field.name);
  out.EndLine();
}

// A memo field's text; empty, after saying on stderr which record and field
// it belongs to, when the memo cannot be read. False then.
bool MemoValue(const engine::WorkArea& area, const engine::FieldEntry& field, std::string& value) {
  const int32_t block = support::TextToInteger(support::TrimBlanks(area.record.substr(field.offset, field.length)));
  const std::optional<std::string> text = ReadMemoCell(area, block);
  value = text.value_or(std::string());
  if (text) return true;
  std::fprintf(stderr, "tomekeep-db dump: record %d, field %s: the memo cannot be read\n",
               static_cast<int>(area.current_record), AnsiToUtf8(field.name).c_str());
  PrintEngineError();
  return false;
}

// One row; false when a memo could not be read (the row is written with
// that value empty).
bool WriteRecord(const engine::WorkArea& area, bool memo_blocks, CsvOutput& out) {
  bool complete = true;
  out.Value(std::to_string(area.current_record));
  out.Value(area.record[0] == '*' ? "1" : "0");
  std::string value;
  for (const engine::FieldEntry& field : area.fields) {
    if (field.type == 'M' && !memo_blocks) {
      complete = MemoValue(area, field, value) && complete;
      out.Value(value);
    } else {
      out.Value(StoredValue(area, field));
    }
  }
  out.EndLine();
  return complete;
}

// Walks the table from its first record to its last; false when the walk
// ended on an engine error. `memos_read` turns false when a memo could not
// be read (its record is still written, and the walk goes on).
bool WriteRecords(bool memo_blocks, CsvOutput& out, bool& memos_read) {
  engine::GoTop();
  while (support::ErrorCode() == 0 && !engine::dEOF()) {
    memos_read = WriteRecord(*engine::CurrentWorkArea(), memo_blocks, out) && memos_read;
    support::ClearErrorCode();
    engine::Skip(1);
  }
  return support::ErrorCode() == 0;
}

int RunDump(const Arguments& args) {
  bool ansi = false;
  bool memo_blocks = false;
  Arguments tables;
  for (const std::string& arg : args) {
    if (arg == "--ansi") {
      ansi = true;
    } else if (arg == "--memo-blocks") {
      memo_blocks = true;
    } else {
      tables.push_back(arg);
    }
  }
  if (tables.size() != 1 || tables[0].find_first_not_of(' ') == std::string::npos) return UsageError(kDumpCommand);

  support::Settings().AnsiTables = ansi;
  if (memo_blocks) LeaveMemoFilesClosed();
  // Read only, without keeping others from the file, and every record the
  // file holds, whatever its header says.
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  engine::Settings().RecountOnOpen = true;
  support::AutoReportOff quiet;
  if (const int failed = UseTableArgument(tables[0])) return failed;
  bool memos_read = true;
  {
    CsvOutput out;
    WriteHeader(*engine::CurrentWorkArea(), out);
    const bool complete = WriteRecords(memo_blocks, out, memos_read);
    out.Flush();
    if (!complete) return PrintEngineError();
  }
  engine::CloseDbf();
  if (support::ErrorCode() != 0) return PrintEngineError();
  return memos_read ? kExitOk : kExitFailure;
}

}  // namespace

constinit const Command kDumpCommand = {"dump", "[--ansi] [--memo-blocks] TABLE", &RunDump};

}  // namespace tools
