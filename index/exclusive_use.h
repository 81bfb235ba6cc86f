// Taking a table for this program alone while an index is built, and sharing
// it again afterwards. A table that cannot be taken stays open shared, so
// that the program can go on using it.
#pragma once

#include "engine/internal/work_area.h"

namespace mdx {

// Re-opens the (shared) table of `area` exclusively; 0, or the failure's code.
int TakeTableExclusively(engine::WorkArea& area);

// Re-opens the table of `area` shared again; 0, or the failure's code.
int ShareTableAgain(engine::WorkArea& area);

}  // namespace mdx
