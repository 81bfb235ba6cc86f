// Field fetches on records other than an ordinary one, fields through
// aliases and from whatever work area is current, and the run-time errors.
#include <string>

#include "support/dates.h"
#include "tests/parser/expression_fixture.h"

namespace parser_tests {
namespace {

TEST_F(ExpressionTest, ABlankRecordGivesBlankValuesOfEveryType) {
  engine::GO(3);
  EXPECT_EQ(TypeAndValue("TITLE"), "C           ");
  EXPECT_EQ(TypeAndValue("YEAR"), "N 0");
  EXPECT_EQ(TypeAndValue("PRICE"), "N 0");
  EXPECT_EQ(TypeAndValue("BOUGHT"), "D ");
  EXPECT_EQ(TypeAndValue("DTOS(BOUGHT)"), "C         ");
  EXPECT_EQ(TypeAndValue("OWNED"), "L .F.");
  EXPECT_EQ(TypeAndValue("RECNO()"), "N 3");
}

TEST_F(ExpressionTest, DeletedReadsTheCurrentRecordsMark) {
  // GO reaches a deleted record too, and its fields stay readable. TITLE ends in six blanks and
  // STR(YEAR, 5) adds the seventh before 1815.
  engine::GO(2);
  EXPECT_EQ(TypeAndValue("DELETED()"), "L .T.");
  EXPECT_EQ(TypeAndValue("TITLE + STR(YEAR, 5)"), "C Emma       1815");
}

TEST_F(ExpressionTest, AnEmptyTableGivesBlankValuesOfTheFieldsLength) {
  // Without records the lengths can come from the field definitions alone; the bar in the first
  // check shows that ten blanks are present.
  engine::CloseDbf();
  testing_support::DbfBuilder none(0x8B);
  none.Field("TITLE", 'C', 10).Field("YEAR", 'N', 4).Field("BOUGHT", 'D', 8).Field("OWNED", 'L', 1)
      .Field("NOTES", 'M', 10);
  none.WriteTo(temp_.File("none.dbf"));
  engine::Use(temp_.File("none"));
  ASSERT_EQ(support::ErrorCode(), 0);
  EXPECT_EQ(TypeAndValue("TITLE + '|'"), "C           |");
  EXPECT_EQ(TypeAndValue("YEAR"), "N 0");
  EXPECT_EQ(TypeAndValue("BOUGHT"), "D ");
  EXPECT_EQ(TypeAndValue("OWNED"), "L .F.");
  EXPECT_EQ(TypeAndValue("NOTES"), "M ");
  EXPECT_EQ(TypeAndValue("RECNO()"), "N 0");
}

TEST_F(ExpressionTest, AliasedFieldsReadTheirOwnWorkArea) {
  testing_support::DbfBuilder other;
  other.Field("NAME", 'C', 6).Field("YEAR", 'N', 4).Record("Ada   1815").Record("Bob   2001");
  other.WriteTo(temp_.File("other.dbf"));
  engine::Select(2);
  engine::Use(temp_.File("other") + " alias friends");
  ASSERT_EQ(support::ErrorCode(), 0);
  // Area 1 is selected again, so FRIENDS has to be found by its alias, not through the current
  // area. 1965 - 1815 gives the 150.
  engine::Select(1);
  EXPECT_EQ(TypeAndValue("TITLE + FRIENDS->NAME"), "C Dune      Ada   ");
  EXPECT_EQ(TypeAndValue("YEAR - friends->YEAR"), "N 150");
  engine::Select(2);
  engine::GO(2);
  // The position is kept per work area: FRIENDS now stands on record 2 while BOOKS is still on
  // record 1.
  engine::Select(1);
  EXPECT_EQ(TypeAndValue("FRIENDS->NAME"), "C Bob   ");
  EXPECT_EQ(TypeAndValue("BOOKS->TITLE"), "C Dune      ");
}

TEST_F(ExpressionTest, AFieldWithoutAliasReadsTheWorkAreaCurrentAtEvaluation) {
  testing_support::DbfBuilder other;
  other.Field("NAME", 'C', 4).Record("Ada ");
  other.WriteTo(temp_.File("other.dbf"));
  // The compiled form of a plain field holds its number and no work area. The same expression
  // therefore reads field 1 of whatever is current: NAME in area 2, and an empty text, not null,
  // in area 3.
  parser::CompiledExpression* title = parser::AssignExpr("TITLE");  // field 1 of BOOKS
  ASSERT_NE(title, nullptr);
  engine::Select(2);
  engine::Use(temp_.File("other"));
  EXPECT_STREQ(static_cast<const char*>(parser::Evaluate(title)), "Ada ");
  engine::Select(3);  // empty: no table, no field
  EXPECT_STREQ(static_cast<const char*>(parser::Evaluate(title)), "");
  parser::FreeExpression(title);
}

TEST_F(ExpressionTest, ALongerFieldThanCompiledForOverflowsThePoolSafely) {
  testing_support::DbfBuilder wide;
  wide.Field("TEXT", 'C', 40).Record(std::string(40, 'w'));
  wide.WriteTo(temp_.File("wide.dbf"));
  parser::CompiledExpression* title = parser::AssignExpr("TITLE");  // a pool of 11 bytes
  ASSERT_NE(title, nullptr);
  engine::Select(2);
  engine::Use(temp_.File("wide"));
  // The fetch needs 40 + 1 bytes where the pool has 10 + 1, so it gives an empty text and records
  // error 354.
  EXPECT_STREQ(static_cast<const char*>(parser::Evaluate(title)), "");
  ExpectError(354, "Working pool overflow [PARSER/Allocate]");
  parser::FreeExpression(title);
}

TEST_F(ExpressionTest, DivisionByZeroReportsAndGoesOnWithAHugeQuotient) {
  // YEAR is 1965 on record 1, so the divisor is 0.
  parser::CompiledExpression* e = parser::AssignExpr("1 / (YEAR - 1965) > 1000");
  ASSERT_NE(e, nullptr);
  // The comparison still runs after the error and finds the replacement quotient above 1000. An L
  // result is read as a 32-bit integer.
  EXPECT_TRUE(*static_cast<const int32_t*>(parser::Evaluate(e)));
  ExpectError(358, "Error during evaluation: Divide by 0 [Evaluate/Engine]");
  parser::FreeExpression(e);
}

TEST_F(ExpressionTest, DivisionByZeroWithReportingOnRaises) {
  support::SetAutoReport(true);
  support::SetRaiseOnError(true);
  // Compiling succeeds even with two constants, since the division is first carried out by
  // Evaluate.
  parser::CompiledExpression* e = parser::AssignExpr("1 / 0");
  ASSERT_NE(e, nullptr);
  try {
    parser::Evaluate(e);
    ADD_FAILURE() << "no exception";
  } catch (const support::EVexalError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Error # 358 (Error during evaluation)\r\nError during evaluation: Divide by 0 [Evaluate/Engine]");
  }
  // The exception leaves the expression with the caller, so it is freed after the handler on
  // either path.
  parser::FreeExpression(e);
}

struct DateSetting {
  uint8_t date_type;
  bool century;
  const char* expression;
  const char* expected;
};

class DateSettings : public ExpressionTest, public ::testing::WithParamInterface<DateSetting> {};

TEST_P(DateSettings, ShapeTheDateTexts) {
  // SetUp has put the settings back to type 0 and no century, so they are changed here, before
  // TypeAndValue compiles and evaluates under them.
  support::SetDateFormat(GetParam().date_type);
  support::Settings().CenturyOn = GetParam().century;
  EXPECT_EQ(TypeAndValue(GetParam().expression), GetParam().expected);
}

// The date type fixes the order of the parts and the separator, and also the language of the
// names, as Mittwoch and Febrero show. With the century off DTOC prints 20 for 1920, but YEAR
// still returns 1920. 1 January 1900 was a Monday, hence the 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateSettings,
    ::testing::Values(DateSetting{0, true, "DTOC(BOUGHT)", "C 10/08/1920"},
                      DateSetting{5, true, "DTOC(BOUGHT)", "C 08.10.1920"},
                      DateSetting{5, false, "DTOC(BOUGHT)", "C 08.10.20"},
                      DateSetting{1, false, "DTOC(BOUGHT)", "C 20.10.08"},
                      DateSetting{5, true, "CTOD('25.12.2024')", "D 20241225"},
                      DateSetting{2, false, "CTOD('25/12/24')", "D 20241225"},
                      DateSetting{5, true, "CDOW(CTOD('25.12.2024'))", "C Mittwoch  "},
                      DateSetting{6, false, "CMONTH(CTOD('01.02.24'))", "C Febrero   "},
                      DateSetting{5, false, "DTOC(CTOD(''))", "C   .  .  "},
                      // Parts of dates outside the two-digit window keep their century.
                      DateSetting{0, false, "YEAR(BOUGHT)", "N 1920"},
                      DateSetting{0, false, "DOW(CTOD('01/01/1900'))", "N 2"}));

}  // namespace
}  // namespace parser_tests
