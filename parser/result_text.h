// The value of an evaluated expression as text, for showing it.
#pragma once

#include <string>

#include "parser/expression.h"

namespace parser {

// A number in plain decimal notation (no exponent) with up to 15 significant
// digits: 12.5, -0.001, 100000000000000000000. Infinity and NaN read "inf",
// "-inf" and "nan".
std::string PlainNumberText(double value);

// The result of the last evaluation: C and M their text; N plain decimal
// notation; D YYYYMMDD (empty for the empty date); L ".T." or ".F.".
std::string ResultAsText(const CompiledExpression& expression);

}  // namespace parser
