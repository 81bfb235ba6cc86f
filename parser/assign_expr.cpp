// AssignExpr, Evaluate and FreeExpression: the life of a compiled expression.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "engine/internal/work_area.h"
#include "engine/work_areas.h"
#include "parser/compiler.h"
#include "parser/expression.h"
#include "parser/lexer.h"
#include "parser/machine.h"
#include "parser/opcodes.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace parser {

namespace {

// Every compiled expression not yet freed; freeing looks here first.
std::unordered_set<CompiledExpression*>& LiveExpressions() {
  // Created on first use and holding plain pointers: an entry does not own its expression, so it
  // must be erased when the expression is deleted.
  static std::unordered_set<CompiledExpression*> live;
  return live;
}

// Errors of an earlier compilation or evaluation that a new one clears.
constexpr size_t kExcerptReach = 50;
// One more than the reach, so the excerpt includes the character where reading stopped.
constexpr size_t kExcerptLength = 51;

// The part of the text around the position where reading stopped.
std::string Excerpt(const std::string& text, size_t last_read) {
  // For 120 characters with reading stopped at 80, the excerpt covers 30 to 80 and has dots on
  // both sides. Clamping to the text size keeps substr within its range.
  const size_t p = std::min(last_read, text.size());
  const size_t from = p >= kExcerptReach ? p - kExcerptReach : 0;
  std::string excerpt = from > 0 ? "[..." : "[";
  excerpt += text.substr(from, kExcerptLength);
  excerpt += from + kExcerptLength < text.size() ? "...]" : "]";
  return excerpt;
}

// Text has a known length only if the pool is just the remembered length plus a terminator: 10
// with a pool of 11 gives 10, but with a pool of 20 gives 0. A number keeps its remembered length
// if that leaves two places beyond the decimals: with 2 decimals, 8 stays 8, while 3 becomes 13.
uint16_t ResultLength(char type, uint16_t pool_size, uint16_t remembered, uint8_t decimals) {
  switch (type) {
    case 'C': return pool_size == remembered + 1u ? remembered : 0;
    case 'N': return remembered >= decimals + 2u ? remembered : static_cast<uint16_t>(decimals + 11);
    case 'D': return 8;
    case 'L': return 1;
    default: return pool_size;
  }
}

// Gives the compiled program its pool and the figures the index engine reads.
void FinishExpression(CompiledExpression& e, const std::string& text, const CompileOutcome& outcome) {
  e.source = text.substr(0, kMaxExpressionLength);
  // Clamped before narrowing, so a count of 70000 becomes 65535 and does not wrap to a small pool.
  const uint16_t counted = static_cast<uint16_t>(std::min<uint32_t>(outcome.pool_size, UINT16_MAX));
  // A memo result takes the size set at this moment, so changing MemoResultSize later affects only
  // expressions compiled afterwards.
  e.pool_size = e.type == 'M' ? MemoResultSize() : counted;
  if (e.pool_size != 0) {
    e.pool = std::make_unique<char[]>(e.pool_size);
    e.pool[0] = '\0';
  }
  e.decimals = outcome.decimals;
  e.result_length = ResultLength(e.type, counted, outcome.remembered_length, outcome.decimals);
  if (e.type == 'M') e.result_length = e.pool_size;
  // Text results point into the pool. The other types get their pointer in Evaluate, once the work
  // stack has its size.
  if (e.type == 'C' || e.type == 'M') e.result = e.pool.get();
}

// Codes outside the parser's range stay recorded, so compiling does not hide an error from
// elsewhere.
void ClearEarlierParserError() {
  const uint16_t code = support::ErrorCode();
  if (code >= support::kFirstParserError && code <= support::kLastParserError) support::ClearErrorCode();
}

// The value an evaluation that stopped on an error leaves: blank of the type.
void BlankResult(CompiledExpression& e) {
  // Only the value is blanked and the result pointer stays, so the caller of Evaluate still gets
  // something to read.
  if (e.type == 'C' || e.type == 'M') {
    if (e.pool != nullptr) e.pool[0] = '\0';
  } else if (e.type == 'L') {
    e.work[0].value.integer = 0;
  } else {
    e.work[0].value.number = e.type == 'D' ? kEmptyDate : 0;
  }
}

}  // namespace

// Returns a reference, so callers can both read and set the size.
uint16_t& MemoResultSize() {
  static uint16_t size = kDefaultMemoResultSize;
  return size;
}

CompiledExpression* AssignExpr(const std::string& text) { return AssignExpr(kFollowsCurrentArea, text); }

CompiledExpression* AssignExpr(const engine::WorkArea& home, const std::string& text) {
  return AssignExpr(home.number, text);
}

// The unique_ptr owns the expression until it is in the live set, so a compile error or a failed
// allocation on the way frees it. The caller then gets nullptr with the error recorded.
CompiledExpression* AssignExpr(uint8_t home, const std::string& text) {
  ClearEarlierParserError();
  try {
    auto expression = std::make_unique<CompiledExpression>();
    expression->home_area = home;
    const CompileOutcome outcome = CompileText(text, *expression);
    if (!outcome.ok) {
      support::SetError(support::kExpressionError, "Error in expression : " + outcome.message + "\r\n" +
                                           Excerpt(text, outcome.last_read) + "\r\n" + " [AssignExpr]");
      return nullptr;
    }
    FinishExpression(*expression, text, outcome);
    LiveExpressions().insert(expression.get());
    return expression.release();
  } catch (const std::bad_alloc&) {
    support::SetError(support::kInsufficientMemory, " [AssignExpr]");
    return nullptr;
  }
}

void* Evaluate(CompiledExpression* expression) {
  if (expression == nullptr) return nullptr;
  CompiledExpression& e = *expression;
  // At least one entry is needed because non-text results live in the first one. The pointer is
  // taken after the resize, which can move the entries.
  if (e.work.size() < std::max<size_t>(e.work_depth, 1)) {
    e.work.resize(std::max<size_t>(e.work_depth, 1));
    if (e.type != 'C' && e.type != 'M') e.result = &e.work[0].value;
  }
  if (!RunProgram(e)) BlankResult(e);
  return e.result;
}

void FreeExpression(CompiledExpression*& expression) {
  // The set is searched by address without touching the object, so null or a pointer no longer
  // listed returns unchanged. Only the caller's own variable is cleared; other copies of the
  // pointer become invalid.
  if (LiveExpressions().erase(expression) == 0) return;
  delete expression;
  expression = nullptr;
}

bool IsLiveExpression(const CompiledExpression* expression) {
  // The cast only matches the set's key type; nothing is changed through the pointer.
  return LiveExpressions().contains(const_cast<CompiledExpression*>(expression));
}

}  // namespace parser
