// Adding entries to a catalog table all or nothing. The entries go in under
// the table's append lock, through an open of the table of their own (so a
// window that has the catalog open in its table component keeps it open
// meanwhile, exactly like another program would). When the adding stops
// part-way - a full disk, a write refused, the caller's cancel - every entry
// it added is taken back: the records are cut off again and the header and
// the end of the file get their old bytes, so the catalog is byte for byte
// as it was.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "catalog/import_entry.h"
#include "support/lock_wait.h"

namespace catalog {

// Told how far the work is (`done` of `total`) now and then, the last time
// with done == total; answers false to cancel. An empty function never cancels.
using ImportProgress = std::function<bool(size_t done, size_t total)>;

enum class AppendOutcome {
  kAdded,      // every entry is in the catalog
  kCancelled,  // the progress function asked to stop; nothing was added
  kFailed,     // an error; nothing was added (or, when taking back failed too, see `message`)
};

struct AppendResult {
  AppendOutcome outcome = AppendOutcome::kFailed;
  size_t added = 0;     // entries in the catalog afterwards: all of them, or 0
  std::string message;  // for kFailed: what happened, the engine's text included
};

// How long an import waits for another program's append lock: the writers'
// common wait.
inline constexpr int kAppendLockWaitMilliseconds =
    static_cast<int>(std::chrono::milliseconds(support::kLockWait).count());

// Appends the entries to the catalog table at `path` (engine text).
AppendResult AppendEntries(const std::string& path, const std::vector<const ImportedEntry*>& entries,
                           const ImportProgress& progress);

}  // namespace catalog
