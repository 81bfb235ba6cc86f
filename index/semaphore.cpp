#include "index/semaphore.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

#include "engine/internal/little_endian.h"
#include "engine/locks.h"
#include "engine/internal/work_areas.h"
#include "index/semaphore_presence.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/path_names.h"

namespace mdx {

namespace {

constexpr uint8_t kHighestArea = 34;
constexpr uint64_t kRegionOffset = 1;
constexpr uint64_t kRegionLength = 4;
constexpr size_t kUsers = 0;
constexpr size_t kReaders = 1;
constexpr size_t kChangeCounter = 2;
constexpr uint8_t kMostReaders = 127;

using Clock = std::chrono::steady_clock;

struct User {
  platform::File file;
  std::string path;
  SemaphoreView view;  // view.watching: the file is only read, see Watch
};

std::array<std::unique_ptr<User>, kHighestArea + 1>& Users() {
  static std::array<std::unique_ptr<User>, kHighestArea + 1> users;
  return users;
}

uint16_t ChangeCounter(const User& user) { return engine::ReadU16(user.view.record.data() + kChangeCounter); }

void SetChangeCounter(User& user, uint16_t value) { engine::PutU16(user.view.record.data() + kChangeCounter, value); }

std::string Seconds(std::chrono::milliseconds wait) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
}

bool Fail(uint16_t code, const std::string& text) {
  support::SetError(code, text);
  return false;
}

// Tries until `attempt` succeeds or `wait` has passed, sleeping briefly in
// between so that a busy other program costs time, not a core.
template <typename Attempt>
bool Retry(Attempt attempt, std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    if (attempt()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(SemaphoreWaitTimes().pause);
  }
}

bool TakeRegion(User& user, SemaphoreAction action) {
  int result = 0;
  if (Retry([&] { return (result = user.file.LockRange(kRegionOffset, kRegionLength)) == 0; },
            SemaphoreWaitTimes().region_lock)) {
    return true;
  }
  return Fail(support::kSemaphoreFileError, Seconds(SemaphoreWaitTimes().region_lock) +
                                   " second timeout: Cannot lock index semaphore file: " + user.path + " " +
                                   ActionName(action) + "\r\nPossible cause: Network lock limit exceeded\r\n" +
                                   " Lock result code: " + std::to_string(result));
}

bool ReleaseRegion(User& user, SemaphoreAction action) {
  const int result = user.file.UnlockRange(kRegionOffset, kRegionLength);
  if (result == 0) return true;
  return Fail(static_cast<uint16_t>(result),
              "Cannot unlock index semaphore file: " + user.path + " " + ActionName(action));
}

// Reads the record. A file shorter than the record was left by a program
// killed between making the file and writing its zeros: it counts as new,
// all counts 0. Only a read that fails is an error.
int ReadRecordQuietly(User& user) {
  size_t got = 0;
  std::array<uint8_t, 4>& record = user.view.record;
  const int result = user.file.ReadAt(0, record.data(), record.size(), &got);
  if (result != 0) return result;
  if (got < record.size()) record.fill(0);
  return 0;
}

bool ReadRecord(User& user, SemaphoreAction action) {
  const int result = ReadRecordQuietly(user);
  return result == 0 || Fail(static_cast<uint16_t>(result), "Cannot read: " + user.path + " " + ActionName(action));
}

bool WriteRecord(User& user, const std::string& failure_text) {
  const int result = user.file.WriteAt(0, user.view.record.data(), user.view.record.size());
  return result == 0 || Fail(static_cast<uint16_t>(result), failure_text);
}

bool WriteRecord(User& user, SemaphoreAction action) {
  return WriteRecord(user, "Cannot write to: " + user.path + " " + ActionName(action));
}

// A failure inside a step that holds the lock region: the region is let go
// and the failure stays the one recorded.
bool ReleaseAfterFailure(User& user, SemaphoreAction action) {
  support::AutoReportOff quiet;
  const uint16_t code = support::ErrorCode();
  ReleaseRegion(user, action);
  support::SetErrorCode(code);
  return false;
}

// The table's own semaphore byte, held while a program logs in or out. A
// work area whose table is gone already (closed without logging out) has no
// byte to lock; the semaphore record is still kept right.
class TableLock {
 public:
  TableLock(uint8_t area, SemaphoreAction action) : table_(engine::AreaInSlot(area)) {
    if (table_ == nullptr) {
      held_ = true;
      return;
    }
    engine::WorkArea& table = *table_;
    locked_ = Retry([&table] { return engine::LockSemaphoreByte(table); }, SemaphoreWaitTimes().region_lock);
    held_ = locked_;
    if (!held_) {
      Fail(support::kSemaphoreFileError, "Cannot lock database for: " + table.name + " Action=" + ActionName(action) +
                                " [Database Semaphore]");
    }
  }
  ~TableLock() {
    if (locked_) engine::UnlockSemaphoreByte(*table_);
  }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  bool Held() const { return held_; }

