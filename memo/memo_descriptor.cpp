#include "memo/memo_descriptor.h"

#include "engine/internal/work_areas.h"

namespace memo {

MemoSettings& Settings() {
  static MemoSettings settings;
  return settings;
}

void ResetSettings() { Settings() = MemoSettings{}; }

MemoDescriptor* DescriptorOf(engine::WorkArea& area) { return static_cast<MemoDescriptor*>(area.memo_file.get()); }

engine::WorkArea* CurrentTable() { return engine::CurrentWorkArea(); }

MemoDescriptor* CurrentDescriptor() {
  engine::WorkArea* area = CurrentTable();
  return area == nullptr ? nullptr : DescriptorOf(*area);
}

}  // namespace memo
