// Moving the current record of the current work area.
#pragma once

namespace engine {

// Positions the current table on its first record (no-op on an empty table).
void GoTop();

}  // namespace engine
