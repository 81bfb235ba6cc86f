// Fixture for the file-helper tests: error and file-helper state at their
// start-up values, a fresh folder, and small file utilities.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/errors.h"
#include "support/file_state.h"
#include "tests/common/engine_fixture.h"

namespace testing_support {

class FileHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::ResetErrorState();
    support::ResetFileHelperState();
  }
  void TearDown() override {
    support::ResetErrorState();
    support::ResetFileHelperState();
  }

  // Creates (or overwrites) a file in the test folder and returns its path.
  std::string MakeFile(const std::string& name, const std::string& content = "x") {
    const std::string path = temp_.File(name);
    WriteAllBytes(path, std::vector<unsigned char>(content.begin(), content.end()));
    return path;
  }

  TempFolder temp_;
};

}  // namespace testing_support
