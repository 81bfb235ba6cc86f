/*
 * Holds the single settings object, built on first use, and gets a work area's descriptor by an
 * unchecked cast.
 */
#include "memo/memo_descriptor.h"

namespace memo {

MemoSettings& Settings() {
  static MemoSettings settings;
  return settings;
}

void ResetSettings() { Settings() = MemoSettings{}; }

MemoDescriptor* DescriptorOf(engine::WorkArea& area) { return static_cast<MemoDescriptor*>(area.memo_file.get()); }

}  // namespace memo
