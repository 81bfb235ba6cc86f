// Reading decimal numbers from text, independent of the process locale.
#pragma once

#include <string_view>

namespace parser {

// The number at the start of the text after leading blanks: an optional sign,
// digits with at most one decimal point, and an optional exponent (E or e,
// an optional sign, digits). Whatever follows the longest such prefix is
// ignored; a text with no digits there gives 0. Values beyond the range of a
// double give infinity, values too small for it 0.
double ReadDecimalPrefix(std::string_view text);

}  // namespace parser
