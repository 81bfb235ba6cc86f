#include "parser/parser_startup.h"

#include "engine/internal/hooks.h"
#include "parser/expression.h"

namespace parser {

namespace {

void* EvaluateCurrentKey() { return Evaluate(CurrentKeyExpression()); }

std::string ExpressionText(const CompiledExpression* expression) {
  return expression == nullptr ? std::string() : expression->source;
}

}  // namespace

CompiledExpression*& CurrentKeyExpression() {
  static CompiledExpression* current = nullptr;
  return current;
}

void ParserStartup() {
  engine::ParserHooks& hooks = engine::Hooks().parser;
  hooks.Compile = &AssignExpr;
  hooks.Free = &FreeExpression;
  hooks.Evaluate = &Evaluate;
  hooks.ExpressionText = &ExpressionText;
  hooks.EvaluateCurrentKey = &EvaluateCurrentKey;
  engine::Hooks().ParserPresent = true;
}

}  // namespace parser
