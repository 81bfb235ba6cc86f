/*
 * Gives outside code a handle on one table by remembering the number of its work area, with 0
 * meaning closed. Most operations follow one path: they silence error reports for their duration,
 * let Opened clear the error code and find the work area, and pass that area to the engine
 * function that does the work. The const getters skip this path and read the work area directly,
 * so apart from ReadsOnly they need an open table. Results that are false or 0 are explained by
 * the error code, which all handles share.
 */
#include "engine/table.h"

#include "engine/create.h"
#include "engine/fields.h"
#include "engine/internal/fields_convert.h"
#include "engine/internal/hooks.h"
#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/pack.h"
#include "engine/internal/records.h"
#include "engine/settings.h"
#include "engine/updates.h"
#include "engine/internal/work_areas.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/oem.h"

namespace engine {

namespace {

// The open a handle asks for: the name exactly as given, the options as
// they are.
OpenRequest RequestFor(const std::string& name, const TableOptions& options) {
  OpenRequest request;
  request.file = name;
  request.alias = options.alias;
  request.exclusive = options.exclusive;
  request.read_only = options.read_only;
  request.text = options.text;
  request.count_from_file_size = options.count_from_file_size;
  return request;
}

// Dereferences without a null test, so it is meant for handles known to be open.
const WorkArea& OpenArea(uint8_t n) { return *AreaInSlot(n); }

bool Succeeded() { return support::ErrorCode() == 0; }

// Whether the memo files' slot is filled; false after recording that they
// are not attached (a memo must never read as empty or be dropped unnoticed).
template <typename Slot>
bool MemoSlotAttached(Slot slot) {
  if (slot != nullptr) return true;
  support::SetError(support::kInternalError, "The memo files are not attached [Table]");
  return false;
}

}  // namespace

// The result of Close is dropped here; a caller that must know whether closing succeeded calls
// Close itself first.
Table::~Table() { Close(); }

bool Table::Create(const std::string& file_name, std::span<FieldEntry> fields) {
  support::AutoReportOff quiet;
  CreateDbf(file_name, fields);
  return Succeeded();
}

bool Table::Create(const std::string& file_name, std::span<FieldEntry> fields, uint8_t memo_version,
                   uint16_t block_size) {
  support::AutoReportOff quiet;
  CreateDbfWithMemoStyle(file_name, fields, memo_version, block_size);
  return Succeeded();
}

bool Table::MemoText(int n, std::string& text) {
  support::AutoReportOff quiet;
  // Emptied before anything can fail, so the caller never finds a former memo's text after an
  // error.
  text.clear();
  WorkArea* area = Opened();
  if (area == nullptr) return false;
  const int32_t block = FieldInteger(*area, n);
  // Must come before StoredMemoText, whose own call of Opened clears the error code and would hide
  // a failed field read.
  if (!Succeeded()) return false;
  if (!StoredMemoText(block, text)) return false;
  // StoredMemoText hands out the bytes as stored, so the conversion to ANSI happens here and only
  // for an OEM table.
  if (StoresOemText()) text = support::OemToAnsiStr(text);
  return true;
}

bool Table::StoredMemoText(int32_t block, std::string& text) {
  support::AutoReportOff quiet;
  text.clear();
  WorkArea* area = Opened();
  if (area == nullptr) return false;
  const MemoHooks& memo = Hooks().memo;
  // Block 0 means no memo and succeeds before the slot is tested, so it works even when no memo
  // files are attached.
  if (block == 0) return true;
  return MemoSlotAttached(memo.ReadMemoText) && memo.ReadMemoText(*area, block, text);
}

bool Table::SetMemo(int n, const std::string& text) {
  support::AutoReportOff quiet;
  const MemoHooks& memo = Hooks().memo;
  WorkArea* area = Opened();
  if (area == nullptr || !MemoSlotAttached(memo.AddMemo)) return false;
  // The memo is added first and the field is set only if that succeeded, so a failure here leaves
  // the field's old block number in place.
  const int32_t block = memo.AddMemo(*area, StoresOemText() ? support::AnsiToOemStr(text) : text);
  if (Succeeded()) SetFieldInteger(*area, n, block);  // 0: no memo
  return Succeeded();
}

bool Table::Replace() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  // The engine:: prefix is needed: inside the class the plain name finds this method, which hides
  // the engine's function of the same name. The same holds for the other prefixed calls below.
  return area != nullptr && engine::Replace(*area);
}

bool Table::Open(const std::string& name, const TableOptions& options) {
  support::AutoReportOff quiet;
  // A handle holds one table, so the former one goes first, before a free slot is looked for. If
  // the new open then fails, the handle stays closed.
  Close();
  // Drops any error from closing the former table, so that the code afterwards speaks of this
  // open.
  support::ClearErrorCode();
  const uint8_t slot = FreeSlot();
  if (slot == 0) return false;
  if (UseIn(slot, RequestFor(name, options)) == nullptr) return false;
  // Set only once UseIn has succeeded, so IsOpen does not report a table that could not be opened.
  area_ = slot;
  return true;
}

