#include "platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets TMPDIR for one test and puts the old value back.
class TmpdirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv("TMPDIR")) saved_ = value;
  }
  void TearDown() override {
    platform::ClearTemporaryFolderForTests();
    if (saved_) {
      setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  std::optional<std::string> saved_;
};

TEST_F(TmpdirTest, FollowsTmpdirElseTmp) {
  setenv("TMPDIR", "/var/tmp/mine/", 1);
  EXPECT_EQ(platform::TemporaryFolder(), "/var/tmp/mine");
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(platform::TemporaryFolder(), "/tmp");
  unsetenv("TMPDIR");
  EXPECT_EQ(platform::TemporaryFolder(), "/tmp");
  setenv("TMPDIR", "/", 1);
  EXPECT_EQ(platform::TemporaryFolder(), "/");
}

// TMPDIR is a native (UTF-8) name; the folder comes back in engine text.
TEST_F(TmpdirTest, TmpdirIsGivenInEngineText) {
  setenv("TMPDIR", "/var/tmp/B\xC3\xBC" "cher/", 1);
  EXPECT_EQ(platform::TemporaryFolder(), "/var/tmp/B\xFC" "cher");
  // A folder engine text cannot name is no place the engine could use.
  setenv("TMPDIR", "/var/tmp/\xE4\xB9\xA6", 1);
  EXPECT_EQ(platform::TemporaryFolder(), "/tmp");
  setenv("TMPDIR", "/var/tmp/\xE9t\xE9", 1);
  EXPECT_EQ(platform::TemporaryFolder(), "/tmp");
}

TEST_F(TmpdirTest, AFolderSetForTestsWins) {
  setenv("TMPDIR", "/var/tmp", 1);
  platform::SetTemporaryFolderForTests("/work/scratch");
  EXPECT_EQ(platform::TemporaryFolder(), "/work/scratch");
  platform::ClearTemporaryFolderForTests();
  EXPECT_EQ(platform::TemporaryFolder(), "/var/tmp");
}

}  // namespace
