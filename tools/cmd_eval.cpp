// tomekeep-db eval [--ansi] TABLE RECNO EXPRESSION: evaluates a dBASE
// expression on one record (RECNO 0: the blank record past the last one) and
// prints the compiled expression's type, length and decimals, then the value.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/expression_output.h"
#include "tools/options.h"

namespace tools {

namespace {

std::optional<int32_t> RecordNumberArgument(const std::string& text) {
  int32_t r = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), r);
  if (error != std::errc() || end != text.data() + text.size() || r < 0) return std::nullopt;
  return r;
}

// Positions the table on record r, or past the last record for 0 (where the
// buffers hold a blank record).
bool GoToRecord(engine::Table& table, int32_t r) {
  if (r > 0) return table.Go(r);
  const int32_t count = table.RecordCount();
  return count == 0 || (table.Go(count) && table.Skip(1));
}

int RunEval(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi"}, split) || split.words.size() != 3) return UsageError(kEvalCommand);
  const std::optional<int32_t> record = RecordNumberArgument(split.words[1]);
  if (!record) return UsageError(kEvalCommand);
  const std::optional<std::string> text = ArgumentToAnsi(split.words[2]);
  if (!text) return PrintArgumentError(split.words[2]);
  if (const std::string problem = ExpressionLengthProblem(*text); !problem.empty()) {
    return PrintCommandError("eval", problem);
  }
  // Dates in the expression's texts are MM/DD/YYYY, as the other commands write them.
  PinValueConventions();
  engine::Table table;
  if (const int failed = OpenTableArgument(table, split.words[0], CommandTableOptions(split.Has("--ansi"), true))) {
    return failed;
  }
  if (!GoToRecord(table, *record)) return PrintEngineError();
  const ExpressionHolder expression(table.CompileExpression(*text));
  if (expression.get() == nullptr || table.EvaluateExpression(expression.get()) == nullptr) return PrintEngineError();
  std::printf("%s\n%s\n", ShownFigures(*expression.get()).c_str(), ShownValue(*expression.get()).c_str());
  if (const std::string note = ValueNote(*expression.get()); !note.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "tomekeep-db eval: %s\n", note.c_str());
  }
  return table.Close() ? kExitOk : PrintEngineError();
}

}  // namespace

constinit const Command kEvalCommand = {"eval", "[--ansi] TABLE RECNO EXPRESSION", &RunEval};

}  // namespace tools
