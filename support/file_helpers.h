// Everything the engine's file helpers offer, for callers that use several.
#pragma once

#include "support/disk_space.h"
#include "support/file_ops.h"
#include "support/file_search.h"
#include "support/file_state.h"
#include "support/memory_blocks.h"
#include "support/path_names.h"
#include "support/temp_files.h"
#include "support/ticks.h"
