// The index engine's start-up: it attaches to the table engine by filling the
// index hook slots, after the table engine's start-up.
#pragma once

#include "index/make_index.h"

namespace mdx {

// Forgets every work area's index state, takes the key sources that open
// tags compile their key and FOR expressions with, and fills the navigation,
// maintenance, close and semaphore slots.
void IndexInit(KeySourceFactory key_sources);

}  // namespace mdx
