/*
 * Answers what the compiler asks about a function, from two constant tables keyed by opcode.
 * FunctionFor gives the row with the name, the argument counts and the pool allowance; the lexer
 * adds that allowance to the expression's pool size when it meets the function's name.
 * FunctionResultType checks a call's argument types against the signature table and gives the
 * result type. A new function needs a row in both tables.
 */
#include "parser/functions.h"

#include <array>
#include <cstdlib>

#include "parser/opcodes.h"

namespace parser {

namespace {

// The columns are opcode, name, fewest and most arguments, and pool allowance. The allowance
// counts the NUL: CHR builds one character and reserves 2 bytes, DTOS builds 8 and reserves 9.
// LEFT, UPPER and TRIM rework their argument where it lies and reserve nothing.
constexpr std::array kFunctions = {
    FunctionInfo{kOpAbs, "ABS", 1, 1, 0},       FunctionInfo{kOpAsc, "ASC", 1, 1, 0},
    FunctionInfo{kOpAt, "AT", 2, 2, 0},         FunctionInfo{kOpCdow, "CDOW", 1, 1, 15},
    FunctionInfo{kOpChr, "CHR", 1, 1, 2},       FunctionInfo{kOpCmonth, "CMONTH", 1, 1, 15},
    FunctionInfo{kOpCtod, "CTOD", 1, 1, 0},     FunctionInfo{kOpDate, "DATE", 0, 0, 0},
    FunctionInfo{kOpDay, "DAY", 1, 1, 0},       FunctionInfo{kOpDeleted, "DELETED", 0, 0, 0},
    FunctionInfo{kOpDow, "DOW", 1, 1, 0},       FunctionInfo{kOpDtoc, "DTOC", 1, 1, 11},
    FunctionInfo{kOpDtos, "DTOS", 1, 1, 9},     FunctionInfo{kOpIif, "IIF", 3, 3, 256},
    FunctionInfo{kOpInt, "INT", 1, 1, 0},       FunctionInfo{kOpLeft, "LEFT", 2, 2, 0},
    FunctionInfo{kOpLen, "LEN", 1, 1, 0},       FunctionInfo{kOpLower, "LOWER", 1, 1, 0},
    FunctionInfo{kOpLtrim, "LTRIM", 1, 1, 0},   FunctionInfo{kOpMax, "MAX", 2, 2, 0},
    FunctionInfo{kOpMin, "MIN", 2, 2, 0},       FunctionInfo{kOpMod, "MOD", 2, 2, 0},
    FunctionInfo{kOpMonth, "MONTH", 1, 1, 0},   FunctionInfo{kOpRecno, "RECNO", 0, 0, 0},
    FunctionInfo{kOpReplicate, "REPLICATE", 2, 2, 256},
    FunctionInfo{kOpRight, "RIGHT", 2, 2, 0},   FunctionInfo{kOpRound, "ROUND", 2, 2, 0},
    FunctionInfo{kOpRtrim, "RTRIM", 1, 1, 0},   FunctionInfo{kOpSoundex, "SOUNDEX", 1, 1, 15},
    FunctionInfo{kOpSpace, "SPACE", 1, 1, 256}, FunctionInfo{kOpStr, "STR", 1, 3, 256},
    FunctionInfo{kOpStuff, "STUFF", 4, 4, 0},   FunctionInfo{kOpSubstr, "SUBSTR", 3, 3, 0},
    FunctionInfo{kOpTrim, "TRIM", 1, 1, 0},     FunctionInfo{kOpUpper, "UPPER", 1, 1, 0},
    FunctionInfo{kOpVal, "VAL", 1, 1, 0},       FunctionInfo{kOpYear, "YEAR", 1, 1, 0},
};

// One row stands for one accepted argument list, so a function that takes several lists has
// several rows.
struct Signature {
  int32_t opcode;
  // One type letter per argument in call order; empty for a function without arguments.
  std::string_view arguments;
  char result;
};

// Every accepted combination of argument types; MAX and MIN take two numbers
// or two dates, STR one to three numbers.
constexpr std::array kSignatures = {
    Signature{kOpAbs, "N", 'N'},      Signature{kOpAsc, "C", 'N'},      Signature{kOpAt, "CC", 'N'},
    Signature{kOpCdow, "D", 'C'},     Signature{kOpChr, "N", 'C'},      Signature{kOpCmonth, "D", 'C'},
    Signature{kOpCtod, "C", 'D'},     Signature{kOpDate, "", 'D'},      Signature{kOpDay, "D", 'N'},
    Signature{kOpDeleted, "", 'L'},   Signature{kOpDow, "D", 'N'},      Signature{kOpDtoc, "D", 'C'},
    Signature{kOpDtos, "D", 'C'},     Signature{kOpIif, "LCC", 'C'},    Signature{kOpInt, "N", 'N'},
    Signature{kOpLeft, "CN", 'C'},    Signature{kOpLen, "C", 'N'},      Signature{kOpLower, "C", 'C'},
    Signature{kOpLtrim, "C", 'C'},    Signature{kOpMax, "NN", 'N'},     Signature{kOpMax, "DD", 'D'},
    Signature{kOpMin, "NN", 'N'},     Signature{kOpMin, "DD", 'D'},     Signature{kOpMod, "NN", 'N'},
    Signature{kOpMonth, "D", 'N'},    Signature{kOpRecno, "", 'N'},     Signature{kOpReplicate, "CN", 'C'},
    Signature{kOpRight, "CN", 'C'},   Signature{kOpRound, "NN", 'N'},   Signature{kOpRtrim, "C", 'C'},
    Signature{kOpSoundex, "C", 'C'},  Signature{kOpSpace, "N", 'C'},    Signature{kOpStr, "N", 'C'},
    Signature{kOpStr, "NN", 'C'},     Signature{kOpStr, "NNN", 'C'},    Signature{kOpStuff, "CNNC", 'C'},
    Signature{kOpSubstr, "CNN", 'C'}, Signature{kOpTrim, "C", 'C'},     Signature{kOpUpper, "C", 'C'},
    Signature{kOpVal, "C", 'N'},      Signature{kOpYear, "D", 'N'},
};

}  // namespace

// Searches the table in order and returns a reference into it, which stays valid for the life of
// the program. An opcode without a row ends the process.
const FunctionInfo& FunctionFor(int32_t opcode) {
  for (const FunctionInfo& f : kFunctions) {
    if (f.opcode == opcode) return f;
  }
  std::abort();  // only the keyword table hands out function opcodes
}

// The whole list must match, so the number and the types of the arguments are tested together: STR
// with "NN" gives 'C', MAX with "ND" gives 0.
char FunctionResultType(int32_t opcode, std::string_view argument_types) {
  for (const Signature& s : kSignatures) {
    if (s.opcode == opcode && s.arguments == argument_types) return s.result;
  }
  return 0;
}

}  // namespace parser
