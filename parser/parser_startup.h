// The expression parser's start-up: it attaches to the table engine by
// filling the engine's parser hook slots.
#pragma once

namespace parser {

struct CompiledExpression;

// Fills the compile, free, evaluate, expression-text and evaluate-current-key
// slots and sets the engine's parser-present flag.
void ParserStartup();

// The index engine's current key expression, which the evaluate-current-key
// slot evaluates (nullptr when there is none).
CompiledExpression*& CurrentKeyExpression();

}  // namespace parser
