// The evaluator's inner loop: runs an S stack program on a W stack.
#pragma once

#include "parser/expression.h"

namespace parser {

// Runs the expression's program from its first entry to the end entry.
// Returns false when an evaluation error stopped it (error 354 recorded);
// a division by zero records error 358 and goes on.
bool RunProgram(CompiledExpression& expression);

}  // namespace parser
