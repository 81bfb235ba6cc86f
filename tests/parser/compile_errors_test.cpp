// Expressions that do not compile: the message and the excerpt of the text
// that the error detail carries.
#include <string>

#include "tests/parser/expression_fixture.h"

namespace parser_tests {
namespace {

// Builds the complete expected detail, three parts joined by CR LF. The caller supplies the
// excerpt with its square brackets, because the dots that mark a cut text stand inside them.
std::string Detail(const std::string& message, const std::string& excerpt) {
  return "Error in expression : " + message + "\r\n" + excerpt + "\r\n [AssignExpr]";
}

struct ErrorCase {
  std::string expression;
  std::string message;
  std::string excerpt;
};

class CompileErrors : public ExpressionTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CompileErrors, ReportTheMessageAndAnExcerpt) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(CompileErrorDetail(c.expression), Detail(c.message, c.excerpt));
}

const std::string kSyntax = "Syntax error";
const std::string kOverflow = "Parser_stack_overflow";
// The message names an operator by one fixed spelling: # is reported as <>, and both ^ and ** as
// "** or ^".
std::string InExpression(const std::string& op) { return "PARSER:Type mismatch in expression \"" + op + "\""; }
// The full function name is expected even for an abbreviation, so SUBS(1, 1, 1) reports SUBSTR.
std::string InFunction(const std::string& name) { return "PARSER:Type mismatch in function \"" + name + "\""; }

// 60 characters of "1+", then the error at position 60.
const std::string kLongPrefix = [] {
  std::string s;
  for (int i = 0; i < 30; ++i) s += "1+";
  return s;
}();
// Twenty characters behind the error, so that the excerpt must end in dots. Like the strings
// above, this has to stand before the tables: namespace-scope objects of one source file are
// initialised in order, and the tables copy from them.
const std::string kLongTail = "+1+1+1+1+1+1+1+1+1+1";

// Wrong argument counts, unknown fields and aliases and refused abbreviations give the same
// message as broken grammar. A long text is cut to the 50 characters before the error position and
// the one at it, with dots on each cut side. In the last row the error is at 60, so characters 10
// to 59 and the parenthesis remain; the 81 ones fail at the end, position 81, which leaves the
// last 50.
const ErrorCase kSyntaxErrors[] = {
    {".T..AND..F.", kSyntax, "[.T..AND..F.]"},     // one unknown name
    {"A.AND.B", kSyntax, "[A.AND.B]"},
    {"SUBSTR(TITLE, 2)", kSyntax, "[SUBSTR(TITLE, 2)]"},
    {"DATE", kSyntax, "[DATE]"},
    {"DATE(1)", kSyntax, "[DATE(1)]"},
    {"ABS(1, 2)", kSyntax, "[ABS(1, 2)]"},
    {"STR(1, 2, 3, 4)", kSyntax, "[STR(1, 2, 3, 4)]"},
    {"ABS()", kSyntax, "[ABS()]"},
    {"1 +", kSyntax, "[1 +]"},
    {"(1", kSyntax, "[(1]"},
    {"1)", kSyntax, "[1)]"},
    {"1 2", kSyntax, "[1 2]"},
    {"", kSyntax, "[]"},
    {"   ", kSyntax, "[   ]"},
    {"'abc", kSyntax, "['abc]"},                    // unterminated literal
    {"1 @ 2", kSyntax, "[1 @ 2]"},
    {"1 + \x01", kSyntax, "[1 + \x01]"},
    {".5", kSyntax, "[.5]"},                        // a name, not a number
    {"UPP('a')", kSyntax, "[UPP('a')]"},            // not an accepted abbreviation
    {"SUB('abc', 1, 1)", kSyntax, "[SUB('abc', 1, 1)]"},
    {"REPLICATES('a', 1)", kSyntax, "[REPLICATES('a', 1)]"},
    {"TITLE(1)", kSyntax, "[TITLE(1)]"},            // a "(" makes it a keyword
    {"NOSUCH->TITLE", kSyntax, "[NOSUCH->TITLE]"},
    {"BOOKS->NOSUCH", kSyntax, "[BOOKS->NOSUCH]"},
    {"NOSUCH", kSyntax, "[NOSUCH]"},
    {"1 .NOT. 2", kSyntax, "[1 .NOT. 2]"},
    {std::string(81, '1'), kSyntax, "[..." + std::string(50, '1') + "]"},
    {kLongPrefix + ")" + kLongTail, kSyntax, "[..." + kLongPrefix.substr(10) + ")...]"},
};
INSTANTIATE_TEST_SUITE_P(Syntax, CompileErrors, ::testing::ValuesIn(kSyntaxErrors));