 private:
  engine::WorkArea* table_;
  bool held_ = false;
  bool locked_ = false;
};

// Results of an exclusive open that mean another program has the file.
bool InUseResult(int result) {
  return result == 3 || result == 5 || result == 32 || result == 150 || result == 162 || result == 163;
}

// A new file with all counts 0, reopened for sharing, its region taken.
bool CreateFresh(User& user) {
  const SemaphoreAction login = SemaphoreAction::kLogin;
  const std::string marked = std::string(" Action=") + ActionName(login) + " [Database Semaphore]";
  if (const int result = user.file.Create(user.path, platform::kModeExclusive); result != 0) {
    return Fail(static_cast<uint16_t>(result), "Cannot open/create: " + user.path + " " + ActionName(login));
  }
  user.view.record.fill(0);
  if (!WriteRecord(user, "Cannot write to: " + user.path + marked)) {
    user.file.Close();
    return false;
  }
  user.file.Close();
  if (const int result = user.file.Open(user.path, platform::kModeShared); result != 0) {
    return Fail(static_cast<uint16_t>(result), "Cannot open: " + user.path + marked);
  }
  return TakeRegion(user, login);
}

// An existing file in use by other programs: opened shared, region taken,
// record read.
bool JoinExisting(User& user) {
  const SemaphoreAction login = SemaphoreAction::kLogin;
  if (const int result = user.file.Open(user.path, platform::kModeShared); result != 0) {
    return Fail(static_cast<uint16_t>(result), "Cannot open: " + user.path + " " + ActionName(login));
  }
  if (!TakeRegion(user, login)) return false;
  return ReadRecord(user, login) || ReleaseAfterFailure(user, login);
}

// A file from an earlier day (or none) is made anew when no program has it
// open; one written today, or held open by another program, is joined.
bool OpenOrCreate(User& user) {
  if (support::FileDatedToday(user.path)) return JoinExisting(user);
  int result = platform::kIoFileNotFound;
  if (platform::FileExists(user.path)) {
    platform::File probe;
    result = probe.Open(user.path, platform::kModeExclusive);
  }
  if (result == 0 || result == platform::kIoFileNotFound) return CreateFresh(user);
  if (InUseResult(result)) return JoinExisting(user);
  return Fail(static_cast<uint16_t>(result),
              "Cannot open/create: " + user.path + " " + ActionName(SemaphoreAction::kLogin));
}

// A table open for reading alone, in a program that may not write the
// semaphore file other programs made (another user's file, a medium nobody
// may write), still follows the change counter: the file is opened for
// reading and its record read at every reader bracket, uncounted. Writers do
// not wait for such a reader; it learns of their changes at its next move.
// False, with the login's failure still recorded, when there is no file to
// follow.
bool Watch(User& user) {
  const SemaphoreAction login = SemaphoreAction::kLogin;
  if (!platform::FileExists(user.path) || user.file.Open(user.path, platform::kModeReadOnlyShared) != 0) return false;
  support::ClearErrorCode();
  if (!TakeRegion(user, login)) return false;
  if (!ReadRecord(user, login)) return ReleaseAfterFailure(user, login);
  if (!ReleaseRegion(user, login)) return false;
  user.view.watching = true;
  user.view.login_count = user.view.record[kUsers];
  user.view.last_seen_change = ChangeCounter(user);
  return true;
}

void Login(uint8_t area) {
  engine::WorkArea* table = engine::AreaInSlot(area);
  if (table == nullptr || table->exclusive || Users()[area]) return;
  auto user = std::make_unique<User>();
  user->path = SemaphoreFileName(table->path);
  const SemaphoreAction login = SemaphoreAction::kLogin;
  TableLock lock(area, login);
  if (!lock.Held()) return;
  if (!OpenOrCreate(*user)) {
    if (!table->file.ReadsOnly() || !SemaphoreWriteRefused(support::ErrorCode())) return;
    user->file.Close();
    if (Watch(*user)) Users()[area] = std::move(user);
    return;
  }
  SemaphoreView& view = user->view;
  if (view.record[kUsers] < 255) ++view.record[kUsers];
  view.login_count = view.record[kUsers];
  if (!WriteRecord(*user, login)) {
    ReleaseAfterFailure(*user, login);
    return;
  }
  if (!ReleaseRegion(*user, login)) return;
  view.last_seen_change = ChangeCounter(*user);
  view.logged_in = true;
  Users()[area] = std::move(user);
}

// Takes this program off the record: its reader registration, a writer's
// hold that was never let go, and its login.
void SignOff(User& user) {
  SemaphoreView& view = user.view;
  if (view.reader && view.record[kReaders] > 0) --view.record[kReaders];
  if (view.holds_region) {
    view.record[kReaders] = 0;
    SetChangeCounter(user, static_cast<uint16_t>(ChangeCounter(user) + 1));
  }
  if (view.record[kUsers] > 0) --view.record[kUsers];
}

void Logout(uint8_t area) {
  if (!Users()[area]) return;
  User& user = *Users()[area];
  if (user.view.watching) {
    user.file.Close();
    Users()[area].reset();
    return;
  }
  const SemaphoreAction logout = SemaphoreAction::kLogout;
  TableLock lock(area, logout);
  if (!lock.Held()) return;
  if (!user.view.holds_region && !TakeRegion(user, logout)) return;
  if (!ReadRecord(user, logout)) {
    ReleaseAfterFailure(user, logout);
    return;
  }
  SignOff(user);
  if (!WriteRecord(user, logout)) {
    ReleaseAfterFailure(user, logout);
    return;
  }
  ReleaseRegion(user, logout);
  user.file.Close();
  if (user.view.record[kUsers] == 0) support::EraseOne(user.path);
  Users()[area].reset();
}

// INCREAD and DECREAD: only on a change of this work area's registration, and
// never for the writer, whose hold already keeps everyone else waiting.
// A watching reader only takes the record in (at INCREAD).
void ReadRecordAsWatcher(User& user) {
  const SemaphoreAction action = SemaphoreAction::kIncRead;
  if (!TakeRegion(user, action)) return;
  if (!ReadRecord(user, action)) {
    ReleaseAfterFailure(user, action);
    return;
  }
  ReleaseRegion(user, action);
}

void ChangeReading(User& user, bool reading) {
  const SemaphoreAction action = reading ? SemaphoreAction::kIncRead : SemaphoreAction::kDecRead;
  if (user.view.watching) {
    if (reading) ReadRecordAsWatcher(user);
    return;
  }
  if (user.view.holds_region || user.view.reader == reading) return;
  if (!TakeRegion(user, action)) return;
  // The presence lock is held for as long as this reader may be counted:
  // taken before the count goes up, let go after it went down.
  if (reading && HoldPresence(user.file, kReaderPresenceByte) != 0) {
    // Without it a writer could take this reader's count for a dead one.
    Fail(support::kSemaphoreFileError, "Cannot lock index semaphore file: " + user.path + " " + ActionName(action));
    ReleaseAfterFailure(user, action);
    return;
  }
  user.view.reader = reading;
  if (!ReadRecord(user, action)) {
    ReleaseAfterFailure(user, action);
    return;
  }
  uint8_t& readers = user.view.record[kReaders];
  if (reading && readers < kMostReaders) ++readers;
  if (!reading && readers > 0) --readers;
  if (!WriteRecord(user, action)) {
    ReleaseAfterFailure(user, action);
    return;
  }
  if (!reading) ReleasePresence(user.file, kReaderPresenceByte);
  ReleaseRegion(user, action);
}

std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

bool ReadersTimeout(const User& user) {
  return Fail(support::kSemaphoreFileError, Seconds(SemaphoreWaitTimes().readers) + " second timeout, cannot read: " + user.path +
                                   "\r\nPossible cause: Other user's program has terminated abnormally.\r\n"
                                   "Cure: Log all users of this application off the network,\r\nthen delete " +
                                   user.path);
}

// With the region held: whether the writer may go on. Every reader of this
// engine holds the presence byte while it is counted, so when no other open
// holds it, the readers counted beside this work area's own registration
// were left by programs that ended without withdrawing - a reader killed
// while announced, a writer killed inside its update (it counts itself as
// the one reader). Such a count is stale: it is set back to this work area's
// own, and the writer writes it with its hold. While another open holds the
// byte a reader of this engine is at work, whatever the count says. When the
// system cannot tell, the count alone decides.
bool NoOtherReaderLives(User& user) {
  const uint8_t own = user.view.reader ? 1 : 0;
  uint8_t& readers = user.view.record[kReaders];
  const std::optional<bool> others = OthersPresent(user.file, kReaderPresenceByte);
  if (!others) return readers <= own;
  if (*others) return false;
  readers = std::min(readers, own);
  return true;
}

// Takes the region and waits, with the region let go, until no reader other
// than this work area itself is announced. True with the region held.
bool WaitForReaders(User& user) {
  const SemaphoreAction action = SemaphoreAction::kLockSemaphore;
  const std::chrono::milliseconds wait = SemaphoreWaitTimes().readers;
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (!Retry([&] { return ReadRecordQuietly(user) == 0; }, wait - std::min(wait, Since(start)))) {
      return ReadRecord(user, action);
    }
    if (!TakeRegion(user, action)) return false;
    if (!ReadRecord(user, action)) return ReleaseAfterFailure(user, action);
    if (NoOtherReaderLives(user)) return true;
    if (!ReleaseRegion(user, action)) return false;
    if (Since(start) > wait) return ReadersTimeout(user);
    std::this_thread::sleep_for(SemaphoreWaitTimes().pause);
  }
}

