// The progress routine a caller may register for index builds, and how a
// build spreads its calls: at most the registered number of steps in all,
// every (records div steps) x 2 records while keys are collected and every as
// many keys while nodes are written; the steps left are called at the end.
#pragma once

#include <cstdint>
#include <functional>

namespace mdx {

struct IndexProgressSetting {
  std::function<void()> routine;
  uint32_t steps = 0;
};

// The process-wide registration (empty: no progress is shown).
IndexProgressSetting& IndexProgress();
void SetIndexProgress(std::function<void()> routine, uint32_t steps);
void ClearIndexProgress();

class BuildProgress {
 public:
  // For a build over `records` records, with the current registration.
  explicit BuildProgress(uint32_t records);
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;

  // One record collected or one key written.
  void Tick();
  // Calls the steps that are left.
  void Complete();

 private:
  void Step();

  uint32_t interval_ = 2;
  uint32_t since_step_ = 0;
  uint32_t left_ = 0;
};

}  // namespace mdx
