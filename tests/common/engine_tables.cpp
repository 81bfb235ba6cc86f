/*
 * Layers error checking on the engine fixture: SetUp runs the base set-up and then turns automatic
 * reporting off, and a check compares the code before it takes the detail text.
 */
#include "tests/common/engine_tables.h"

#include "platform/ansi_case.h"
#include "support/errors.h"

namespace testing_support {

std::string EnginePath(const std::string& path) { return platform::AnsiUpper(path); }

void QuietEngineTest::SetUp() {
  EngineTest::SetUp();
  support::SetAutoReport(false);
}

void QuietEngineTest::ExpectError(uint16_t code, const std::string& detail) {
  EXPECT_EQ(support::ErrorCode(), code);
  EXPECT_EQ(support::TakeErrorDetail(), detail);
}

void QuietEngineTest::ExpectNoError() {
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_EQ(support::TakeErrorDetail(), "");
}

}  // namespace testing_support
