/*
 * Gives a test its own folder on disk, whole-file byte access, and an engine that starts before
 * the test body and shuts down after it. The folder is a member of the fixture, so it is created
 * before SetUp runs and removed after TearDown, when the engine has already shut down.
 */
#include "tests/common/engine_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/startup.h"
#include "support/errors.h"
#include "support/support_startup.h"

namespace testing_support {

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "tomekeep-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error-code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAllBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void EngineTest::SetUp() {
  support::ResetErrorState();
  // US English conventions whatever the machine's locale says.
  support::SupportStartupFor({"en", "US"});
  engine::EngineStartup();
  // Each test starts with the engine alone; it attaches what it needs.
  engine::DetachSubsystems();
}

void EngineTest::TearDown() {
  engine::EngineShutdown();
  support::ResetErrorState();
}

}  // namespace testing_support