void LockForWriting(User& user) {
  const SemaphoreAction action = SemaphoreAction::kLockSemaphore;
  if (user.view.holds_region || !WaitForReaders(user)) return;
  user.view.record[kReaders] = 1;
  if (!WriteRecord(user, action)) {
    ReleaseAfterFailure(user, action);
    return;
  }
  user.view.holds_region = true;
}

void UnlockAfterWriting(User& user) {
  const SemaphoreAction action = SemaphoreAction::kUnlockSemaphore;
  if (!user.view.holds_region) return;
  user.view.holds_region = false;
  if (!ReadRecord(user, action)) {
    ReleaseAfterFailure(user, action);
    return;
  }
  SetChangeCounter(user, static_cast<uint16_t>(ChangeCounter(user) + 1));
  user.view.record[kReaders] = user.view.reader ? 1 : 0;
  if (!WriteRecord(user, action)) {
    ReleaseAfterFailure(user, action);
    return;
  }
  if (ReleaseRegion(user, action)) user.view.last_seen_change = ChangeCounter(user);
}

User* LoggedInUser(uint8_t area) { return area <= kHighestArea ? Users()[area].get() : nullptr; }

// One bracket of work area `area`: the first "on" and the "off" that closes
// it do the work. False when the bracket's own action failed (recorded).
bool Bracket(uint8_t area, bool flag, int SemaphoreView::*nesting, SemaphoreAction on, SemaphoreAction off,
             const char* routine) {
  User* user = LoggedInUser(area);
  if (user == nullptr) return true;
  int& depth = user->view.*nesting;
  if (flag) {
    if (++depth > 1) return true;
    HandleSemafore(area, on);
    return support::ErrorCode() == 0;
  }
  if (depth == 0) {
    support::SetError(support::kInternalError, std::string("Non-symmetrical Lock-Unlock [") + routine + "]");
    return false;
  }
  if (--depth > 0) return true;
  // The "off" starts afresh, as every action does; a failure of the work
  // inside the bracket - or of its own "on", such as a writer that never got
  // its hold - stays the bracket's outcome.
  const uint16_t pending = support::ErrorCode();
  HandleSemafore(area, off);
  const bool withdrawn = support::ErrorCode() == 0;
  if (pending != 0 && withdrawn) support::SetErrorCode(pending);
  return withdrawn;
}

