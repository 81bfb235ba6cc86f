#include "catalog/import_append.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <thread>

#include "catalog/import_existing.h"
#include "engine/table.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace catalog {

namespace {

constexpr size_t kProgressStep = 512;
constexpr auto kLockPause = std::chrono::milliseconds(20);

bool Continue(const ImportProgress& progress, size_t done, size_t total) { return !progress || progress(done, total); }

// Tries the append lock until it is taken, the wait is over or the caller
// cancels (reported through `cancelled`).
bool WaitForAppendLock(engine::Table& table, const ImportProgress& progress, size_t total, bool& cancelled) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAppendLockWaitMilliseconds);
  while (!table.AppendLock()) {
    if (!Continue(progress, 0, total)) {
      cancelled = true;
      return false;
    }
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(kLockPause);
  }
  return true;
}

// The bytes of the table file that appending changes, taken while the append
// lock is held: the header (record count and date) and whatever follows the
// last whole record (the end-of-file marker), which the first new record
// overwrites.
class FileSnapshot {
 public:
  int Take(const std::string& path, uint16_t header_length, uint16_t record_length) {
    int result = file_.Open(path, platform::kAccessReadWrite | platform::kShareDenyNone);
    if (result == platform::kIoOk) result = file_.Size(&size_);
    if (result != platform::kIoOk) return result;
    const uint64_t records = size_ > header_length && record_length > 0 ? (size_ - header_length) / record_length : 0;
    records_end_ = std::min<uint64_t>(size_, header_length + records * record_length);
    header_.resize(std::min<uint64_t>(size_, header_length));
    tail_.resize(size_ - records_end_);
    result = ReadExactly(0, header_);
    return result == platform::kIoOk ? ReadExactly(records_end_, tail_) : result;
  }

  // Puts the file back as it was taken.
  int Restore() {
    int result = file_.Truncate(records_end_);
    if (result == platform::kIoOk && !tail_.empty()) result = file_.WriteAt(records_end_, tail_.data(), tail_.size());
    if (result == platform::kIoOk) result = file_.WriteAt(0, header_.data(), header_.size());
    return result;
  }

  // Whether the file holds the records it held when taken plus `added` of
  // `record_length` bytes and nothing else: ended as it was, or by an
  // end-of-file marker that an engine close wrote.
  bool HoldsOnly(size_t added, uint16_t record_length) {
    uint64_t now = 0;
    if (file_.Size(&now) != platform::kIoOk) return false;
    const uint64_t end = records_end_ + static_cast<uint64_t>(added) * record_length;
    return now == end + tail_.size() || now == end + 1;
  }

 private:
  int ReadExactly(uint64_t offset, std::vector<uint8_t>& bytes) {
    size_t got = 0;
    const int result = file_.ReadAt(offset, bytes.data(), bytes.size(), &got);
    return result == platform::kIoOk && got != bytes.size() ? platform::kIoReadError : result;
  }

  platform::File file_;
  uint64_t size_ = 0;
  uint64_t records_end_ = 0;
  std::vector<uint8_t> header_;
  std::vector<uint8_t> tail_;
};

class Appender {
 public:
  Appender(const std::string& path, const std::vector<const ImportedEntry*>& entries, const ImportProgress& progress)
      : path_(path), entries_(entries), progress_(progress) {}

  AppendResult Run() {
    if (!Prepare()) return result_;
    size_t done = 0;
    for (; done < entries_.size(); ++done) {
      if (done % kProgressStep == 0 && !Continue(progress_, done, entries_.size())) {
        return TakeBack(AppendOutcome::kCancelled, {});
      }
      if (!AppendOne(*entries_[done])) {
        return TakeBack(AppendOutcome::kFailed, "entry " + std::to_string(done + 1) + " of " +
                                                    std::to_string(entries_.size()) + " could not be added:\n" +
                                                    TakeEngineMessage());
      }
    }
    table_.Unlock();
    if (!table_.Close()) {
      const std::string message = TakeEngineMessage();
      return PutBackAfterClose(AppendOutcome::kFailed, "the catalog could not be closed:\n" + message, done);
    }
    Continue(progress_, done, entries_.size());
    result_.outcome = AppendOutcome::kAdded;
    result_.added = done;
    return result_;
  }

 private:
  bool Fail(const std::string& message) {
    result_.outcome = AppendOutcome::kFailed;
    result_.message = message;
    return false;
  }

  bool Prepare() {
    if (!table_.Open(path_, OwnCatalogOpen(false))) return Fail(TakeEngineMessage());
    std::string problem;
    if (!FindCatalogFields(table_, fields_, problem)) return Fail(problem);
    bool cancelled = false;
    if (!WaitForAppendLock(table_, progress_, entries_.size(), cancelled)) {
      if (cancelled) {
        result_.outcome = AppendOutcome::kCancelled;
        return false;
      }
      return Fail("another program held the catalog's append lock for " +
                  std::to_string(kAppendLockWaitMilliseconds / 1000) + " seconds");
    }
    record_length_ = table_.RecordLength();
    const int taken = snapshot_.Take(path_, static_cast<uint16_t>(table_.HeaderLength()), record_length_);
    if (taken != platform::kIoOk) {
      table_.Unlock();
      return Fail("the catalog file could not be read (I/O result " + std::to_string(taken) + ")");
    }
    return true;
  }

  bool AppendOne(const ImportedEntry& entry) {
    if (!table_.ClearRecord()) return false;
    for (int field = 0; field < kEntryFieldCount; ++field) {
      const bool set = field == kYearField ? table_.SetNumber(fields_[field], entry.year)
                                           : table_.SetText(fields_[field], entry.Text(field));
      if (!set) return false;
    }
    return table_.Append();
  }

  // Cuts the added records off while the append lock is still held, so no
  // other program appends behind them, then closes the table and puts back
  // the bytes its close rewrote.
  AppendResult TakeBack(AppendOutcome outcome, const std::string& message) {
    const int restored = snapshot_.Restore();
    table_.Close();
    engine::Table::TakeErrorMessage();
    if (restored != platform::kIoOk) {
      result_.outcome = AppendOutcome::kFailed;
      result_.message = message + (message.empty() ? "" : "\n") +
                        "the added entries could not be taken back (I/O result " + std::to_string(restored) + ")";
      return result_;
    }
    return PutBackAfterClose(outcome, message, 0);
  }

  // The close wrote the header (today's date) and an end-of-file marker; under
  // the append lock of a second open those bytes get their old values (and
  // `added` records still in the file go), unless another program appended
  // in the moment between.
  AppendResult PutBackAfterClose(AppendOutcome outcome, const std::string& message, size_t added) {
    result_.outcome = outcome;
    result_.message = message;
    result_.added = 0;
    engine::Table guard;
    bool cancelled = false;
    if (guard.Open(path_, OwnCatalogOpen(false)) && WaitForAppendLock(guard, {}, 0, cancelled)) {
      if (snapshot_.HoldsOnly(added, record_length_)) snapshot_.Restore();
      guard.Unlock();
    }
    guard.Close();
    engine::Table::TakeErrorMessage();
    return result_;
  }

  const std::string& path_;
  const std::vector<const ImportedEntry*>& entries_;
  const ImportProgress& progress_;
  engine::Table table_;
  std::array<int, kEntryFieldCount> fields_{};
  FileSnapshot snapshot_;
  uint16_t record_length_ = 0;
  AppendResult result_;
};

}  // namespace

AppendResult AppendEntries(const std::string& path, const std::vector<const ImportedEntry*>& entries,
                           const ImportProgress& progress) {
  return Appender(path, entries, progress).Run();
}

}  // namespace catalog
