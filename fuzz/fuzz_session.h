// What every fuzz target does around one input: the folder it writes its
// tables into (made once under TMPDIR when the target starts, emptied before
// each input, removed at exit), and starting and stopping the engine.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "dataset/system_startup.h"
#include "engine/startup.h"
#include "support/errors.h"

namespace fuzzing {

inline std::string& ScratchFolder() {
  static std::string folder;
  return folder;
}

// Makes the folder and arranges its removal at exit; aborts when it cannot
// be made (the target could not run at all).
inline void MakeScratchFolder() {
  std::string folder = (std::filesystem::temp_directory_path() / "tomekeep-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  ScratchFolder() = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
  });
}

// Removes what the last input left in the folder.
inline void EmptyScratchFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ignored)) {
    std::filesystem::remove(entry.path(), ignored);
  }
}

// Everything below the program started, with fixed conventions, and no error
// left from the last input.
inline void StartEngine() {
  support::ResetErrorState();
  dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
}

inline void StopEngine() {
  engine::EngineShutdown();
  support::ResetErrorState();
}

}  // namespace fuzzing
