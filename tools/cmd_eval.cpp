// tomekeep-db eval [--ansi] TABLE RECNO EXPRESSION: evaluates a dBASE
// expression on one record (RECNO 0: the blank record past the last one) and
// prints the compiled expression's type, length and decimals, then the value.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/navigation.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "parser/expression.h"
#include "support/errors.h"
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

// Positions the table on record r, or past the last record for 0.
void GoToRecord(int32_t r) {
  if (r > 0) {
    engine::GO(r);
  } else if (engine::RecCount() > 0) {
    engine::GoBottom();
    engine::Skip(1);
  }
}

int RunEval(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi"}, split) || split.words.size() != 3) return UsageError(kEvalCommand);
  const std::optional<int32_t> record = RecordNumberArgument(split.words[1]);
  if (!record) return UsageError(kEvalCommand);
  const std::optional<std::string> text = ArgumentToAnsi(split.words[2]);
  if (!text) return PrintArgumentError(split.words[2]);
  PinValueConventions(split.Has("--ansi"));
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  support::AutoReportOff quiet;
  if (const int failed = UseTableArgument(split.words[0])) return failed;
  GoToRecord(*record);
  if (support::ErrorCode() != 0) return PrintEngineError();
  const ExpressionHolder expression(parser::AssignExpr(*text));
  if (expression.get() == nullptr) return PrintEngineError();
  parser::Evaluate(expression.get());
  if (support::ErrorCode() != 0) return PrintEngineError();
  std::printf("%s\n%s\n", ShownFigures(*expression.get()).c_str(), ShownValue(*expression.get()).c_str());
  engine::CloseDbf();
  return support::ErrorCode() == 0 ? kExitOk : PrintEngineError();
}

}  // namespace

constinit const Command kEvalCommand = {"eval", "[--ansi] TABLE RECNO EXPRESSION", &RunEval};

}  // namespace tools
