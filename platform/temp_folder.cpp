/*
 * Resolves the temporary folder from a process-wide override, then the environment, then a fixed
 * default; the override is read again on each call, so setting or clearing it takes effect at
 * once.
 */
#include "platform/temp_folder.h"

#include <cstdlib>
#include <optional>

#include "platform/native_path.h"

namespace platform {

namespace {

std::optional<std::string> folder_for_tests;

// Keeping at least one character preserves the root: "/tmp//" becomes "/tmp", but "//" becomes
// "/".
std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string TemporaryFolder() {
  if (folder_for_tests) return WithoutTrailingSlashes(*folder_for_tests);
  const char* from_environment = std::getenv("TMPDIR");
  if (from_environment != nullptr && *from_environment != '\0') {
    if (std::optional<std::string> folder = AnsiFromNative(from_environment)) return WithoutTrailingSlashes(*folder);
  }
  return "/tmp";
}

void SetTemporaryFolderForTests(const std::string& folder) { folder_for_tests = folder; }

void ClearTemporaryFolderForTests() { folder_for_tests.reset(); }

}  // namespace platform
