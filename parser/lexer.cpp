/*
 * Splits an expression text into tokens, one per call of Next, and gathers sizing figures on the
 * way. Next skips blanks and picks a reader by the first character; names go on to ResolveName,
 * which tries the table's fields before the keywords. The readers look at characters through At,
 * which folds case, marks the end of the input and records how far reading got. Pool size,
 * decimals and remembered length change as tokens are read, so they hold for the whole expression
 * once the last token has been taken.
 */
#include "parser/lexer.h"

#include <algorithm>

#include "engine/internal/work_area.h"
#include "engine/internal/work_areas.h"
#include "parser/expression.h"
#include "parser/functions.h"
#include "parser/keywords.h"
#include "parser/number_text.h"
#include "support/text.h"

namespace parser {

namespace {

// Work areas an alias can name.
constexpr uint8_t kAliasAreas = 32;
// An alias is compared on at most this many characters.
constexpr size_t kAliasCut = 10;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

bool IsLetter(int c) {
  // At gives -1 at the end of the input; without this test the cast would make it character 255.
  if (c < 0) return false;
  const char ch = static_cast<char>(c);
  return support::IsAlphaStart(std::string_view(&ch, 1));
}

// A leading dot starts a name so that .T. and .AND. arrive as one word for the keyword table.
bool IsNameStart(int c) { return IsLetter(c) || c == '_' || c == '.'; }
bool IsFieldPartChar(int c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsNameChar(int c) { return IsFieldPartChar(c) || c == '.'; }

Token Simple(TokenKind kind) {
  Token t;
  t.kind = kind;
  return t;
}

Token OperatorToken(Operator op) {
  Token t;
  t.kind = TokenKind::kOperator;
  t.op = op;
  return t;
}

// F fields are numeric too and are fetched as N.
char FetchType(char field_type) { return field_type == 'F' ? 'N' : field_type; }

}  // namespace

// Keeps a view of the text, not a copy, so the text must outlive the lexer.
Lexer::Lexer(std::string_view text, uint8_t home) : text_(text), home_(home) {
  // A NUL or a character with code 255 ends the input as the text's end does.
  end_ = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0 || c == 255) {
      end_ = i;
      break;
    }
  }
  // Taken before the cut: 300 characters are read up to 255, and Next then reports an invalid
  // token there instead of the end.
  overlong_ = end_ > kMaxExpressionLength;
  end_ = std::min(end_, kMaxExpressionLength);
}

int Lexer::At(size_t i, bool fold) {
  // Look-ahead counts as well, and so does a read at the end, so the position can lie just past
  // the last character.
  last_read_ = std::max(last_read_, i);
  if (i >= end_) return -1;
  const auto c = static_cast<unsigned char>(text_[i]);
  if (fold && c >= 'a' && c <= 'z') return c - 'a' + 'A';
  return c;
}

Token Lexer::Next() {
  while (At(pos_) == ' ' || At(pos_) == '\t') ++pos_;
  const int c = At(pos_);
  if (c < 0) return Simple(overlong_ ? TokenKind::kInvalid : TokenKind::kEnd);
  if (c == '"' || c == '\'') return StringLiteral(static_cast<char>(c));
  if (IsDigit(c)) return NumberLiteral();
  if (IsNameStart(c)) return Name();
  return OperatorOrPunctuation(c);
}

// Reads without case folding up to the same kind of quote that opened the literal; the other kind
// may stand inside it. There is no escape, so the next matching quote ends the text.
Token Lexer::StringLiteral(char quote) {
  const size_t start = pos_ + 1;
  size_t i = start;
  int c;
  while ((c = At(i, false)) >= 0 && c != quote) ++i;
  if (c < 0) return Simple(TokenKind::kInvalid);  // unterminated
  Token t;
  t.kind = TokenKind::kString;
  t.text.assign(text_.substr(start, i - start));
  pos_ = i + 1;
  // Reserves room for the NUL: "ABC" adds 4 bytes.
  pool_size_ += static_cast<uint32_t>(t.text.size() + 1);
  NoteLiteralOrKeyword();
  return t;
}

Token Lexer::NumberLiteral() {
  std::string digits;
  bool point_seen = false;
  // A second point ends the literal, so 1.2.3 gives 1.2 and reading goes on at .3. No sign is
  // taken after E.
  for (int c = At(pos_); IsDigit(c) || c == 'E' || (c == '.' && !point_seen); c = At(pos_)) {
    point_seen = point_seen || c == '.';
    digits.push_back(static_cast<char>(c));
    ++pos_;
  }
  if (digits.size() > kMaxNumberLength) return Simple(TokenKind::kInvalid);
  Token t;
  t.kind = TokenKind::kNumber;
  t.number = ReadDecimalPrefix(digits);
  NoteLiteralOrKeyword();
  return t;
}

