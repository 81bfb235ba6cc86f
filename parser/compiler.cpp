/*
 * Compiles expression text in one pass, emitting stack-machine entries while it parses, without
 * building a tree. The parse methods call each other recursively, each returning the type letter
 * of what it read and leaving the next unread token as lookahead. Operands are emitted before
 * their operator, so the program comes out in postfix order. Two depths are tracked on the way:
 * the modelled parser stack, which limits nesting, and the evaluation stack, whose peak is stored
 * in the expression. Failures are thrown and become a message in the outcome.
 */
#include "parser/compiler.h"

#include <algorithm>
#include <utility>

#include "parser/functions.h"
#include "parser/lexer.h"
#include "parser/opcodes.h"
#include "parser/operator_rules.h"

namespace parser {

namespace {

// Thrown from any depth of the recursion and caught in CompileText, so the parse methods need no
// error returns.
struct CompileFailure {
  std::string message;
};

// Relies on each opcode group being numbered in the order C, N, L, D, M. Any other letter falls
// back to the text opcode.
constexpr int32_t FieldOpcode(char type, bool aliased) {
  const int32_t base = aliased ? kOpAliasFieldC : kOpFieldC;
  switch (type) {
    case 'N': return base + 1;
    case 'L': return base + 2;
    case 'D': return base + 3;
    case 'M': return base + 4;
    default: return base;
  }
}

class Compiler {
 public:
  Compiler(const std::string& text, CompiledExpression& out) : lexer_(text, out.home_area), out_(out) {}

  // Parses the whole text; throws CompileFailure.
  void Run() {
    // Loads the first lookahead token, which every parse method expects to find in place. A token
    // left after the expression is a syntax error.
    Advance();
    const char type = ParseExpression(1);
    if (token_.kind != TokenKind::kEnd) SyntaxError();
    Emit(SEntry{kOpEnd, 0, 0, {.number = 0}}, 0, 0);
    out_.type = type;
  }

  const Lexer& lexer() const { return lexer_; }

 private:
  void Advance() { token_ = lexer_.Next(); }

  [[noreturn]] static void SyntaxError() { throw CompileFailure{"Syntax error"}; }

  // One symbol more on the modelled parser stack.
  void Shift() {
    // The count starts at 1, so 149 symbols can be held at once and the 150th fails.
    if (++depth_ > kParserStackStates) throw CompileFailure{"Parser_stack_overflow"};
  }
  // A rule of `symbols` symbols replaced by its one left-hand symbol.
  void Reduce(int symbols) { depth_ -= symbols - 1; }

  void Emit(const SEntry& entry, int pops, int pushes) {
    out_.program.push_back(entry);
    work_depth_ += pushes - pops;
    // Keeps the peak, not the current depth. For 1+2*3 three constants are pushed before the first
    // operation, so the peak is 3 although one value remains.
    out_.work_depth = std::max(out_.work_depth, static_cast<size_t>(std::max(work_depth_, 0)));
  }
  void EmitConstant(int32_t tag, StackValue value) { Emit(SEntry{kOpPushConstant, 0, tag, value}, 0, 1); }
  void EmitOperation(int32_t opcode, int arg_count) {
    Emit(SEntry{opcode, arg_count, 0, {.number = 0}}, arg_count, 1);
  }

  static bool IsBinary(const Token& t) {
    return t.kind == TokenKind::kOperator && PrecedenceLevel(t.op) <= 8;
  }

  char ParseExpression(int min_level) {
    char left = ParseUnary();
    while (IsBinary(token_) && PrecedenceLevel(token_.op) >= min_level) {
      const Operator op = token_.op;
      Shift();
      Advance();
      // Asking for one level higher on the right makes equal levels group from the left: in 8-3-2
      // the inner call stops at the second minus, giving (8-3)-2.
      const char right = ParseExpression(PrecedenceLevel(op) + 1);
      Reduce(3);
      const TypedOpcode typed = BinaryOpcode(op, left, right);
      if (typed.opcode == 0) TypeMismatchInExpression(op);
      EmitOperation(typed.opcode, 2);
      left = typed.result;
    }
    return left;
  }

  char ParseUnary() {
    if (token_.kind != TokenKind::kOperator) return ParsePrimary();
    Operator op;
    switch (token_.op) {
      case Operator::kMinus: op = Operator::kUnaryMinus; break;
      case Operator::kPlus: op = Operator::kUnaryPlus; break;
      case Operator::kNot: op = Operator::kNot; break;
      default: SyntaxError();
    }
    Shift();
    Advance();
    // The operand is another unary or a primary, so a sign or NOT binds tighter than any binary
    // operator: -a*b is read as (-a)*b.
    const char operand = ParseUnary();
    Reduce(2);
    const TypedOpcode typed = UnaryOpcode(op, operand);
    // Tests the result type and not the opcode, because a valid unary plus has a type but no
    // opcode.
    if (typed.result == 0) TypeMismatchInExpression(op);
    if (typed.opcode != 0) EmitOperation(typed.opcode, 1);  // unary "+" pushes nothing
    return typed.result;
  }

