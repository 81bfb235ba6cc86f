// Checking an index key or FOR expression before an index is built.
#pragma once

#include <cstdint>
#include <string>

#include "support/error_codes.h"

namespace engine {
struct WorkArea;
}

namespace parser {

enum class ExpressionUse : uint8_t { kKey, kFor };

// Result codes of ValidateExpression besides the compile error codes.
constexpr uint16_t kExpressionValid = 0;
using support::kExpressionEmpty;
using support::kForNotLogical;
using support::kKeyOfWrongType;
using support::kKeyTooLong;
// A key expression is at most this long.
constexpr size_t kMaxKeyExpressionLength = 220;

// Compiles the expression with error reporting off and says whether it can
// serve: 0 valid; 359 empty (after trailing blanks are removed); 360 a key
// longer than 220 characters; 361 a key of type M or L; 362 a FOR expression
// that is not logical; otherwise the code compilation recorded (351, 354,
// 356, 217). The error state is left clear. Names without an alias are
// fields of the table of work area `home` (of the current one when none is
// given).
uint16_t ValidateExpression(uint8_t home, const std::string& text, ExpressionUse use);
uint16_t ValidateExpression(const engine::WorkArea& home, const std::string& text, ExpressionUse use);
uint16_t ValidateExpression(const std::string& text, ExpressionUse use);

}  // namespace parser
