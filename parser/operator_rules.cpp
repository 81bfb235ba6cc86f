/*
 * Chooses what an operator compiles to from the operator and the type letters of its operands.
 * BinaryOpcode searches one constant table, while UnaryOpcode tests its three cases directly; both
 * hand back an opcode together with the result type, which can then serve as an operand type for
 * the enclosing operator. Precedence levels and message names come from two separate switches, so
 * a new operator has to be entered in each place.
 */
#include "parser/operator_rules.h"

#include <array>

#include "parser/opcodes.h"

namespace parser {

namespace {

struct Rule {
  Operator op;
  char left;
  char right;
  int32_t opcode;
  char result;
};

// A combination without a row is refused, and operand order matters: number plus date has a row,
// number minus date has none. Date minus date gives 'N', while date minus number stays 'D'. Each
// triple of operator, left and right type appears once, so row order does not affect the outcome.
constexpr std::array kBinaryRules = {
    Rule{Operator::kPlus, 'N', 'N', kOpAddNN, 'N'},      Rule{Operator::kPlus, 'D', 'N', kOpAddDN, 'D'},
    Rule{Operator::kPlus, 'N', 'D', kOpAddND, 'D'},      Rule{Operator::kPlus, 'C', 'C', kOpAddCC, 'C'},
    Rule{Operator::kMinus, 'N', 'N', kOpSubNN, 'N'},     Rule{Operator::kMinus, 'D', 'N', kOpSubDN, 'D'},
    Rule{Operator::kMinus, 'D', 'D', kOpSubDD, 'N'},     Rule{Operator::kMinus, 'C', 'C', kOpSubCC, 'C'},
    Rule{Operator::kTimes, 'N', 'N', kOpMul, 'N'},       Rule{Operator::kDivide, 'N', 'N', kOpDiv, 'N'},
    Rule{Operator::kPower, 'N', 'N', kOpPow, 'N'},
    Rule{Operator::kEqual, 'N', 'N', kOpEqN, 'L'},       Rule{Operator::kEqual, 'D', 'D', kOpEqD, 'L'},
    Rule{Operator::kEqual, 'C', 'C', kOpEqC, 'L'},       Rule{Operator::kEqual, 'L', 'L', kOpEqL, 'L'},
    Rule{Operator::kExactEqual, 'C', 'C', kOpExactEqC, 'L'},
    Rule{Operator::kContained, 'C', 'C', kOpContainedC, 'L'},
    Rule{Operator::kGreater, 'N', 'N', kOpGtN, 'L'},     Rule{Operator::kGreater, 'D', 'D', kOpGtD, 'L'},
    Rule{Operator::kGreater, 'C', 'C', kOpGtC, 'L'},     Rule{Operator::kLess, 'N', 'N', kOpLtN, 'L'},
    Rule{Operator::kLess, 'D', 'D', kOpLtD, 'L'},        Rule{Operator::kLess, 'C', 'C', kOpLtC, 'L'},
    Rule{Operator::kNotEqual, 'N', 'N', kOpNeN, 'L'},    Rule{Operator::kNotEqual, 'D', 'D', kOpNeD, 'L'},
    Rule{Operator::kNotEqual, 'C', 'C', kOpNeC, 'L'},    Rule{Operator::kNotEqual, 'L', 'L', kOpNeL, 'L'},
    Rule{Operator::kLessEqual, 'N', 'N', kOpLeN, 'L'},   Rule{Operator::kLessEqual, 'D', 'D', kOpLeD, 'L'},
    Rule{Operator::kLessEqual, 'C', 'C', kOpLeC, 'L'},   Rule{Operator::kGreaterEqual, 'N', 'N', kOpGeN, 'L'},
    Rule{Operator::kGreaterEqual, 'D', 'D', kOpGeD, 'L'}, Rule{Operator::kGreaterEqual, 'C', 'C', kOpGeC, 'L'},
    Rule{Operator::kOr, 'L', 'L', kOpOr, 'L'},           Rule{Operator::kAnd, 'L', 'L', kOpAnd, 'L'},
};

}  // namespace

int PrecedenceLevel(Operator op) {
  switch (op) {
    case Operator::kOr: return 1;
    case Operator::kAnd: return 2;
    case Operator::kEqual:
    case Operator::kNotEqual: return 3;
    case Operator::kContained:
    case Operator::kExactEqual: return 4;
    case Operator::kLess:
    case Operator::kGreater:
    case Operator::kLessEqual:
    case Operator::kGreaterEqual: return 5;
    case Operator::kPlus:
    case Operator::kMinus: return 6;
    case Operator::kTimes:
    case Operator::kDivide: return 7;
    case Operator::kPower: return 8;
    // The prefix operators land here and bind tighter than every binary one. An operator added
    // without its own case would also get 9.
    default: return 9;
  }
}

std::string_view OperatorName(Operator op) {
  switch (op) {
    case Operator::kOr: return ".OR.";
    case Operator::kAnd: return ".AND.";
    case Operator::kEqual: return "=";
    case Operator::kNotEqual: return "<>";
    case Operator::kContained: return "$";
    case Operator::kExactEqual: return "==";
    case Operator::kLess: return "<";
    case Operator::kGreater: return ">";
    case Operator::kLessEqual: return "<=";
    case Operator::kGreaterEqual: return ">=";
    case Operator::kPlus: return "+";
    case Operator::kMinus: return "-";
    case Operator::kTimes: return "*";
    case Operator::kDivide: return "/";
    case Operator::kPower: return "** or ^";
    case Operator::kUnaryMinus: return "Unary -";
    case Operator::kUnaryPlus: return "Unary +";
    case Operator::kNot: return ".NOT.";
  }
  // Reached only for a value outside the enumerators, since the switch covers each of them.
  return "";
}

TypedOpcode BinaryOpcode(Operator op, char left, char right) {
  for (const Rule& r : kBinaryRules) {
    if (r.op == op && r.left == left && r.right == right) return {r.opcode, r.result};
  }
  // The default members give opcode 0 and result 0; no row uses opcode 0, so it marks a refusal
  // clearly here.
  return {};
}

TypedOpcode UnaryOpcode(Operator op, char operand) {
  if (op == Operator::kNot && operand == 'L') return {kOpNot, 'L'};
  if (op == Operator::kUnaryMinus && operand == 'N') return {kOpNegate, 'N'};
  // Opcode 0 also appears in a refusal, so only the result letter tells them apart: 'N' here, 0
  // when refused.
  if (op == Operator::kUnaryPlus && operand == 'N') return {0, 'N'};
  return {};
}

}  // namespace parser
