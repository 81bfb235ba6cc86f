// The grammar of the expression language, read by precedence climbing: each
// rule is recognised when an LALR parser for the same grammar would reduce
// it, and a model of that parser's state stack (150 states) decides when the
// nesting is too deep. Every recognised operator and function is checked
// against its type rules and emitted as S stack entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "parser/expression.h"

namespace parser {

// States of the parser stack; deeper nesting fails with "Parser_stack_overflow".
constexpr int kParserStackStates = 150;

struct CompileOutcome {
  bool ok = false;
  std::string message;       // for a failure: "Syntax error", "Parser_stack_overflow", a type mismatch
  size_t last_read = 0;      // 0-based position of the last character the lexer read
  uint32_t pool_size = 0;    // working pool the lexer counted
  uint8_t decimals = 0;
  uint16_t remembered_length = 0;
};

// Reads the text and fills the expression's program, literals, type letter
// and W stack depth. Figures for the pool, decimals and length come back in
// the outcome; the caller finishes the expression from them.
CompileOutcome CompileText(const std::string& text, CompiledExpression& expression);

}  // namespace parser
