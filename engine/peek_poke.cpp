/*
 * Reads and overwrites single stored fields by computing their byte position in the table file,
 * bypassing the record buffers. The overloads without a work area resolve the current one through
 * RequireTable and pass it on. Both directions share the same range test and offset arithmetic,
 * but only writing asks MayChangeRecord first. Failures are left in the shared error code, which
 * the public routines clear on entry.
 */
#include "engine/internal/peek_poke.h"

#include <algorithm>

#include "engine/internal/locks.h"
#include "engine/internal/record_io.h"
#include "engine/internal/work_areas.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

constexpr size_t kCallTextLimit = 100;

bool InRange(const WorkArea& area, int f, int32_t r) {
  return r >= 1 && r <= area.record_count && f >= 0 && f <= area.field_count();
}

// Where field f (0 the deletion flag) lies in record r, and its length.
uint64_t FieldOffset(const WorkArea& area, int f, int32_t r) {
  // Fields are numbered from 1 but stored from index 0, hence f - 1; the deletion flag is the
  // record's first byte.
  return RecordOffset(area, r) + (f == 0 ? 0 : area.fields[f - 1].offset);
}

size_t FieldLength(const WorkArea& area, int f) { return f == 0 ? 1 : area.fields[f - 1].length; }

std::string PokeCall(const std::string& text, int f, int32_t r) {
  return "[Poke(" + text + "," + std::to_string(f) + "," + std::to_string(r) + ")]";
}

}  // namespace

// Does not clear the error code itself, so an earlier error survives a successful call; Peek
// clears it first.
std::string PeekField(WorkArea& area, int f, int32_t r) {
  if (!InRange(area, f, r)) return {};
  std::string text(FieldLength(area, f), ' ');
  size_t got = 0;
  int result = area.file.ReadAt(FieldOffset(area, f, r), text.data(), text.size(), &got);
  // A read that stops at the end of the file still reports success, so the byte count decides
  // whether the field is complete.
  if (result == platform::kIoOk && got < text.size()) result = support::kUnexpectedEnd;
  if (result == platform::kIoOk) return text;
  support::SetError(static_cast<uint16_t>(result), "File:  " + area.name + "  [Peek]");
  return {};
}

std::string Peek(WorkArea& area, int f, int32_t r) {
  support::ClearErrorCode();
  return PeekField(area, f, r);
}

bool Poke(WorkArea& area, const std::string& text, int f, int32_t r) {
  support::ClearErrorCode();
  if (!MayChangeRecord(area, r)) {
    // The limit cuts only the call text, not the words before it.
    support::SetError(support::kRecordNotLocked, "Record not locked " + PokeCall(text, f, r).substr(0, kCallTextLimit));
    return false;
  }
  // Checked after the lock, so a refused record fails even when the address is out of range.
  if (!InRange(area, f, r)) return true;
  // With a field of 10 bytes, a text of 3 overwrites 3 and leaves 7, while a text of 12 is cut to
  // 10.
  const size_t count = std::min(text.size(), FieldLength(area, f));
  if (area.file.WriteAt(FieldOffset(area, f, r), text.data(), count) == platform::kIoOk) return true;
  support::SetError(platform::kIoWriteError, PokeCall(text, f, r));
  return false;
}

// The routines on the current work area.

std::string Peek(int f, int32_t r) {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("Peek");
  return area ? Peek(*area, f, r) : std::string();
}

void Poke(const std::string& text, int f, int32_t r) {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("Poke")) Poke(*area, text, f, r);
}

}  // namespace engine
