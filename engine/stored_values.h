// How the engine reads a field's stored text as a value: for callers that
// test fields where they lie in a record (engine/record_block.h) and must
// read them exactly as the field buffer would hold them.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The number of a stored N or F text (blanks around it are ignored); 0 for a
// blank text or one that is not a decimal number.
double StoredToDouble(std::string_view stored);

// As StoredToDouble, cut toward zero and held within the 32-bit range.
int32_t StoredToInteger(std::string_view stored);

// A stored logical: true for "T", "t", "Y" and "y".
bool StoredToLogical(char stored);

}  // namespace engine
