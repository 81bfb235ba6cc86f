// The index engine's start-up: it attaches to the table engine by filling the
// index hook slots, after the table engine's start-up.
#pragma once

#include "index/make_index.h"

namespace mdx {

// Forgets every work area's index state, takes the key sources that open
// tags compile their key and FOR expressions with, and fills the navigation,
// maintenance, close and semaphore slots.
// Also fills the rebuild slot that Pack calls: the table's index file is
// rebuilt and opened again in the order it had.
void IndexInit(KeySourceFactory key_sources);

// IndexInit with the key sources of the expression language (the program's
// start-up, after the expression parser's and the memo files').
void IndexStartup();

}  // namespace mdx
