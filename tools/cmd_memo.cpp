// tomekeep-db memo [--ansi] TABLE RECNO FIELD: prints one memo's text (UTF-8).
// tomekeep-db memo --set [--ansi] TABLE RECNO FIELD < FILE: replaces it with
// the text of standard input (UTF-8), under the record's lock.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/table.h"
#include "support/lock_wait.h"
#include "support/text.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/lock_wait.h"
#include "tools/options.h"
#include "tools/table_index.h"

namespace tools {

namespace {

struct MemoRequest {
  bool set = false;
  bool ansi = false;
  std::string table;
  int32_t record = 0;
  std::string field;
};

std::optional<MemoRequest> ParseRequest(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi", "--set"}, split) || split.words.size() != 3) return std::nullopt;
  MemoRequest request;
  request.set = split.Has("--set");
  request.ansi = split.Has("--ansi");
  request.table = split.words[0];
  const std::string& number = split.words[1];
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), request.record);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  request.field = split.words[2];
  return request;
}

// Goes to the record and finds the memo field; its number, or 0 after saying
// on stderr what is wrong.
int FindMemoField(engine::Table& table, const MemoRequest& request) {
  const int32_t count = table.RecordCount();
  if (request.record < 1 || request.record > count) {
    PrintCommandError("memo", "record " + std::to_string(request.record) + " does not exist (the table has " +
                                  std::to_string(count) + " records)");
    return 0;
  }
  const std::optional<std::string> name = ArgumentToAnsi(request.field);
  const int f = name ? table.FieldNo(support::UpperText(support::TrimBlanks(*name))) : 0;
  if (f == 0 || table.FieldAt(f).type != 'M') {
    PrintCommandError("memo", "the table has no memo field \"" + request.field + "\"");
    return 0;
  }
  if (!table.Go(request.record)) {
    PrintEngineError();
    return 0;
  }
  return f;
}

int PrintMemo(const MemoRequest& request) {
  engine::Table table;
  if (const int failed = OpenTableArgument(table, request.table, CommandTableOptions(request.ansi, true))) {
    return failed;
  }
  const int f = FindMemoField(table, request);
  if (f == 0) return kExitFailure;
  std::string text;
  if (!table.MemoText(f, text)) return PrintEngineError();
  const std::string utf8 = AnsiToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  return table.Close() ? kExitOk : PrintEngineError();
}

// Writes the new memo and points the record at it, under the record's lock.
int ReplaceMemo(engine::Table& table, int f, const std::string& text) {
  if (!WaitForLock([&] { return table.LockRecord(); })) {
    return PrintCommandError("memo", "another program held the lock of the record for " + support::LockWaitText());
  }
  const bool replaced = table.SetMemo(f, text) && table.Replace();
  if (!replaced) PrintEngineError();
  table.Unlock();
  return replaced ? kExitOk : kExitFailure;
}

int SetMemo(const MemoRequest& request) {
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string problem;
  const std::optional<std::string> text = ValueForTable(input, !request.ansi, problem);
  if (!text) return PrintCommandError("memo", "the text " + problem + " (nothing was changed)");
  engine::Table table;
  if (const int failed = OpenTableArgument(table, request.table, CommandTableOptions(request.ansi, false))) {
    return failed;
  }
  // A tag's key may hold the memo's field too; the engine keeps them in step.
  bool indexed = false;
  if (const int failed = OpenProductionIndex(table, indexed)) return failed;
  const int f = FindMemoField(table, request);
  if (f == 0) return kExitFailure;
  CellValue value;
  problem = ReadCell(table.FieldAt(f), table.StoresOemText(), *text, value);
  if (!problem.empty()) return PrintCommandError("memo", problem + " (nothing was changed)");
  const int result = ReplaceMemo(table, f, value.text);
  if (!table.Close()) return PrintEngineError();
  return result;
}

int RunMemo(const Arguments& args) {
  const std::optional<MemoRequest> request = ParseRequest(args);
  if (!request) return UsageError(kMemoCommand);
  return request->set ? SetMemo(*request) : PrintMemo(*request);
}

}  // namespace

constinit const Command kMemoCommand = {"memo", "[--set] [--ansi] TABLE RECNO FIELD", &RunMemo};

}  // namespace tools
