// What expressions evaluate to on record 1 of the books table: operators,
// precedence, every function on ordinary, boundary and blank inputs, field
// fetches of every type, abbreviations and aliases.
#include <string>

#include "tests/parser/expression_fixture.h"

namespace parser_tests {
namespace {

// One row of the tables below. A failed compilation or a run-time error also shows up in the
// compared text, as a leading compile error or a trailing error number, so a row without one also
// states that no error occurred.
struct Case {
  const char* expression;
  const char* expected;  // type letter, a blank, the value as ResultAsText shows it
};

// Each row runs as its own test with a newly opened table on record 1, so no row depends on an
// earlier one.
class EvaluationCases : public ExpressionTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EvaluationCases, GiveTheirValue) {
  EXPECT_EQ(TypeAndValue(GetParam().expression), GetParam().expected) << GetParam().expression;
}

// The = operator compares texts as far as the right operand reaches, so 'ABC' = 'AB' holds and
// 'AB' = 'ABC' does not, while an empty right operand does not match. <> is not its negation:
// 'ABC' <> 'AB' is true as well. == also requires equal length, trailing blanks included. Minus on
// texts moves the left operand's trailing blanks to the end, so 'AB  ' - 'CD' keeps its six
// characters. Numbers are shown with up to 15 significant digits, which is why 0.1 + 0.2 gives
// 0.3.
const Case kLiteralsAndOperators[] = {
    {".T. .AND. .F.", "L .F."},
    {".T. .OR. .F.", "L .T."},
    {".NOT. (1 = 1)", "L .F."},
    {".NOT. .T. .OR. .T.", "L .T."},           // (.NOT. .T.) .OR. .T.
    {".T. .OR. .F. .AND. .F.", "L .T."},       // .AND. binds tighter
    {"'ABC' = 'AB'", "L .T."},
    {"'AB' = 'ABC'", "L .F."},
    {"'ABC' = ''", "L .F."},
    {"'' = ''", "L .F."},
    {"'ABC' <> 'AB'", "L .T."},
    {"'ABC' # 'ABC'", "L .F."},
    {"'a' == 'a '", "L .F."},
    {"'ab' == 'ab'", "L .T."},
    {"'ab' $ 'xaby'", "L .T."},
    {"'' $ 'x'", "L .F."},
    {"'AB' < 'ABC'", "L .T."},
    {"'b' > 'a'", "L .T."},
    {"'\xE9' > 'z'", "L .T."},                 // by character code, unsigned
    {"'ab' <= 'ab'", "L .T."},
    {"'abc' >= 'abd'", "L .F."},
    {"'AB  ' - 'CD'", "C ABCD  "},
    {"'   ' - 'CD'", "C CD   "},
    {"'ab' + 'cd'", "C abcd"},
    {"\"it's\" + 'a \"b\"'", "C it'sa \"b\""},
    {"1 + 2 * 3", "N 7"},
    {"(1 + 2) * 3", "N 9"},
    {"10 - 4 - 3", "N 3"},
    {"64 / 4 / 2", "N 8"},
    {"2 * 3 ^ 2", "N 18"},
    {"2^3^2", "N 64"},                         // (2^3)^2
    {"2 ** 3", "N 8"},
    {"-2^2", "N 4"},                           // (-2)^2
    {"2 ^ -1", "N 0.5"},
    {"0 ^ 2", "N 0"},
    {"(-8) ^ (1/3)", "N 0"},                   // no real value
    {"3 - -2", "N 5"},
    {"+3", "N 3"},
    {"- -3", "N 3"},
    {"10 / 4", "N 2.5"},
    {"1 = 1 = .T.", "L .T."},                  // (1 = 1) = .T.
    {"'a' $ 'abc' = .T.", "L .T."},            // "$" binds tighter than "="
    {"1 < 2 = .T.", "L .T."},
    {"7 # 8", "L .T."},
    {"7 <> 7", "L .F."},
    {"1.5E2", "N 150"},
    {"1E", "N 1"},
    {"1.", "N 1"},
    {"0.1 + 0.2", "N 0.3"},
    {"1E20", "N 100000000000000000000"},
    {"1/3", "N 0.333333333333333"},
    {"2	+	2", "N 4"},                        // tabs between tokens
};
INSTANTIATE_TEST_SUITE_P(LiteralsAndOperators, EvaluationCases, ::testing::ValuesIn(kLiteralsAndOperators));

// C fields keep their full width: TITLE is 10 characters and AUTHOR 12, so AUTHOR - TITLE puts
// AUTHOR's 5 trailing blanks behind TITLE's 6, giving 11 letters and 11 blanks. An F field yields
// an N value. Adding a number to a date counts in days, so 8 October minus 8 is 30 September, and
// the difference of two dates is a number. YEAR is both a field and a function; the parenthesis
// decides, even after a blank.
const Case kFields[] = {
    {"TITLE", "C Dune      "},
    {"title", "C Dune      "},
    {"AUTHOR + TITLE", "C Herbert     Dune      "},
    {"AUTHOR - TITLE", "C HerbertDune           "},
    {"YEAR", "N 1965"},
    {"PRICE", "N 12.5"},
    {"RATE", "N 4.5"},
    {"PRICE * 2 + RATE", "N 29.5"},
    {"DTOS(BOUGHT)", "C 19201008"},
    {"BOUGHT", "D 19201008"},
    {"BOUGHT + 1", "D 19201009"},
    {"1 + BOUGHT", "D 19201009"},
    {"BOUGHT - 8", "D 19200930"},
    {"BOUGHT - BOUGHT", "N 0"},
    {"BOUGHT > CTOD('01/01/1900')", "L .T."},
    {"OWNED", "L .T."},
    {"OWNED = .T.", "L .T."},
    {"OWNED <> .F.", "L .T."},
    {"NOTES", "M "},                           // no memo text reader installed
    {"YEAR(BOUGHT)", "N 1920"},                // a field named like a function
    {"YEAR (BOUGHT)", "N 1920"},
    {"YEAR > 1950 .AND. 'ER' $ UPPER(AUTHOR)", "L .T."},
    {"BOOKS->TITLE", "C Dune      "},
    {"books->year + 1", "N 1966"},
};
INSTANTIATE_TEST_SUITE_P(Fields, EvaluationCases, ::testing::ValuesIn(kFields));

// A blank date sorts after 12/31/9999, so MAX picks it and DATE() minus it is negative. Two-digit
// years use the window from 1956: 60 is 1960, 24 is 2024. Texts from REPLICATE, SPACE and STR stop
// at 255 characters. ROUND cuts digits off, 2.567 to 2.56, while STR rounds halves away from zero,
// 2.5 to 3. MOD cuts both operands to integers, so 7.9 and 2.5 give 7 mod 2 = 1, and takes the
// dividend's sign. STUFF from 0 with count 1 removes nothing, whereas SUBSTR treats start 0 as 1.
// DOW counts Sunday as 1.
const Case kFunctions[] = {
    {"ABS(-3)", "N 3"},
    {"ABS(0)", "N 0"},
    {"ASC('A')", "N 65"},
    {"ASC('\xE9')", "N 233"},
    {"ASC('')", "N 0"},
    {"AT('b', 'abcb')", "N 2"},
    {"AT('x', 'abc')", "N 0"},
    {"AT('', 'abc')", "N 0"},
    {"CDOW(CTOD('12/25/24'))", "C Wednesday"},
    {"CDOW(CTOD('01/01/2000'))", "C Saturday "},
    {"CDOW(CTOD(''))", "C           "},
    {"CHR(65)", "C A"},
    {"CHR(321)", "C A"},                       // low 8 bits
    {"CHR(0)", "C "},
    {"CMONTH(BOUGHT)", "C October  "},
    {"CMONTH(CTOD(''))", "C          "},
    {"CTOD('12/25/24')", "D 20241225"},
    {"CTOD('1/2/60')", "D 19600102"},
    {"CTOD('12/25/2024xyz')", "D 20241225"},   // the first 10 characters
    {"CTOD('02/29/24')", "D 20240229"},
    {"CTOD('02/29/23')", "D "},
    {"CTOD('02/31/2024')", "D "},
    {"DTOS(CTOD('02/31/2024'))", "C         "},
    {"CTOD('13/01/24')", "D "},
    {"CTOD('00/10/24')", "D "},
    {"CTOD('01/01/0000')", "D "},
    {"CTOD('  /  /  ')", "D "},
    {"CTOD('garbage')", "D "},
    {"CTOD('')", "D "},
    {"CTOD('') > CTOD('12/31/9999')", "L .T."},
    {"DATE()", "D 20261213"},
    {"DATE() - CTOD('12/01/26')", "N 12"},
    {"DATE() - CTOD('') < 0", "L .T."},
    {"DAY(BOUGHT)", "N 8"},
    {"DAY(CTOD(''))", "N 0"},
    {"DELETED()", "L .F."},
    {"DOW(CTOD('12/25/2024'))", "N 4"},
    {"DOW(CTOD('03/01/1900'))", "N 5"},
    {"DOW(CTOD(''))", "N 0"},
    {"DTOC(BOUGHT)", "C 10/08/20"},
    {"DTOC(CTOD(''))", "C   /  /  "},
    {"DTOC(CTOD('01/01/0001') - 1)", "C   /  /  "},
    {"DTOS(CTOD('12/31/9999'))", "C 99991231"},
    {"DTOS(CTOD('12/31/9999') + 1)", "C         "},
    {"DTOS(CTOD('01/01/0001'))", "C 00010101"},
    {"IIF(.T., 'a', 'b')", "C a"},
    {"IIF(1 = 2, 'a', 'b')", "C b"},
    {"INT(-2.7)", "N -2"},
    {"INT(2.7)", "N 2"},
    {"LEFT('abc', 2)", "C ab"},
    {"LEFT('abc', 5)", "C abc"},
    {"LEFT('abc', 0)", "C "},
    {"LEFT('abc', -1)", "C "},
    {"LEN(TITLE)", "N 10"},
    {"LEN('')", "N 0"},
    {"LOWER('AbC\xC9')", "C abc\xE9"},
    {"LTRIM('  a ')", "C a "},
    {"RTRIM(' a  ')", "C  a"},
    {"TRIM('   ')", "C "},
    {"MAX(1, 2)", "N 2"},
    {"MIN(3, -1)", "N -1"},
    {"MAX(CTOD('01/01/24'), CTOD(''))", "D "},
    {"MIN(CTOD('01/01/24'), CTOD(''))", "D 20240101"},
    {"MOD(-7, 3)", "N -1"},
    {"MOD(7, -3)", "N 1"},
    {"MOD(7.9, 2.5)", "N 1"},
    {"MOD(7, 0)", "N 7"},
    {"MONTH(BOUGHT)", "N 10"},
    {"MONTH(CTOD(''))", "N 0"},
    {"RECNO()", "N 1"},
    {"REPLICATE('ab', 3)", "C ababab"},
    {"REPLICATE('ab', 0)", "C "},
    {"REPLICATE('ab', -2)", "C "},
    {"REPLICATE('', 5)", "C "},
    {"LEN(REPLICATE('ab', 200))", "N 255"},
    {"LEN(REPLICATE('ab', 1E300))", "N 255"},
    {"RIGHT('abc', 2)", "C bc"},
    {"RIGHT('abc', 5)", "C abc"},
    {"RIGHT('abc', -1)", "C abc"},
    {"RIGHT('abc', 0)", "C "},
    {"ROUND(2.567, 2)", "N 2.56"},
    {"ROUND(-2.567, 1)", "N -2.5"},
    {"ROUND(2.567, 0)", "N 2"},
    {"ROUND(2.567, -1)", "N 2"},
    {"ROUND(2.5, 400)", "N 2.5"},
    {"ROUND(1, 1E18)", "N 1"},
    {"ROUND(0.1 ^ 320, 1E18) > 0", "L .T."},  // a fraction of about 1e-320
    {"SOUNDEX('Robert')", "C R163"},
    {"SOUNDEX('Tymczak')", "C T522"},
    {"SOUNDEX('Ashcraft')", "C A226"},
    {"SOUNDEX('lee')", "C L000"},
    {"SOUNDEX('1abc')", "C 1120"},
    {"SOUNDEX('')", "C 0000"},
    {"SPACE(3)", "C    "},
    {"SPACE(-1)", "C "},
    {"LEN(SPACE(300))", "N 255"},
    {"STR(123456, 3)", "C ***"},
    {"STR(3.14159, 6, 2)", "C   3.14"},
    {"STR(42)", "C         42"},
    {"STR(-1.5, 5, 1)", "C  -1.5"},
    {"STR(2.5, 3)", "C   3"},
    {"STR(-2.5, 3)", "C  -3"},
    {"STR(1, 0)", "C "},
    {"STR(1, -5)", "C "},
    {"STR(1, 3, -2)", "C   1"},
    {"STR(1/0, 5)", "C ***** [error 358]"},
    {"LEN(STR(1, 999))", "N 255"},
    {"STUFF('abcdef', 2, 3, 'XY')", "C aXYef"},
    {"STUFF('abc', 0, 1, 'X')", "C Xabc"},
    {"STUFF('abc', 9, 1, 'X')", "C abcX"},
    {"STUFF('abc', 2, 9, '')", "C a"},
    {"STUFF('abc', 2, -1, 'X')", "C aXbc"},
    {"SUBSTR('ABCDE', 0, 2)", "C AB"},
    {"SUBSTR('ABCDE', 9, 2)", "C "},
    {"SUBSTR('ABCDE', 4, 10)", "C DE"},
    {"SUBSTR('ABCDE', 2, -1)", "C "},
    {"UPPER('ab\xE9')", "C AB\xC9"},
    {"UPPER(TITLE)", "C DUNE      "},
    {"VAL('12.5  ')", "N 12.5"},
    {"VAL('1E3')", "N 1000"},
    {"VAL('  -3x')", "N -3"},
    {"VAL('abc')", "N 0"},
    {"VAL('')", "N 0"},
    {"VAL('1E')", "N 1"},
    {"VAL('1E999')", "N inf"},
    {"YEAR(CTOD(''))", "N 0"},
};
// The rows with DATE() hold on any day because the fixture fixes today at 13 December 2026, 12
// days after 12/01/26.
INSTANTIATE_TEST_SUITE_P(Functions, EvaluationCases, ::testing::ValuesIn(kFunctions));

// The functions listed here may be shortened to four letters or to a length between that and the
// full name, as REPL to REPLICAT show. The values are those of the full names, so a row proves
// that the short form reaches the right function. Three letters, as in UPP, and an overlong name,
// as in REPLICATES, are syntax errors in the compile error tests.
const Case kAbbreviations[] = {
    {"CMON(BOUGHT)", "C October  "},    {"CMONT(BOUGHT)", "C October  "},   {"DELE()", "L .F."},
    {"DELET()", "L .F."},               {"DELETE()", "L .F."},              {"LOWE('A')", "C a"},
    {"LTRI(' a')", "C a"},              {"MONT(BOUGHT)", "N 10"},           {"RECN()", "N 1"},
    {"REPL('x', 2)", "C xx"},           {"REPLI('x', 2)", "C xx"},          {"REPLIC('x', 2)", "C xx"},
    {"REPLICA('x', 2)", "C xx"},        {"REPLICAT('x', 2)", "C xx"},       {"RIGH('ab', 1)", "C b"},
    {"ROUN(2.56, 1)", "N 2.5"},         {"RTRI('a ')", "C a"},              {"SOUN('Robert')", "C R163"},
    {"SOUND('Robert')", "C R163"},      {"SOUNDE('Robert')", "C R163"},     {"SPAC(2)", "C   "},
    {"STUF('ab', 1, 1, 'X')", "C Xb"},  {"SUBS('abc', 2, 1)", "C b"},       {"SUBST('abc', 2, 1)", "C b"},
    {"UPPE('a')", "C A"},               {"upper(title)", "C DUNE      "},
};
INSTANTIATE_TEST_SUITE_P(Abbreviations, EvaluationCases, ::testing::ValuesIn(kAbbreviations));

}  // namespace
}  // namespace parser_tests