bool ReadBracket(uint8_t area, bool flag) {
  return Bracket(area, flag, &SemaphoreView::read_nesting, SemaphoreAction::kIncRead, SemaphoreAction::kDecRead,
                 "SetReadSemaphoreProc");
}

bool LockBracket(uint8_t area, bool flag) {
  return Bracket(area, flag, &SemaphoreView::lock_nesting, SemaphoreAction::kLockSemaphore,
                 SemaphoreAction::kUnlockSemaphore, "SetLockSemaphoreProc");
}

}  // namespace

const char* ActionName(SemaphoreAction action) {
  static const char* const kNames[] = {"LOGIN", "LOGOUT", "INCREAD", "DECREAD", "LOCKSEMAPHORE", "UNLOCKSEMAPHORE"};
  return kNames[static_cast<uint8_t>(action)];
}

bool SemaphoreWriteRefused(uint16_t code) {
  return code == platform::kIoAccessDenied || code == platform::kIoWriteProtected;
}

std::string SemaphoreFileName(const std::string& table_path) { return support::ForceExtension(table_path, "@S@"); }

void HandleSemafore(uint8_t area, SemaphoreAction action) {
  support::ClearErrorCode();
  if (area < 1 || area > kHighestArea) {
    support::SetError(support::kInternalError, "Work area [" + std::to_string(area) + "] out of range. [HandleSemafore]");
    return;
  }
  if (action == SemaphoreAction::kLogin) return Login(area);
  if (action == SemaphoreAction::kLogout) return Logout(area);
  User* user = LoggedInUser(area);
  if (user == nullptr) return;
  switch (action) {
    case SemaphoreAction::kIncRead:
      return ChangeReading(*user, true);
    case SemaphoreAction::kDecRead:
      return ChangeReading(*user, false);
    case SemaphoreAction::kLockSemaphore:
      // A watching reader's table is open for reading alone: it changes nothing.
      if (user->view.watching) return;
      return LockForWriting(*user);
    default:
      if (user->view.watching) return;
      return UnlockAfterWriting(*user);
  }
}

bool SetReadSemaphoreProc(engine::WorkArea& area, bool flag) { return ReadBracket(area.number, flag); }

bool SetLockSemaphoreProc(engine::WorkArea& area, bool flag) { return LockBracket(area.number, flag); }

// The procedural brackets act on the current work area's registration, which
// outlives its table when the table was closed without logging out.
void SetReadSemaphoreProc(bool flag) { ReadBracket(engine::CurrentArea(), flag); }

void SetLockSemaphoreProc(bool flag) { LockBracket(engine::CurrentArea(), flag); }

bool IndexChangedByOthers(uint8_t area) {
  User* user = LoggedInUser(area);
  if (user == nullptr || ChangeCounter(*user) == user->view.last_seen_change) return false;
  user->view.last_seen_change = ChangeCounter(*user);
  return true;
}

SemaphoreView SemaphoreState(uint8_t area) {
  const User* user = LoggedInUser(area);
  return user != nullptr ? user->view : SemaphoreView{};
}

SemaphoreWaits& SemaphoreWaitTimes() {
  static SemaphoreWaits waits;
  return waits;
}

void ResetSemaphores() {
  for (auto& user : Users()) user.reset();
  SemaphoreWaitTimes() = SemaphoreWaits{};
}

}  // namespace mdx
