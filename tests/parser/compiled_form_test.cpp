// The compiled form: the S stack program AssignExpr builds, the working pool
// and result figures, the result pointer and freeing.
#include <cstring>
#include <string>
#include <vector>

#include "parser/opcodes.h"
#include "tests/parser/expression_fixture.h"

namespace parser_tests {
namespace {

using parser::CompiledExpression;
using parser::SEntry;

class CompiledFormTest : public ExpressionTest {
 protected:
  // BOOKS stays open in work area 1 and PEOPLE goes into area 2, which remains selected. So plain
  // ID and NAME mean PEOPLE, and BOOKS needs its alias. The base SetUp must run first, as it
  // starts the parser and opens BOOKS.
  void SetUp() override {
    ExpressionTest::SetUp();
    testing_support::DbfBuilder people;
    people.Field("ID", 'N', 3).Field("NAME", 'C', 10).Record("  1Ada       ");
    people.WriteTo(temp_.File("people.dbf"));
    engine::Select(2);
    engine::Use(temp_.File("people"));
    ASSERT_EQ(support::ErrorCode(), 0);
  }
};

// UPPER(NAME) + 'X' with NAME the second field, a C field of length 10.
TEST_F(CompiledFormTest, TheWorkedExampleCompilesEntryByEntry) {
  CompiledExpression* e = parser::AssignExpr("UPPER(NAME) + 'X'");
  ASSERT_NE(e, nullptr);
  // The program is in postfix order: operands are pushed, then an opcode consumes arg_count of
  // them. Opcode 0 pushes the entry's own value, whose tag tells the kind, 333 for an integer and
  // 331 for a text; -1 ends the program.
  ASSERT_EQ(e->program.size(), 6u);
  const std::vector<SEntry>& s = e->program;
  EXPECT_EQ(s[0].opcode, 0);
  EXPECT_EQ(s[0].tag, 333);
  EXPECT_EQ(s[0].value.integer, 2);
  EXPECT_EQ(s[1].opcode, 321);
  EXPECT_EQ(s[1].arg_count, 1);
  EXPECT_EQ(s[2].opcode, 318);
  EXPECT_EQ(s[2].arg_count, 1);
  EXPECT_EQ(s[3].opcode, 0);
  EXPECT_EQ(s[3].tag, 331);
  EXPECT_STREQ(s[3].value.text, "X");
  EXPECT_EQ(s[4].opcode, 350);
  EXPECT_EQ(s[4].arg_count, 2);
  EXPECT_EQ(s[5].opcode, -1);
  // NAME needs 10 + 1 bytes and 'X' needs 1 + 1, each with its terminating zero; UPPER and the
  // concatenation ask for none of their own.
  EXPECT_EQ(e->pool_size, 13);
  EXPECT_EQ(e->type, 'C');
  EXPECT_EQ(e->result_length, 0);

  const char* result = static_cast<const char*>(parser::Evaluate(e));
  // The result lies in the expression's own pool, so it has to be read before FreeExpression.
  EXPECT_EQ(result, e->pool.get());
  EXPECT_STREQ(result, "ADA       X");
  parser::FreeExpression(e);
}

TEST_F(CompiledFormTest, AnAliasedFieldPushesItsWorkArea) {
  // With area 1 current, the text must come from the area number stored in the program.
  engine::Select(1);
  CompiledExpression* e = parser::AssignExpr("PEOPLE->NAME");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->program.size(), 4u);
  EXPECT_EQ(e->program[0].value.integer, 2);  // field number
  EXPECT_EQ(e->program[1].value.integer, 2);  // work area
  EXPECT_EQ(e->program[1].tag, 333);
  // 326 takes the field number and the work area, where 321 takes the field number alone and uses
  // the current area.
  EXPECT_EQ(e->program[2].opcode, 326);
  EXPECT_EQ(e->program[2].arg_count, 2);
  EXPECT_STREQ(static_cast<const char*>(parser::Evaluate(e)), "Ada       ");
  parser::FreeExpression(e);
}

TEST_F(CompiledFormTest, UnaryPlusAndOperatorsChooseTheirOpcodes) {
  // Unary plus leaves no entry of its own: the program starts with the fetch of ID.
  CompiledExpression* e = parser::AssignExpr("+ID - 1 >= 0 .AND. .NOT. .F.");
  ASSERT_NE(e, nullptr);
  std::vector<int32_t> opcodes;
  for (const SEntry& s : e->program) opcodes.push_back(s.opcode);
  // ID fetch, 1, N - N, 0, >= on N, .F., .NOT., .AND., end
  EXPECT_EQ(opcodes, (std::vector<int32_t>{0, 322, 0, 351, 0, 377, 0, 382, 381, -1}));
  parser::FreeExpression(e);
}

TEST_F(CompiledFormTest, StrCarriesItsArgumentCount) {
  for (const auto& [text, count] : {std::pair{"STR(ID)", 1}, {"STR(ID, 4)", 2}, {"STR(ID, 4, 1)", 3}}) {
    CompiledExpression* e = parser::AssignExpr(text);
    ASSERT_NE(e, nullptr);
    // The last entry is the end mark, so the call of STR is the one before it; one opcode serves
    // all three forms.
    EXPECT_EQ(e->program[e->program.size() - 2].opcode, parser::kOpStr);
    EXPECT_EQ(e->program[e->program.size() - 2].arg_count, count) << text;
    parser::FreeExpression(e);
  }
}

struct Figures {
  const char* expression;
  char type;
  uint16_t result_length;
  uint8_t decimals;
  uint16_t pool_size;
};

class ResultFigures : public CompiledFormTest, public ::testing::WithParamInterface<Figures> {};

TEST_P(ResultFigures, FollowTheFieldsLiteralsAndKeywords) {
  const Figures& f = GetParam();
  CompiledExpression* e = parser::AssignExpr(f.expression);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, f.type);
  EXPECT_EQ(e->result_length, f.result_length);
  EXPECT_EQ(e->decimals, f.decimals);
  EXPECT_EQ(e->pool_size, f.pool_size);
  parser::FreeExpression(e);
}

