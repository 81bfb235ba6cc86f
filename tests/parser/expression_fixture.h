// A table with a field of every type, open in work area 1 with the parser
// attached, and helpers that compile and evaluate expressions against it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/navigation.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "parser/expression.h"
#include "parser/parser_startup.h"
#include "parser/result_text.h"
#include "platform/clock.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"

namespace parser_tests {

// BOOKS: TITLE C10, AUTHOR C12, YEAR N4, PRICE N8.2, RATE F6.3, BOUGHT D,
// OWNED L, NOTES M. Record 1 holds ordinary values, record 2 is deleted, and
// record 3 is blank.
inline testing_support::DbfBuilder BooksTable() {
  testing_support::DbfBuilder books(0x8B);
  books.Field("TITLE", 'C', 10)
      .Field("AUTHOR", 'C', 12)
      .Field("YEAR", 'N', 4)
      .Field("PRICE", 'N', 8, 2)
      .Field("RATE", 'F', 6, 3)
      .Field("BOUGHT", 'D', 8)
      .Field("OWNED", 'L', 1)
      .Field("NOTES", 'M', 10);
  books.Record("Dune      Herbert     1965   12.50 4.50019201008T         7");
  books.Record("Emma      Austen      1815    7.25 1.25018160101F          ", true);
  books.Record("");
  return books;
}

class ExpressionTest : public testing_support::QuietEngineTest {
 protected:
  void SetUp() override {
    QuietEngineTest::SetUp();
    support::Settings().DateType = 0;
    support::Settings().CenturyOn = false;
    support::Settings().Epoch = 1956;
    platform::FixTodayForTests({2026, 12, 13});
    parser::ParserStartup();
    BooksTable().WriteTo(temp_.File("books.dbf"));
    engine::Use(temp_.File("books"));
    ASSERT_EQ(support::ErrorCode(), 0) << support::LastErrorText();
  }

  void TearDown() override {
    platform::ClearFixedToday();
    QuietEngineTest::TearDown();
  }

  // Compiles (failing the test on a compile error), evaluates on the current
  // record and frees; the result as ResultAsText gives it, after the type
  // letter and a blank: "C Dune", "N 1965", "L .T.".
  static std::string TypeAndValue(const std::string& text) {
    parser::CompiledExpression* e = parser::AssignExpr(text);
    if (e == nullptr) return "compile error: " + support::LastErrorText();
    parser::Evaluate(e);
    std::string result = std::string(1, e->type) + " " + parser::ResultAsText(*e);
    if (support::ErrorCode() != 0) result += " [error " + std::to_string(support::ErrorCode()) + "]";
    parser::FreeExpression(e);
    return result;
  }

  // The detail text a failed compilation recorded, consumed; empty when it
  // compiled.
  static std::string CompileErrorDetail(const std::string& text) {
    parser::CompiledExpression* e = parser::AssignExpr(text);
    if (e != nullptr) {
      parser::FreeExpression(e);
      return "";
    }
    EXPECT_EQ(support::ErrorCode(), 351);
    return support::TakeErrorDetail();
  }
};

}  // namespace parser_tests
