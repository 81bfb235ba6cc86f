// Taking the current table for this program alone while an index is built,
// and sharing it again afterwards. A table that cannot be taken stays open
// shared, so that the program can go on using it.
#pragma once

namespace mdx {

// Re-opens the current (shared) table exclusively; 0, or the failure's code.
int TakeTableExclusively();

// Re-opens the current table shared again; 0, or the failure's code.
int ShareTableAgain();

}  // namespace mdx
