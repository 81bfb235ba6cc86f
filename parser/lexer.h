// The lexer of the expression language. It reads the text left to right,
// upper-cases ASCII letters outside string literals, resolves names to
// fields or keywords, and keeps the figures the compiled expression needs:
// the working-pool size, the decimals and the remembered field length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "parser/operator_rules.h"

namespace parser {

// Expression texts are read up to this many characters.
constexpr size_t kMaxExpressionLength = 255;
// A number literal is at most this many characters.
constexpr size_t kMaxNumberLength = 80;
// The engine's decimals setting, given to results whose decimals no field sets.
constexpr uint8_t kEngineDecimals = 2;

enum class TokenKind : uint8_t {
  kEnd,
  kInvalid,  // a character, name or literal the language does not have
  kString,
  kNumber,
  kTrue,
  kFalse,
  kField,
  kFunction,
  kOperator,
  kLeftParen,
  kRightParen,
  kComma,
};

struct FieldReference {
  int32_t number = 0;  // 1-based field number
  int32_t area = 0;    // work area named by an alias; 0 for the current one
  char type = 'C';     // C, N (also for F), L, D or M
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  Operator op = Operator::kPlus;  // kOperator: "+" and "-" are given as kPlus and kMinus
  int32_t function = 0;           // kFunction: its opcode
  std::string text;               // kString: the literal without its quotes
  double number = 0;              // kNumber
  FieldReference field;           // kField
};

class Lexer {
 public:
  // Names without an alias are fields of the table in work area `home`.
  Lexer(std::string_view text, uint8_t home);

  Token Next();

  // 0-based position of the last character the lexer has looked at.
  size_t LastReadPosition() const { return last_read_; }

  uint32_t PoolSize() const { return pool_size_; }
  // Decimals of an N result (the engine's setting when no field set them).
  uint8_t Decimals() const { return decimals_ < 0 ? kEngineDecimals : static_cast<uint8_t>(decimals_); }
  uint16_t RememberedLength() const { return remembered_length_; }

 private:
  // The character at i (upper-cased when `fold`), or -1 past the end of the
  // input.
  int At(size_t i, bool fold = true);
  Token StringLiteral(char quote);
  Token NumberLiteral();
  Token Name();
  Token OperatorOrPunctuation(int c);
  Token ResolveName(const std::string& name, size_t alias_length);
  bool NextNonBlankIsParen(size_t i);
  void NoteLiteralOrKeyword();

  std::string_view text_;
  uint8_t home_ = 0;
  size_t end_ = 0;       // where the input ends (NUL, code 255 or the text's end)
  bool overlong_ = false;
  size_t pos_ = 0;
  size_t last_read_ = 0;
  uint32_t pool_size_ = 0;
  int decimals_ = -1;    // -1: not set yet
  uint16_t remembered_length_ = 0;
};

}  // namespace parser
