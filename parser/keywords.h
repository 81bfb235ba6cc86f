// The keyword table of the expression language: function names (some with
// accepted abbreviations) and the dotted words .T., .F., .NOT., .OR., .AND.
#pragma once

#include <cstdint>
#include <string_view>

namespace parser {

enum class KeywordKind : uint8_t { kNone, kFunction, kTrue, kFalse, kNot, kOr, kAnd };

struct Keyword {
  KeywordKind kind = KeywordKind::kNone;
  int32_t function = 0;  // the function's opcode for kFunction
};

// The keyword spelled exactly so (upper case), or kind kNone.
Keyword LookUpKeyword(std::string_view spelling);

// Number of accepted spellings in the table.
int KeywordSpellingCount();

}  // namespace parser
