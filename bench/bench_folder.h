// Where benchmarks keep the tables they write: one folder of the benchmark
// process's own under the system's temporary folder, removed when the process
// exits, with a subfolder for each benchmark file so that their tables never
// meet.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

inline const std::filesystem::path& BenchRoot() {
  static const std::filesystem::path root = [] {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tomekeep-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  // Registered once `root` is complete, so the removal runs before `root`
  // itself is destroyed at exit.
  static const bool removed_at_exit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(BenchRoot(), ignored);
  }) == 0;
  (void)removed_at_exit;
  return root;
}

// The subfolder `name`, made when first asked for.
inline std::filesystem::path BenchSubfolder(const std::string& name) {
  std::filesystem::path path = BenchRoot() / name;
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace bench
