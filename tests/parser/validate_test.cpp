// ValidateExpression: the result codes for index key and FOR expressions.
#include <string>

#include "parser/validate.h"
#include "tests/parser/expression_fixture.h"

namespace parser_tests {
namespace {

using parser::ExpressionUse;

// The expected code is 0 for an expression that fits its use. The same text can give different
// codes for the two uses, so the use is part of the case.
struct ValidationCase {
  std::string expression;
  ExpressionUse use;
  uint16_t code;
};

class Validation : public ExpressionTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(Validation, GivesItsCodeAndLeavesNoError) {
  // Switched on so that the last check can tell whether validation puts the caller's setting back.
  support::SetAutoReport(true);  // validation switches reporting off itself
  const ValidationCase& c = GetParam();
  EXPECT_EQ(parser::ValidateExpression(c.expression, c.use), c.code) << c.expression;
  // This holds for the failing cases too: the result code is the sole report, and no error number
  // or text stays behind.
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_EQ(support::LastErrorText(), "");
  EXPECT_TRUE(support::Errors().AutoReport);
}

// 359 is for blank texts, 351 for texts that do not compile, 361 for a key and 362 for a FOR
// expression of the wrong type. The text with 'x' is 6 + 215 + 3 = 224 characters long: as a key
// it is refused with 360 for its length, as a FOR expression with 362 for its type. TITLE followed
// by 216 blanks still passes as a key.
INSTANTIATE_TEST_SUITE_P(
    Cases, Validation,
    ::testing::Values(ValidationCase{"UPPER(TITLE)", ExpressionUse::kKey, 0},
                      ValidationCase{"YEAR", ExpressionUse::kKey, 0},
                      ValidationCase{"BOUGHT", ExpressionUse::kKey, 0},
                      ValidationCase{"YEAR > 1950", ExpressionUse::kFor, 0},
                      ValidationCase{"", ExpressionUse::kKey, 359},
                      ValidationCase{"    ", ExpressionUse::kFor, 359},
                      ValidationCase{"TITLE" + std::string(216, ' '), ExpressionUse::kKey, 0},
                      ValidationCase{"TITLE+" + std::string(215, ' ') + "'x'", ExpressionUse::kKey, 360},
                      ValidationCase{"TITLE+" + std::string(215, ' ') + "'x'", ExpressionUse::kFor, 362},
                      ValidationCase{"OWNED", ExpressionUse::kKey, 361},
                      ValidationCase{"NOTES", ExpressionUse::kKey, 361},
                      ValidationCase{"TITLE", ExpressionUse::kFor, 362},
                      ValidationCase{"NOTES", ExpressionUse::kFor, 362},
                      ValidationCase{"TITLE +", ExpressionUse::kKey, 351},
                      ValidationCase{"1 + 'a'", ExpressionUse::kFor, 351}));

}  // namespace
}  // namespace parser_tests
