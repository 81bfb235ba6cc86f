/*
 * Connects the parser to the engine through function pointers, with small adapters where a slot
 * needs a different call. EvaluateCurrentKey reads the shared key pointer at each call, so a
 * changed key takes effect without filling the slots again.
 */
#include "parser/parser_startup.h"

#include "engine/internal/hooks.h"
#include "engine/internal/work_area.h"
#include "parser/expression.h"

namespace parser {

namespace {

void* EvaluateCurrentKey() { return Evaluate(CurrentKeyExpression()); }

CompiledExpression* CompileFor(engine::WorkArea& home, const std::string& text) { return AssignExpr(home, text); }

std::string ExpressionText(const CompiledExpression* expression) {
  return expression == nullptr ? std::string() : expression->source;
}

}  // namespace

// Callers replace the key by assigning through the returned reference.
CompiledExpression*& CurrentKeyExpression() {
  static CompiledExpression* current = nullptr;
  return current;
}

void ParserStartup() {
  engine::ParserHooks& hooks = engine::Hooks().parser;
  hooks.Compile = &CompileFor;
  hooks.Free = &FreeExpression;
  hooks.Evaluate = &Evaluate;
  hooks.ExpressionText = &ExpressionText;
  hooks.EvaluateCurrentKey = &EvaluateCurrentKey;
  engine::Hooks().ParserPresent = true;
}

}  // namespace parser
