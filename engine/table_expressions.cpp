// The table handle's dBASE expressions: compiled and evaluated by the
// expression parser, which the engine reaches only through its hook slots.
#include "engine/internal/hooks.h"
#include "engine/table.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

// The parser's slots, or nullptr after recording that it is not attached.
const ParserHooks* AttachedParser() {
  const HookTables& hooks = Hooks();
  if (hooks.ParserPresent && hooks.parser.Compile != nullptr && hooks.parser.Evaluate != nullptr) {
    return &hooks.parser;
  }
  support::SetError(support::kInternalError, "The expression parser is not attached [Table]");
  return nullptr;
}

}  // namespace

parser::CompiledExpression* Table::CompileExpression(const std::string& text) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  if (area == nullptr) return nullptr;
  const ParserHooks* parser = AttachedParser();
  return parser == nullptr ? nullptr : parser->Compile(*area, text);
}

void* Table::EvaluateExpression(parser::CompiledExpression* expression) {
  support::AutoReportOff quiet;
  if (Opened() == nullptr) return nullptr;
  const ParserHooks* parser = AttachedParser();
  if (parser == nullptr) return nullptr;
  void* result = parser->Evaluate(expression);
  return support::ErrorCode() == 0 ? result : nullptr;
}

void Table::FreeExpression(parser::CompiledExpression*& expression) {
  const ParserHooks& parser = Hooks().parser;
  if (parser.Free != nullptr) parser.Free(expression);
}

}  // namespace engine
