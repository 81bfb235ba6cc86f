// tomekeep-db memo [--ansi] TABLE RECNO FIELD: prints one memo's text (UTF-8).
// tomekeep-db memo --set [--ansi] TABLE RECNO FIELD < FILE: replaces it with
// the text of standard input (UTF-8), under the record's lock.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/fields.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "engine/work_areas.h"
#include "support/errors.h"
#include "support/numbers.h"
#include "support/text.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/lock_wait.h"
#include "tools/memo_cells.h"
#include "tools/options.h"

namespace tools {

namespace {

struct MemoRequest {
  bool set = false;
  std::string table;
  int32_t record = 0;
  std::string field;
};

std::optional<MemoRequest> ParseRequest(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi", "--set"}, split) || split.words.size() != 3) return std::nullopt;
  MemoRequest request;
  request.set = split.Has("--set");
  request.table = split.words[0];
  const std::string& number = split.words[1];
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), request.record);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  request.field = split.words[2];
  PinValueConventions(split.Has("--ansi"));
  return request;
}

// Goes to the record and finds the memo field; its number, or 0 after saying
// on stderr what is wrong.
int FindMemoField(const MemoRequest& request) {
  const int32_t count = engine::RecCount();
  if (request.record < 1 || request.record > count) {
    PrintCommandError("memo", "record " + std::to_string(request.record) + " does not exist (the table has " +
                                  std::to_string(count) + " records)");
    return 0;
  }
  const std::optional<std::string> name = ArgumentToAnsi(request.field);
  const int f = name ? engine::FieldNo(support::UpperText(support::TrimBlanks(*name))) : 0;
  if (f == 0 || engine::CurrentWorkArea()->fields[f - 1].type != 'M') {
    PrintCommandError("memo", "the table has no memo field \"" + request.field + "\"");
    return 0;
  }
  engine::GO(request.record);
  if (support::ErrorCode() != 0) {
    PrintEngineError();
    return 0;
  }
  return f;
}

int PrintMemo(const MemoRequest& request) {
  // Read only, without keeping others from the file.
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  if (const int failed = UseTableArgument(request.table)) return failed;
  const int f = FindMemoField(request);
  if (f == 0) return kExitFailure;
  const engine::WorkArea& area = *engine::CurrentWorkArea();
  const std::optional<std::string> text = ReadMemoCell(area, engine::FieldInteger(f));
  if (!text) return PrintEngineError();
  const std::string utf8 = AnsiToUtf8(*text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  engine::CloseDbf();
  return support::ErrorCode() != 0 ? PrintEngineError() : kExitOk;
}

// Writes the new memo and points the record at it, under the record's lock.
int ReplaceMemo(int f, const std::string& text) {
  if (!WaitForLock(&engine::RLock)) {
    return PrintCommandError("memo", "another program held the lock of the record for 10 seconds");
  }
  const int32_t block = AddMemoCell(*engine::CurrentWorkArea(), text);
  if (support::ErrorCode() == 0) {
    engine::SetFieldInteger(f, block);
    engine::Replace();
  }
  const bool replaced = support::ErrorCode() == 0;
  if (!replaced) PrintEngineError();
  engine::Unlock();
  return replaced ? kExitOk : kExitFailure;
}

int SetMemo(const MemoRequest& request) {
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const std::optional<std::string> text = ArgumentToAnsi(input);
  if (!text) return PrintCommandError("memo", "the text holds characters that Windows-1252 cannot store");
  if (const int failed = UseTableArgument(request.table)) return failed;
  const int f = FindMemoField(request);
  if (f == 0) return kExitFailure;
  const engine::WorkArea& area = *engine::CurrentWorkArea();
  CellValue value;
  const std::string problem = ReadCell(area.fields[f - 1], area.oem, *text, value);
  if (!problem.empty()) return PrintCommandError("memo", problem + " (nothing was changed)");
  const int result = ReplaceMemo(f, value.text);
  engine::CloseDbf();
  if (support::ErrorCode() != 0) return PrintEngineError();
  return result;
}

int RunMemo(const Arguments& args) {
  const std::optional<MemoRequest> request = ParseRequest(args);
  if (!request) return UsageError(kMemoCommand);
  support::AutoReportOff quiet;
  return request->set ? SetMemo(*request) : PrintMemo(*request);
}

}  // namespace

constinit const Command kMemoCommand = {"memo", "[--set] [--ansi] TABLE RECNO FIELD", &RunMemo};

}  // namespace tools
