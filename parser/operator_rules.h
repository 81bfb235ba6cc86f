// The operators of the expression language: precedence, names in messages,
// and the opcode chosen by the operand types.
#pragma once

#include <cstdint>
#include <string_view>

namespace parser {

enum class Operator : uint8_t {
  kOr, kAnd,                // levels 1, 2
  kEqual, kNotEqual,        // level 3 ("#" is "<>")
  kContained, kExactEqual,  // level 4
  kLess, kGreater, kLessEqual, kGreaterEqual,  // level 5
  kPlus, kMinus,            // level 6
  kTimes, kDivide,          // level 7
  kPower,                   // level 8 ("**" is "^")
  kUnaryMinus, kUnaryPlus, kNot,  // level 9, prefix
};

// Binding strength of a binary operator: 1 (.OR.) to 8 (^). Every binary
// operator is left-associative.
int PrecedenceLevel(Operator op);

// The operator's name in the type-mismatch message.
std::string_view OperatorName(Operator op);

struct TypedOpcode {
  int32_t opcode = 0;  // 0 when the operand types are refused
  char result = 0;     // result type letter
};

// Opcode and result type of a binary operator on these operand types.
TypedOpcode BinaryOpcode(Operator op, char left, char right);

// Opcode and result type of a prefix operator; unary "+" has opcode 0 and
// pushes nothing, but its operand must still be a number.
TypedOpcode UnaryOpcode(Operator op, char operand);

}  // namespace parser