// An N result whose length is below decimals + 2 gets decimals + 11: ID + 1 has length 0 and 2
// decimals, so 13, while ID + BOOKS->YEAR keeps 4 because 4 is not below 4. The pool adds up what
// the text parts ask for: 770 is three times 256 plus 2 for 'a'. Numbers, dates and logicals add
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultFigures,
    ::testing::Values(Figures{"NAME", 'C', 10, 2, 11},                 // a single C field
                      Figures{"NAME + 'X'", 'C', 0, 2, 13},            // known only after evaluation
                      Figures{"'X' + NAME", 'C', 0, 2, 13},            // pool is not the field's alone
                      Figures{"UPPER(NAME)", 'C', 10, 2, 11},          // the field came last
                      Figures{"ID", 'N', 3, 0, 0},                     // the field's length and decimals
                      Figures{"ID + 1", 'N', 13, 2, 0},                // literal: decimals 2, length 0
                      Figures{"1 + ID", 'N', 13, 2, 0},                // 3 < 2 + 2: decimals + 11
                      Figures{"BOOKS->PRICE", 'N', 8, 2, 0},
                      Figures{"BOOKS->YEAR", 'N', 4, 0, 0},
                      Figures{"ID + BOOKS->YEAR", 'N', 4, 2, 0},       // a later N field: decimals 2
                      Figures{"BOOKS->BOUGHT", 'D', 8, 2, 0},
                      Figures{"BOOKS->OWNED", 'L', 1, 2, 0},
                      Figures{"BOOKS->NOTES", 'M', 256, 2, 256},
                      Figures{"DTOC(BOOKS->BOUGHT)", 'C', 0, 2, 11},
                      Figures{"CDOW(DATE()) + CMONTH(DATE())", 'C', 0, 2, 30},
                      Figures{"SOUNDEX(CHR(65))", 'C', 0, 2, 17},
                      Figures{"DTOS(DATE())", 'C', 0, 2, 9},
                      Figures{"IIF(.T., SPACE(1), REPLICATE('a', 2))", 'C', 0, 2, 770},
                      Figures{"STR(ID)", 'C', 0, 2, 256}));

TEST_F(CompiledFormTest, EvaluatingTwiceReturnsTheSamePlace) {
  for (const char* text : {"NAME + 'X'", "ID * 2", "ID > 0", "DATE()"}) {
    CompiledExpression* e = parser::AssignExpr(text);
    ASSERT_NE(e, nullptr);
    void* first = parser::Evaluate(e);
    // The second run puts its result where the first one was, so a caller may keep the pointer but
    // not rely on the old value.
    EXPECT_EQ(parser::Evaluate(e), first) << text;
    parser::FreeExpression(e);
  }
}

TEST_F(CompiledFormTest, FreeingTwiceIsHarmless) {
  CompiledExpression* e = parser::AssignExpr("ID");
  CompiledExpression* copy = e;
  EXPECT_TRUE(parser::IsLiveExpression(e));
  parser::FreeExpression(e);
  EXPECT_EQ(e, nullptr);
  // FreeExpression cleared e through its reference, but copy still holds the old address. This
  // check and the next free have to look that address up without following it.
  EXPECT_FALSE(parser::IsLiveExpression(copy));
  parser::FreeExpression(copy);  // not in the list of live expressions: ignored
  parser::FreeExpression(e);
  EXPECT_EQ(parser::Evaluate(nullptr), nullptr);
}

TEST_F(CompiledFormTest, TheSourceTextIsKept) {
  CompiledExpression* e = parser::AssignExpr("upper(name)");
  ASSERT_NE(e, nullptr);
  // Names match in either case, yet source keeps the text as it was typed.
  EXPECT_EQ(e->source, "upper(name)");
  parser::FreeExpression(e);
}

}  // namespace
}  // namespace parser_tests
