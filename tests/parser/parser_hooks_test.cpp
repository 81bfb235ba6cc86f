// The parser's start-up fills the engine's parser slots; the index engine
// compiles, evaluates and frees through them.
#include <string>

#include "engine/internal/hooks.h"
#include "engine/internal/work_areas.h"
#include "tests/parser/expression_fixture.h"

namespace parser_tests {
namespace {

TEST_F(ExpressionTest, StartupFillsEveryParserSlot) {
  // The slots are asserted rather than expected, because the calls below go through them and a
  // null one would crash the test.
  const engine::HookTables& hooks = engine::Hooks();
  EXPECT_TRUE(hooks.ParserPresent);
  ASSERT_NE(hooks.parser.Compile, nullptr);
  ASSERT_NE(hooks.parser.Free, nullptr);
  ASSERT_NE(hooks.parser.Evaluate, nullptr);
  ASSERT_NE(hooks.parser.ExpressionText, nullptr);
  ASSERT_NE(hooks.parser.EvaluateCurrentKey, nullptr);

  parser::CompiledExpression* e = hooks.parser.Compile(*engine::CurrentWorkArea(), "YEAR + 1");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(hooks.parser.ExpressionText(e), "YEAR + 1");
  // The result comes back as an untyped pointer, here to a double: YEAR is 1965 in the current
  // record, plus 1.
  EXPECT_EQ(*static_cast<const double*>(hooks.parser.Evaluate(e)), 1966);
  parser::CurrentKeyExpression() = e;
  EXPECT_EQ(*static_cast<const double*>(hooks.parser.EvaluateCurrentKey()), 1966);
  // EvaluateCurrentKey takes its expression from this shared variable, so it is cleared before the
  // expression is freed.
  parser::CurrentKeyExpression() = nullptr;
  EXPECT_EQ(hooks.parser.EvaluateCurrentKey(), nullptr);
  hooks.parser.Free(e);
  // Free takes the pointer by reference and sets the caller's variable to null.
  EXPECT_EQ(e, nullptr);
}

}  // namespace
}  // namespace parser_tests
