/*
 * Maps a spelling to its meaning through one constant table that is searched from the top.
 * Abbreviations are rows of their own that carry the same opcode as the full name, so the lookup
 * needs no prefix logic. The lexer comes here after a name has failed to match a field, which lets
 * a field share its name with a function.
 */
#include "parser/keywords.h"

#include <array>

#include "parser/opcodes.h"

namespace parser {

namespace {

// One accepted spelling; several rows may lead to the same keyword.
struct Spelling {
  // Must be in upper case, because the lexer folds names before the lookup and the comparison is
  // exact.
  std::string_view text;
  Keyword keyword;
};

// Shortens the function rows of the table; the dotted words carry opcode 0 instead, since their
// kind says everything.
constexpr Keyword Function(int32_t opcode) { return {KeywordKind::kFunction, opcode}; }

// Abbreviations are accepted only where listed: a name is never shortened
// below four letters, and short names have no abbreviation at all.
constexpr std::array kSpellings = {
    Spelling{"ABS", Function(kOpAbs)},
    Spelling{"ASC", Function(kOpAsc)},
    Spelling{"AT", Function(kOpAt)},
    Spelling{"CDOW", Function(kOpCdow)},
    Spelling{"CHR", Function(kOpChr)},
    Spelling{"CMON", Function(kOpCmonth)},
    Spelling{"CMONT", Function(kOpCmonth)},
    Spelling{"CMONTH", Function(kOpCmonth)},
    Spelling{"CTOD", Function(kOpCtod)},
    Spelling{"DATE", Function(kOpDate)},
    Spelling{"DAY", Function(kOpDay)},
    Spelling{"DELE", Function(kOpDeleted)},
    Spelling{"DELET", Function(kOpDeleted)},
    Spelling{"DELETE", Function(kOpDeleted)},
    Spelling{"DELETED", Function(kOpDeleted)},
    Spelling{"DOW", Function(kOpDow)},
    Spelling{"DTOC", Function(kOpDtoc)},
    Spelling{"DTOS", Function(kOpDtos)},
    Spelling{"IIF", Function(kOpIif)},
    Spelling{"INT", Function(kOpInt)},
    Spelling{"LEFT", Function(kOpLeft)},
    Spelling{"LEN", Function(kOpLen)},
    Spelling{"LOWE", Function(kOpLower)},
    Spelling{"LOWER", Function(kOpLower)},
    Spelling{"LTRI", Function(kOpLtrim)},
    Spelling{"LTRIM", Function(kOpLtrim)},
    Spelling{"MAX", Function(kOpMax)},
    Spelling{"MIN", Function(kOpMin)},
    Spelling{"MOD", Function(kOpMod)},
    Spelling{"MONT", Function(kOpMonth)},
    Spelling{"MONTH", Function(kOpMonth)},
    Spelling{"RECN", Function(kOpRecno)},
    Spelling{"RECNO", Function(kOpRecno)},
    Spelling{"REPL", Function(kOpReplicate)},
    Spelling{"REPLI", Function(kOpReplicate)},
    Spelling{"REPLIC", Function(kOpReplicate)},
    Spelling{"REPLICA", Function(kOpReplicate)},
    Spelling{"REPLICAT", Function(kOpReplicate)},
    Spelling{"REPLICATE", Function(kOpReplicate)},
    Spelling{"RIGH", Function(kOpRight)},
    Spelling{"RIGHT", Function(kOpRight)},
    Spelling{"ROUN", Function(kOpRound)},
    Spelling{"ROUND", Function(kOpRound)},
    Spelling{"RTRI", Function(kOpRtrim)},
    Spelling{"RTRIM", Function(kOpRtrim)},
    Spelling{"SOUN", Function(kOpSoundex)},
    Spelling{"SOUND", Function(kOpSoundex)},
    Spelling{"SOUNDE", Function(kOpSoundex)},
    Spelling{"SOUNDEX", Function(kOpSoundex)},
    Spelling{"SPAC", Function(kOpSpace)},
    Spelling{"SPACE", Function(kOpSpace)},
    Spelling{"STR", Function(kOpStr)},
    Spelling{"STUF", Function(kOpStuff)},
    Spelling{"STUFF", Function(kOpStuff)},
    Spelling{"SUBS", Function(kOpSubstr)},
    Spelling{"SUBST", Function(kOpSubstr)},
    Spelling{"SUBSTR", Function(kOpSubstr)},
    Spelling{"TRIM", Function(kOpTrim)},
    Spelling{"UPPE", Function(kOpUpper)},
    Spelling{"UPPER", Function(kOpUpper)},
    Spelling{"VAL", Function(kOpVal)},
    Spelling{"YEAR", Function(kOpYear)},
    Spelling{".F.", Keyword{KeywordKind::kFalse, 0}},
    Spelling{".T.", Keyword{KeywordKind::kTrue, 0}},
    Spelling{".NOT.", Keyword{KeywordKind::kNot, 0}},
    Spelling{".OR.", Keyword{KeywordKind::kOr, 0}},
    Spelling{".AND.", Keyword{KeywordKind::kAnd, 0}},
};

}  // namespace

// Compares whole spellings, so SUBST finds SUBSTR through its own row while SUBSTRI finds nothing.
// The dots belong to the spelling: .T. is a keyword and T is not.
Keyword LookUpKeyword(std::string_view spelling) {
  for (const Spelling& s : kSpellings) {
    if (s.text == spelling) return s.keyword;
  }
  // The default Keyword has kind kNone, which the lexer turns into an invalid token.
  return {};
}

// Counts rows, not functions: CMON, CMONT and CMONTH add three.
int KeywordSpellingCount() { return static_cast<int>(kSpellings.size()); }

}  // namespace parser
