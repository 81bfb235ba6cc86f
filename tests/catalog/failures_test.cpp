/*
 * Checks how an action's failure turns into a value instead of travelling on as an exception.
 * Attempt runs the action and returns an Outcome that tests false when something went wrong, with
 * the Failure inside. The failure can come from a thrown exception or from an error the action
 * merely left recorded in support::Errors. The advice for a code comes from AdviceFor, which is
 * tested by itself first.
 */
#include "catalog/failures.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/db/errors.h"
#include "support/error_codes.h"
#include "tests/common/engine_fixture.h"

namespace catalog {
namespace {

using FailuresTest = testing_support::EngineTest;

// Different codes share one advice text, such as 32 and 1200. A code without advice, here 210,
// gives an empty string.
TEST(AdviceTest, AdviceForTheCausesTheProgramKnows) {
  EXPECT_EQ(AdviceFor(32), "Close the other program and try again.");
  EXPECT_EQ(AdviceFor(1200), "Close the other program and try again.");
  EXPECT_EQ(AdviceFor(101), "Free some space on the disk and try again.");
  EXPECT_EQ(AdviceFor(227), "Free some space on the disk and try again.");
  EXPECT_EQ(AdviceFor(2), "Check that the catalog's file is still there and can be reached.");
  EXPECT_EQ(AdviceFor(210), "");
}

TEST_F(FailuresTest, EachKindOfExceptionBecomesAFailureValue) {
  struct Case {
    const char* name;
    std::function<void()> action;
    Failure expected;
  };
  // Its code, text, advice and recovery are all distinctive, so the last case shows that a Failure
  // given to ThrowIfFailed comes out of Attempt with them unchanged.
  const Failure handed_back{7, "handed back", "advice", false, Recovery::kReopened};
  // Members left out of an expected Failure take their defaults, so only the EAbort case expects a
  // silent one.
  const Case cases[] = {
      {"engine failure", [] { throw EngineFailure(1200, "Error # 1200", "A."); }, {1200, "Error # 1200", "A."}},
      {"silent abort", [] { throw db::EAbort(); }, {0, "", "", true}},
      {"other exception", [] { throw std::runtime_error("Cannot create file"); }, {0, "Cannot create file", ""}},
      {"not an exception class", [] { throw 42; }, {0, "Unknown error", ""}},
      {"a step's failure", [&] { ThrowIfFailed({handed_back}); }, handed_back},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Attempt(c.action);
    // Has to stop the test when there is no failure, because the next line dereferences it.
    ASSERT_FALSE(outcome);
    const Failure& failure = *outcome.failure;
    EXPECT_EQ(failure.code, c.expected.code);
    EXPECT_EQ(failure.text, c.expected.text);
    EXPECT_EQ(failure.advice, c.expected.advice);
    EXPECT_EQ(failure.silent, c.expected.silent);
    EXPECT_EQ(failure.recovered, c.expected.recovered);
  }
}

// The action returns normally here; the recorded error alone makes the outcome a failure.
// AutoReport is off while the action runs and on again once Attempt has returned.
TEST_F(FailuresTest, AnErrorTheActionLeftRecordedIsItsFailureAndNothingIsReported) {
  const Outcome outcome = Attempt([] {
    EXPECT_FALSE(support::Errors().AutoReport);
    support::SetError(support::kRecordNotLocked, "Record #1 [REPLACE]");
  });
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.failure->code, support::kRecordNotLocked);
  // The text joins the error's number and name with the recorded detail, on two lines.
  EXPECT_EQ(outcome.failure->text, "Error # 1200 (Record not locked)\r\nRecord #1 [REPLACE]");
  EXPECT_EQ(outcome.failure->advice, kInUseAdvice);
  EXPECT_TRUE(support::Errors().AutoReport);
}

}  // namespace
}  // namespace catalog
