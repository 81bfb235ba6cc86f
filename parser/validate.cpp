/*
 * Decides whether an expression text can serve as an index key or FOR condition by compiling it,
 * looking at the result type and freeing the result again. The overloads all end in the one taking
 * an area number, which does the cheap checks on the text first and compiles only what passes
 * them. The compile runs with the memo result size at 0, and scope objects restore that on the way
 * out.
 */
#include "parser/validate.h"

#include "engine/internal/work_area.h"
#include "engine/work_areas.h"
#include "parser/expression.h"
#include "support/errors.h"
#include "support/text.h"

namespace parser {

namespace {

// Sets the memo result size to 0 for the length of a validation.
class NoMemoPool {
 public:
  NoMemoPool() : saved_(MemoResultSize()) { MemoResultSize() = 0; }
  ~NoMemoPool() { MemoResultSize() = saved_; }
  NoMemoPool(const NoMemoPool&) = delete;
  NoMemoPool& operator=(const NoMemoPool&) = delete;

 private:
  uint16_t saved_;
};

uint16_t CodeFor(const CompiledExpression& e, ExpressionUse use) {
  if (use == ExpressionUse::kKey && (e.type == 'M' || e.type == 'L')) return kKeyOfWrongType;
  if (use == ExpressionUse::kFor && e.type != 'L') return kForNotLogical;
  return kExpressionValid;
}

uint16_t CompileAndCheck(uint8_t home, const std::string& text, ExpressionUse use) {
  support::AutoReportOff quiet;
  NoMemoPool no_memo_pool;
  CompiledExpression* e = AssignExpr(home, text);
  // The caller clears the error state afterwards, so the recorded code has to be picked up here.
  if (e == nullptr) return support::ErrorCode();
  const uint16_t code = CodeFor(*e, use);
  FreeExpression(e);
  return code;
}

}  // namespace

uint16_t ValidateExpression(const std::string& text, ExpressionUse use) {
  return ValidateExpression(kFollowsCurrentArea, text, use);
}

uint16_t ValidateExpression(const engine::WorkArea& home, const std::string& text, ExpressionUse use) {
  return ValidateExpression(home.number, text, use);
}

uint16_t ValidateExpression(uint8_t home, const std::string& text, ExpressionUse use) {
  // Trimming comes before measuring: a key of 220 characters followed by blanks still passes. A
  // FOR text has no length limit here.
  const std::string trimmed = support::TrimTrailing(text);
  uint16_t code = kExpressionValid;
  if (trimmed.empty()) {
    code = kExpressionEmpty;
  } else if (use == ExpressionUse::kKey && trimmed.size() > kMaxKeyExpressionLength) {
    code = kKeyTooLong;
  } else {
    code = CompileAndCheck(home, trimmed, use);
  }
  support::ClearErrorCode();
  support::TakeErrorDetail();
  return code;
}

}  // namespace parser