  char ParsePrimary() {
    switch (token_.kind) {
      case TokenKind::kString: return Literal('C');
      case TokenKind::kNumber: return Literal('N');
      case TokenKind::kTrue:
      case TokenKind::kFalse: return Literal('L');
      case TokenKind::kField: return FieldFetch();
      case TokenKind::kFunction: return FunctionCall();
      case TokenKind::kLeftParen: return Parenthesised();
      default: SyntaxError();
    }
  }

  char Literal(char type) {
    // No Reduce is needed: replacing one symbol by one leaves the depth unchanged. FieldFetch does
    // the same.
    Shift();
    switch (type) {
      case 'C':
        out_.literals.push_front(std::move(token_.text));
        // The constant holds a pointer into the stored literal, so the literals must live as long
        // as the program and must not be altered.
        EmitConstant(kTagText, {.text = out_.literals.front().c_str()});
        break;
      case 'N': EmitConstant(kTagNumber, {.number = token_.number}); break;
      default: EmitConstant(kTagInteger, {.integer = token_.kind == TokenKind::kTrue ? 1 : 0}); break;
    }
    Advance();
    return type;
  }

  char FieldFetch() {
    Shift();
    const FieldReference field = token_.field;
    // The field number is pushed first and the work area, if an alias was given, on top of it. The
    // opcode takes them in that layout.
    EmitConstant(kTagInteger, {.integer = field.number});
    const bool aliased = field.area != 0;
    if (aliased) EmitConstant(kTagInteger, {.integer = field.area});
    EmitOperation(FieldOpcode(field.type, aliased), aliased ? 2 : 1);
    Advance();
    return field.type;
  }

  char Parenthesised() {
    Shift();
    Advance();
    const char type = ParseExpression(1);
    if (token_.kind != TokenKind::kRightParen) SyntaxError();
    Shift();
    // Bracket, expression and bracket become one symbol. Parentheses cost parser depth but emit no
    // entry.
    Reduce(3);
    Advance();
    return type;
  }

  char FunctionCall() {
    // Taken before Advance replaces the token.
    const int32_t opcode = token_.function;
    const FunctionInfo& info = FunctionFor(opcode);
    Shift();
    Advance();
    if (token_.kind != TokenKind::kLeftParen) SyntaxError();
    Shift();
    Advance();
    std::string types;
    // Counts the name and the opening bracket. A call with two arguments reaches 6 with both
    // arguments, the comma and the closing bracket, and Reduce then lowers the depth by 5.
    int symbols = 2;
    while (static_cast<int>(types.size()) < info.max_args) {
      types.push_back(ParseExpression(1));
      ++symbols;
      // A comma after the last permitted argument is not consumed, so the bracket test below
      // rejects it as a syntax error.
      if (token_.kind != TokenKind::kComma || static_cast<int>(types.size()) == info.max_args) break;
      Shift();
      ++symbols;
      Advance();
    }
    if (token_.kind != TokenKind::kRightParen || static_cast<int>(types.size()) < info.min_args) SyntaxError();
    Shift();
    ++symbols;
    Reduce(symbols);
    const char result = FunctionResultType(opcode, types);
    if (result == 0) throw CompileFailure{"PARSER:Type mismatch in function \"" + std::string(info.name) + "\""};
    EmitOperation(opcode, static_cast<int>(types.size()));
    Advance();
    return result;
  }

  [[noreturn]] static void TypeMismatchInExpression(Operator op) {
    throw CompileFailure{"PARSER:Type mismatch in expression \"" + std::string(OperatorName(op)) + "\""};
  }

  Lexer lexer_;
  CompiledExpression& out_;
  // The lookahead: read from the lexer but not yet consumed.
  Token token_;
  int depth_ = 1;  // the parser's initial state
  int work_depth_ = 0;
};

}  // namespace

CompileOutcome CompileText(const std::string& text, CompiledExpression& expression) {
  Compiler compiler(text, expression);
  CompileOutcome outcome;
  try {
    compiler.Run();
    outcome.ok = true;
  } catch (const CompileFailure& failure) {
    outcome.message = failure.message;
  }
  // The lexer's figures are copied after a failure too, since the error excerpt needs the last
  // position read. The expression may then hold a partial program.
  const Lexer& lexer = compiler.lexer();
  outcome.last_read = lexer.LastReadPosition();
  outcome.pool_size = lexer.PoolSize();
  outcome.decimals = lexer.Decimals();
  outcome.remembered_length = lexer.RememberedLength();
  return outcome;
}

}  // namespace parser
