// After its first run an evaluation allocates nothing: the program counts
// every allocation made through operator new.
#include <cstdlib>
#include <new>

#include "tests/parser/expression_fixture.h"

namespace {
long allocations = 0;
}  // namespace

// Replacing the global operator new affects the whole program, so allocations inside the parser
// are counted too, not just those made by this test.
void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would end in bad_alloc here, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace parser_tests {
namespace {

TEST_F(ExpressionTest, ASecondEvaluationAllocatesNothing) {
  for (const char* text :
       {"UPPER(TITLE) + STR(YEAR, 4)", "YEAR > 1950 .AND. 'ER' $ UPPER(AUTHOR)", "DTOC(BOUGHT) + CDOW(BOUGHT)",
        "CMONTH(BOUGHT) + DTOS(BOUGHT + 30)", "SOUNDEX(AUTHOR) - SUBSTR(TITLE, 2, 3)",
        "IIF(OWNED, LOWER(TITLE), REPLICATE('-', 10))", "YEAR(BOUGHT) * PRICE / 2 + DAY(BOUGHT)",
        "CTOD('12/25/24') - DATE()", "VAL(STR(PRICE, 8, 2)) = PRICE"}) {
    parser::CompiledExpression* e = parser::AssignExpr(text);
    ASSERT_NE(e, nullptr) << text;
    void* first = parser::Evaluate(e);
    // The first run may still allocate, so the count is taken after it; neither the second
    // Evaluate nor the passing check below may raise it.
    const long before = allocations;
    EXPECT_EQ(parser::Evaluate(e), first);
    EXPECT_EQ(allocations, before) << text;
    parser::FreeExpression(e);
  }
}

}  // namespace
}  // namespace parser_tests
