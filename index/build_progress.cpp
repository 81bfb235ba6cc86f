/*
 * Spreads a registered number of progress calls over an index build, by counting ticks and calling
 * whatever steps remain at the end.
 */
#include "index/build_progress.h"

#include <algorithm>
#include <utility>

namespace mdx {

IndexProgressSetting& IndexProgress() {
  static IndexProgressSetting setting;
  return setting;
}

void SetIndexProgress(std::function<void()> routine, uint32_t steps) {
  IndexProgress() = IndexProgressSetting{std::move(routine), steps};
}

void ClearIndexProgress() { IndexProgress() = IndexProgressSetting{}; }

BuildProgress::BuildProgress(uint32_t records) {
  const IndexProgressSetting& setting = IndexProgress();
  if (!setting.routine || setting.steps == 0) return;
  left_ = setting.steps;
  // 1000 records and 20 steps give 1000 / 20 * 2 = 100 ticks between calls; with fewer records
  // than steps the quotient is 0 and the minimum of 2 applies.
  interval_ = std::max<uint32_t>(records / setting.steps * 2, 2);
}

void BuildProgress::Step() {
  --left_;
  IndexProgress().routine();
}

void BuildProgress::Tick() {
  if (left_ == 0 || ++since_step_ < interval_) return;
  since_step_ = 0;
  Step();
}

void BuildProgress::Complete() {
  while (left_ > 0) Step();
}

}  // namespace mdx
