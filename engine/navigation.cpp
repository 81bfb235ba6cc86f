#include "engine/navigation.h"

#include "engine/record_io.h"
#include "engine/work_areas.h"
#include "support/errors.h"

namespace engine {

// Record-number order only: reads record 1 into the record buffer.
void GoTop() {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("GoTop");
  if (area == nullptr || area->record_count < 1) return;
  GetDbfRecord(*area, 1);
}

}  // namespace engine
