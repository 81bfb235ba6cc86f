// The index semaphore file: how programs sharing a table coordinate their use
// of its index. The file "<table>.@S@" holds one 4-byte record: the number of
// programs logged in as index users, the number of active readers (a writer
// holding the lock sets it to 1) and a change counter that each writer
// increments when it lets go. Bytes 1 to 4 are the lock region that guards
// every change of the record. Nothing here happens for a table open
// exclusively. A table open for reading alone whose program may not write
// the file that other programs made only watches it: it reads the change
// counter at its reader brackets and is counted neither as a user nor as a
// reader, so writers do not wait for it.
//
// Programs die while counted (killed, a power cut) and cannot take their
// counts back. A reader of this engine therefore holds a shared lock on a
// byte past the record while it is counted (semaphore_presence.h), which the
// system drops with the program: a writer that finds readers counted but no
// other open holding that lock takes the count for stale and sets it back.
// The count of users is never lowered so: it decides when the file is erased,
// and a file another program may hold must not go. A file shorter than its
// record (its maker was stopped before writing it) counts as new.
//
// Waits: a busy lock region is tried again for up to 10 seconds, and a writer
// waits up to 100 seconds for the readers to leave, sleeping briefly between
// tries; both times can be shortened for tests.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/internal/work_area.h"
#include "support/lock_wait.h"

namespace mdx {

enum class SemaphoreAction : uint8_t {
  kLogin = 0,
  kLogout = 1,
  kIncRead = 2,
  kDecRead = 3,
  kLockSemaphore = 4,
  kUnlockSemaphore = 5,
};

// "LOGIN", "LOGOUT", "INCREAD", "DECREAD", "LOCKSEMAPHORE", "UNLOCKSEMAPHORE".
const char* ActionName(SemaphoreAction action);

// The semaphore file of a table: its path with the extension "@S@".
std::string SemaphoreFileName(const std::string& table_path);

// Whether a failure to log in means the semaphore file may not be written
// (access denied, or a medium nobody may write).
bool SemaphoreWriteRefused(uint16_t code);

// Performs one action for work area `area` (1 to 34). Failures are recorded
// in the error state (1202 for time-outs, 254 for misuse, the system's code
// for file errors); whatever the failing step locked is released first.
void HandleSemafore(uint8_t area, SemaphoreAction action);

// The reader and writer brackets of the table of `area`: the first "on"
// announces (INCREAD, LOCKSEMAPHORE), the "off" that brings the nesting back
// to 0 withdraws (DECREAD, UNLOCKSEMAPHORE); an "off" without its "on" is
// error 254. They do nothing for a work area that is not logged in. False
// when the bracket's own step failed (recorded); a failure of the work inside
// the bracket stays recorded after its "off" without making it false.
bool SetReadSemaphoreProc(engine::WorkArea& area, bool flag);
bool SetLockSemaphoreProc(engine::WorkArea& area, bool flag);
// The same on the current work area (the procedural face).
void SetReadSemaphoreProc(bool flag);
void SetLockSemaphoreProc(bool flag);

// The change check: true when a writer has released the semaphore since this
// work area last looked (the caller then re-reads its tag headers); the
// counter seen is remembered.
bool IndexChangedByOthers(uint8_t area);

// What a work area holds while logged in.
struct SemaphoreView {
  bool logged_in = false;
  std::array<uint8_t, 4> record{};  // the record as last read or written
  uint8_t login_count = 0;
  uint16_t last_seen_change = 0;
  bool reader = false;
  bool holds_region = false;
  // Follows the change counter of a file it may not write (a table open for
  // reading alone), without being counted as a user or reader.
  bool watching = false;
  int read_nesting = 0;
  int lock_nesting = 0;
};
SemaphoreView SemaphoreState(uint8_t area);

struct SemaphoreWaits {
  std::chrono::milliseconds region_lock{support::kLockWait};
  std::chrono::milliseconds readers{100000};
  std::chrono::milliseconds pause{10};
};
SemaphoreWaits& SemaphoreWaitTimes();

// Closes every semaphore file this program holds, without logging out, and
// puts the waits back (the start-up state).
void ResetSemaphores();

}  // namespace mdx