// Here the grammar is satisfied but the operand types are not. .NOT. binds tighter than =, so
// .NOT. 1 = 1 fails on the number 1. The order of operands can matter: 1 - BOUGHT is refused
// although BOUGHT - 8 and 1 + BOUGHT are valid.
const ErrorCase kTypeMismatches[] = {
    {".NOT. 1 = 1", InExpression(".NOT."), "[.NOT. 1 = 1]"},
    {"1 + 'a'", InExpression("+"), "[1 + 'a']"},
    {"'a' - 1", InExpression("-"), "['a' - 1]"},
    {"BOUGHT + BOUGHT", InExpression("+"), "[BOUGHT + BOUGHT]"},
    {"1 - BOUGHT", InExpression("-"), "[1 - BOUGHT]"},
    {"'a' * 2", InExpression("*"), "['a' * 2]"},
    {"'a' / 2", InExpression("/"), "['a' / 2]"},
    {"2 ** 'a'", InExpression("** or ^"), "[2 ** 'a']"},
    {"2 ^ .T.", InExpression("** or ^"), "[2 ^ .T.]"},
    {"1 = 'a'", InExpression("="), "[1 = 'a']"},
    {"1 $ 'a'", InExpression("$"), "[1 $ 'a']"},
    {"'a' == 'a' $ 'xa'", InExpression("$"), "['a' == 'a' $ 'xa']"},  // ('a' == 'a') $ 'xa'
    {"1 == 1", InExpression("=="), "[1 == 1]"},
    {".T. > .F.", InExpression(">"), "[.T. > .F.]"},
    {".T. < .F.", InExpression("<"), "[.T. < .F.]"},
    {"'a' # 1", InExpression("<>"), "['a' # 1]"},
    {".T. <= .F.", InExpression("<="), "[.T. <= .F.]"},
    {".T. >= .F.", InExpression(">="), "[.T. >= .F.]"},
    {"1 .OR. .T.", InExpression(".OR."), "[1 .OR. .T.]"},
    {"'x' .AND. .T.", InExpression(".AND."), "['x' .AND. .T.]"},
    {"-'a'", InExpression("Unary -"), "[-'a']"},
    {"+'a'", InExpression("Unary +"), "[+'a']"},
    {"NOTES + 'a'", InExpression("+"), "[NOTES + 'a']"},
    {"NOTES = NOTES", InExpression("="), "[NOTES = NOTES]"},
    {"ABS('x')", InFunction("ABS"), "[ABS('x')]"},
    {"UPPER(NOTES)", InFunction("UPPER"), "[UPPER(NOTES)]"},
    {"SUBS(1, 1, 1)", InFunction("SUBSTR"), "[SUBS(1, 1, 1)]"},
    {"MAX(1, BOUGHT)", InFunction("MAX"), "[MAX(1, BOUGHT)]"},
    {"IIF(.T., 1, 2)", InFunction("IIF"), "[IIF(.T., 1, 2)]"},
    {"STR(1, 'a')", InFunction("STR"), "[STR(1, 'a')]"},
    {"DTOC('12/25/24')", InFunction("DTOC"), "[DTOC('12/25/24')]"},
};
INSTANTIATE_TEST_SUITE_P(TypeMismatch, CompileErrors, ::testing::ValuesIn(kTypeMismatches));

// 149 unary minus signs fill the parser stack (149 symbols above the initial
// state make 150 states); the number after them is one too many.
const ErrorCase kStackOverflow[] = {
    {std::string(149, '-') + "1", kOverflow, "[..." + std::string(49, '-') + "1]"},
    // "1", "+" and "(" take three symbols of the stack.
    {"1+(" + std::string(146, '-') + "1)", kOverflow, "[..." + std::string(49, '-') + "1)]"},
};
INSTANTIATE_TEST_SUITE_P(StackOverflow, CompileErrors, ::testing::ValuesIn(kStackOverflow));

TEST_F(ExpressionTest, NestingJustBelowTheParserStackLimitCompiles) {
  // 148 signs and the number are 149 symbols, which just fit. The even count of signs leaves the
  // value positive.
  EXPECT_EQ(TypeAndValue(std::string(148, '-') + "1"), "N 1");
}

TEST_F(ExpressionTest, ExpressionTextsOver255CharactersAreRefused) {
  std::string text = "1";
  while (text.size() < 255) text += "+1";  // 255 characters: 128 ones
  EXPECT_EQ(TypeAndValue(text), "N 128");
  // The refusal points at position 255, the first character too many, so the excerpt is characters
  // 205 to 254, the plus sign, and dots for the remaining 1.
  EXPECT_EQ(CompileErrorDetail(text + "+1"),
            Detail(kSyntax, "[..." + text.substr(205, 50) + "+...]"));
}

TEST_F(ExpressionTest, ACharacterWithCode255EndsTheInput) {
  EXPECT_EQ(TypeAndValue("1 + 2\xFF garbage"), "N 3");
  // The end also applies inside a literal: the closing quote is not reached and the literal stays
  // unterminated. The excerpt still shows the whole text.
  EXPECT_EQ(CompileErrorDetail("'a\xFF'"), Detail(kSyntax, "['a\xFF']"));
}

TEST_F(ExpressionTest, TheComposedMessageNamesCode351) {
  ASSERT_EQ(parser::AssignExpr("1 +"), nullptr);
  EXPECT_EQ(support::LastErrorText(), "Error # 351 (Error in expression)\r\n" + Detail(kSyntax, "[1 +]"));
}

TEST_F(ExpressionTest, ACompilationClearsAnEarlierParserError) {
  ASSERT_EQ(parser::AssignExpr("1 +"), nullptr);
  parser::CompiledExpression* e = parser::AssignExpr("1");
  // Nothing has consumed the 351 of the first call, so the zero must come from the second
  // AssignExpr.
  EXPECT_EQ(support::ErrorCode(), 0);
  parser::FreeExpression(e);
}

}  // namespace
}  // namespace parser_tests