bool Table::Close() {
  // Closing a closed handle succeeds and leaves the error code untouched, which Opened would set.
  if (area_ == 0) return true;
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  // Cleared after Opened, which needs the number, and before CloseDbf, so the handle counts as
  // closed even if that fails and the destructor does not try again.
  area_ = 0;
  return area == nullptr || CloseDbf(*area);
}

WorkArea* Table::Opened() {
  // Each operation that starts here drops the previous error, so a caller reads ErrorCode before
  // the next call.
  support::ClearErrorCode();
  if (area_ == 0) {
    support::SetError(support::kNoDatabaseInUse, "No database in use [Table]");
    return nullptr;
  }
  return TableInSlot(area_, "Table");
}

uint8_t Table::VersionByte() const { return OpenArea(area_).version_byte(); }
HeaderForm Table::Form() const { return OpenArea(area_).form; }
int16_t Table::HeaderLength() const { return OpenArea(area_).header_length; }
uint16_t Table::RecordLength() const { return OpenArea(area_).record_length; }
bool Table::StoresOemText() const { return OpenArea(area_).oem; }
const std::vector<FieldEntry>& Table::Fields() const { return OpenArea(area_).fields; }
// Field 1 is element 0. A number outside the table makes at() throw std::out_of_range; 0 does too,
// as -1 becomes a huge unsigned index.
const FieldEntry& Table::FieldAt(int n) const { return Fields().at(static_cast<size_t>(n - 1)); }

int32_t Table::RecordCount() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  // A closed handle gives 0 just as an empty table does; the error code tells them apart.
  return area ? RecCount(*area) : 0;
}

bool Table::HasProductionIndex() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::HasProductionIndex(*area);
}

bool Table::ReadsOnly() const {
  // Tests for null itself and leaves the error code alone, so asking does not disturb an earlier
  // error.
  const WorkArea* area = AreaInSlot(area_);
  return area != nullptr && area->file.ReadsOnly();
}

bool Table::IndexRebuildPending() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::IndexRebuildPending(*area);
}

void Table::NoteIndexRebuilt() {
  support::AutoReportOff quiet;
  if (WorkArea* area = Opened()) engine::NoteIndexRebuilt(*area);
}

int Table::FieldNo(std::string_view name) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  // 0 stands for a closed handle as well as for an unknown name, again told apart by the error
  // code.
  return area ? engine::FieldNo(*area, name) : 0;
}

bool Table::GoTop() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::GoTop(*area);
}

bool Table::ScanRecords(const RecordBlockVisitor& visit) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::ScanRecords(*area, visit);
}

bool Table::Skip(int32_t n) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::Skip(*area, n);
}

bool Table::Go(int32_t r) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && GO(*area, r);
}

bool Table::AtEnd() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  // True without an open table, so a loop that runs until AtEnd comes to an end instead of
  // spinning.
  return area == nullptr || dEOF(*area);
}

int32_t Table::RecNo() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area ? engine::RecNo(*area) : 0;
}

bool Table::Deleted() const { return OpenArea(area_).record[0] == '*'; }

std::string Table::StoredText(int n) const {
  const WorkArea& area = OpenArea(area_);
  const FieldEntry& field = FieldAt(n);
  // Takes the bytes from the record buffer, not the field buffer, with their padding blanks:
  // offset 1 and length 10 give bytes 1 to 10.
  return area.record.substr(field.offset, field.length);
}

bool Table::StoredLogical(int n) const { return StoredToLogical(StoredText(n)[0]); }

bool Table::ClearRecord() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::ClearRecord(*area);
}

bool Table::SetText(int n, std::string_view text) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && SetFieldText(*area, n, text);
}

bool Table::SetNumber(int n, double value) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && SetFieldNumber(*area, n, value);
}

bool Table::SetLogical(int n, bool value) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && SetFieldLogical(*area, n, value);
}

bool Table::SetDeleted(bool deleted) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  // Sets the flag in the field buffer, whereas Deleted reads the mark in the record buffer;
  // FieldsToRecord is what carries one over to the other.
  return area != nullptr && SetFieldBufferDeleted(*area, deleted);
}

bool Table::Append() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::Append(*area);
}

bool Table::Delete() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && DeleteRec(*area);
}

bool Table::Recall() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && RecallRec(*area);
}

bool Table::Pack() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::Pack(*area);
}

bool Table::Locate(const std::string& field, const SearchValue& value, bool case_insensitive, bool exact) {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::Locate(*area, field, {value}, case_insensitive, exact, true);
}

bool Table::AppendLock() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && ALock(*area);
}

bool Table::LockRecord() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && RLock(*area);
}

bool Table::Unlock() {
  support::AutoReportOff quiet;
  WorkArea* area = Opened();
  return area != nullptr && engine::Unlock(*area);
}

// The code belongs to the engine's shared error state, not to a handle, so an operation on another
// handle replaces it too.
uint16_t Table::ErrorCode() { return support::ErrorCode(); }

std::string Table::TakeErrorMessage() { return support::LastErrorText(); }

}  // namespace engine
