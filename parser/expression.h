// The compiled form of a dBASE expression and the routines that build, run
// and free it.
//
// AssignExpr reads the text once and leaves a linear program (the S stack):
// constants to push, field fetches, operators and functions, and an end
// entry. Evaluate runs that program on the expression's own working stack
// (the W stack), keeping texts in a working pool sized at compile time, and
// returns where the result lies: a NUL-terminated text for C and M, a double
// for N and D (a Julian Day Number, 1e100 for the empty date), a 32-bit
// integer (0 or 1) for L. After its first run an evaluation allocates nothing.
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct WorkArea;
}

namespace parser {

// The 8-byte value of a stack entry; which member is meant follows from the
// entry's data tag (opcodes.h).
union StackValue {
  const char* text;
  double number;
  int32_t integer;
};

// One entry of the S stack program.
struct SEntry {
  int32_t opcode = 0;     // 0 push constant, -1 end, else operator/function/field opcode
  int32_t arg_count = 0;  // arguments of the operator or function
  int32_t tag = 0;        // data tag of a constant
  StackValue value{.number = 0};
};

// One entry of the W stack. Texts live in the working pool; `length` is the
// text's length without its NUL.
struct WEntry {
  int32_t tag = 0;
  uint16_t length = 0;
  union {
    char* text;
    double number;
    int32_t integer;
  } value{.number = 0};
};

struct CompiledExpression {
  std::string source;          // the expression text, at most 255 characters
  uint8_t home_area = 0;       // the work area of names without an alias (kFollowsCurrentArea: the current one)
  char type = 'C';             // C, N, L, D or M
  uint16_t result_length = 0;  // C field length or 0, N length, 8 for D, 1 for L, pool size for M
  uint8_t decimals = 0;        // decimals of an N result
  void* result = nullptr;      // where the value lies after an evaluation
  std::forward_list<std::string> literals;  // the string literals of the text
  std::vector<SEntry> program;              // the S stack, ending with the end entry
  std::vector<WEntry> work;                 // the W stack, created by the first evaluation
  size_t work_depth = 0;                    // W entries the program needs at most
  uint16_t pool_size = 0;                   // bytes of the working pool; 0 when none
  std::unique_ptr<char[]> pool;
};

// The size of a memo-valued expression's working pool: 255 characters and
// the NUL. ValidateExpression sets it to 0 while it runs.
constexpr uint16_t kDefaultMemoResultSize = 256;
uint16_t& MemoResultSize();

// The home area of an expression compiled without one: names without an
// alias are fields of whatever work area is current, at compilation and again
// at each evaluation.
constexpr uint8_t kFollowsCurrentArea = 0;

// Compiles an expression against the table of work area `home` (fields
// without an alias) and the work areas named by aliases; the expression stays
// bound to `home`, whichever work area is current when it is evaluated. A
// bad expression records error 351 with the message, an excerpt of the text
// and " [AssignExpr]", and gives nullptr. The caller owns the result and
// gives it back with FreeExpression.
CompiledExpression* AssignExpr(uint8_t home, const std::string& text);
CompiledExpression* AssignExpr(const engine::WorkArea& home, const std::string& text);
// The procedural form: the expression follows the current work area.
CompiledExpression* AssignExpr(const std::string& text);

// Runs the program against the current records of its work areas and returns
// where the result lies (see above); nullptr for no expression.
void* Evaluate(CompiledExpression* expression);

// Frees an expression made by AssignExpr and clears the reference. A
// reference to something that is not a live compiled expression (one freed
// already, for example) is ignored.
void FreeExpression(CompiledExpression*& expression);

// Whether the expression is one that AssignExpr made and that is not freed.
bool IsLiveExpression(const CompiledExpression* expression);

// The result as typed values, for callers that do not want the raw pointer.
inline const char* ResultText(const CompiledExpression& e) { return static_cast<const char*>(e.result); }
inline double ResultNumber(const CompiledExpression& e) { return *static_cast<const double*>(e.result); }
inline bool ResultLogical(const CompiledExpression& e) { return *static_cast<const int32_t*>(e.result) != 0; }

}  // namespace parser
