// Helpers for tests that open tables with the engine.
#pragma once

#include <cstdint>
#include <string>

#include "tests/common/engine_fixture.h"

namespace testing_support {

// The path the engine stores for a table file: the full path, uppercase.
std::string EnginePath(const std::string& path);

// EngineTest with automatic error reporting off, so that tests can look at
// the recorded errors.
class QuietEngineTest : public EngineTest {
 protected:
  void SetUp() override;

  // Expects the error state to hold `code` and `detail`, and consumes them.
  static void ExpectError(uint16_t code, const std::string& detail);
  static void ExpectNoError();
};

}  // namespace testing_support