Token Lexer::Name() {
  std::string name;
  size_t alias_length = 0;  // characters of the alias part; 0 without "->"
  for (;;) {
    const int c = At(pos_);
    // An alias arrow is told from a minus by the character after it: A->B is one name, A-B stops
    // after A. It is accepted once per name.
    if (alias_length == 0 && c == '-' && At(pos_ + 1) == '>') {
      alias_length = name.size();
      name += "->";
      pos_ += 2;
      continue;
    }
    // Dots belong to a name until an arrow has been read: X->B.AND. stops after B, while B.AND.
    // without an alias is read as one name.
    if (alias_length == 0 ? !IsNameChar(c) : !IsFieldPartChar(c)) break;
    name.push_back(static_cast<char>(c));
    ++pos_;
  }
  return ResolveName(name, alias_length);
}

bool Lexer::NextNonBlankIsParen(size_t i) {
  while (At(i) == ' ' || At(i) == '\t') ++i;
  return At(i) == '(';
}

// A name is a field of the home work area (or of the aliased one) unless a
// "(" follows it; otherwise it must be a keyword.
Token Lexer::ResolveName(const std::string& name, size_t alias_length) {
  const engine::WorkArea* area = nullptr;
  int32_t area_number = 0;
  std::string field_part = name;
  if (alias_length > 0) {
    const std::string alias = name.substr(0, std::min(alias_length, kAliasCut));
    // Skips the alias and the two characters of the arrow: in CUST->NAME the alias length is 4 and
    // the field starts at index 6.
    field_part = name.substr(alias_length + 2);
    // The lowest slot with a matching alias wins. With no match the area stays null, and the name,
    // arrow included, matches no keyword either.
    for (uint8_t n = 1; n <= kAliasAreas && area == nullptr; ++n) {
      const engine::WorkArea* candidate = engine::AreaInSlot(n);
      if (candidate != nullptr && candidate->alias == alias) {
        area = candidate;
        area_number = n;
      }
    }
  } else {
    area = engine::AreaInSlot(home_ != kFollowsCurrentArea ? home_ : engine::CurrentArea());
  }
  // Separates a field called DATE from the function DATE(). The position goes in by value, so
  // looking ahead consumes nothing.
  if (area != nullptr && !NextNonBlankIsParen(pos_)) {
    for (size_t i = 0; i < area->fields.size(); ++i) {
      const engine::FieldEntry& f = area->fields[i];
      if (f.name != field_part) continue;
      Token t;
      t.kind = TokenKind::kField;
      t.field = {static_cast<int32_t>(i + 1), area_number, FetchType(f.type)};
      remembered_length_ = f.length;
      if (f.type == 'C') pool_size_ += f.length + 1u;
      // A lone field with 3 decimals gives 3; a second numeric field makes it the engine's 2,
      // whatever its own decimals are.
      if (f.type == 'N' || f.type == 'F') decimals_ = decimals_ < 0 ? f.decimals : kEngineDecimals;
      return t;
    }
  }
  const Keyword keyword = LookUpKeyword(name);
  Token t;
  switch (keyword.kind) {
    case KeywordKind::kNone: return Simple(TokenKind::kInvalid);
    case KeywordKind::kFunction:
      t.kind = TokenKind::kFunction;
      t.function = keyword.function;
      pool_size_ += FunctionFor(keyword.function).pool_allowance;
      break;
    case KeywordKind::kTrue: t.kind = TokenKind::kTrue; break;
    case KeywordKind::kFalse: t.kind = TokenKind::kFalse; break;
    case KeywordKind::kNot: t = OperatorToken(Operator::kNot); break;
    case KeywordKind::kOr: t = OperatorToken(Operator::kOr); break;
    case KeywordKind::kAnd: t = OperatorToken(Operator::kAnd); break;
  }
  NoteLiteralOrKeyword();
  return t;
}

// A literal or keyword sets the result's decimals to the engine's and drops the remembered field
// length; operator signs and parentheses leave both alone.
void Lexer::NoteLiteralOrKeyword() {
  decimals_ = kEngineDecimals;
  remembered_length_ = 0;
}

Token Lexer::OperatorOrPunctuation(int c) {
  // Steps past the character first, so that followed_by tests the one after it.
  pos_ += 1;
  // Only the operators that have a two-character form look at what follows.
  auto followed_by = [&](char second) {
    if (At(pos_) != second) return false;
    pos_ += 1;
    return true;
  };
  switch (c) {
    case '+': return OperatorToken(Operator::kPlus);
    case '-': return OperatorToken(Operator::kMinus);
    case '*': return OperatorToken(followed_by('*') ? Operator::kPower : Operator::kTimes);
    case '/': return OperatorToken(Operator::kDivide);
    case '^': return OperatorToken(Operator::kPower);
    case '=': return OperatorToken(followed_by('=') ? Operator::kExactEqual : Operator::kEqual);
    case '<':
      if (followed_by('=')) return OperatorToken(Operator::kLessEqual);
      if (followed_by('>')) return OperatorToken(Operator::kNotEqual);
      return OperatorToken(Operator::kLess);
    case '>': return OperatorToken(followed_by('=') ? Operator::kGreaterEqual : Operator::kGreater);
    case '#': return OperatorToken(Operator::kNotEqual);
    case '$': return OperatorToken(Operator::kContained);
    case '(': return Simple(TokenKind::kLeftParen);
    case ')': return Simple(TokenKind::kRightParen);
    case ',': return Simple(TokenKind::kComma);
    default: return Simple(TokenKind::kInvalid);
  }
}

}  // namespace parser
