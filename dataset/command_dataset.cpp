/*
 * Runs the engine's record commands on the table's work area and then brings the dataset back in
 * step with the engine. Appending, replacing, deleting, recalling and packing share FinishCommand,
 * which does nothing more when an engine error is pending. Those commands do not throw for such an
 * error themselves, so a caller must look at support::ErrorCode. Access to fields by name goes
 * through FieldNamed, and the setters enter the edit state before they store a value.
 */
#include "dataset/command_dataset.h"

#include <cstring>

#include "engine/navigation.h"
#include "engine/pack.h"
#include "engine/records.h"
#include "engine/updates.h"
#include "engine/work_areas.h"
#include "platform/db/field_classes.h"
#include "support/dates.h"
#include "support/errors.h"
#include "support/path_names.h"
#include "support/settings.h"
#include "support/text.h"

namespace dataset {

namespace {

constexpr size_t kFieldNameLength = 10;

// Text longer than the width is returned whole, not cut. The width must not be negative, because
// the cast would make it a huge count.
std::string PaddedLeft(std::string text, int width) {
  if (text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string PaddedRight(std::string text, int width) {
  if (text.size() < static_cast<size_t>(width)) text.append(static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

// A character field's text padded to its length, read straight into the
// result (the title list reads one per record).
std::string PaddedCharacters(const db::TField& field) {
  std::string text(static_cast<size_t>(field.DataSize()), '\0');
  if (!field.GetData(db::TRecordBuffer(reinterpret_cast<uint8_t*>(text.data()), text.size()))) text.clear();
  // Cuts at the first zero byte; c_str() supplies a terminator even when the data fills the
  // buffer. A field without data ends up as blanks over its whole length.
  text.resize(std::strlen(text.c_str()));
  return PaddedRight(std::move(text), field.Size());
}

}  // namespace

// ---- Properties

void TVxCDataSet::SetDbfFileName(const std::string& value) {
  // Taken before Close, after which Active() could no longer tell whether to reopen. While the
  // component is loading, the name is stored without closing or reopening anything.
  bool wasActive = Active();
  if (!Loading()) Close();
  dbf_file_name_ = support::TrimBlanks(value);
  if (dbf_file_name_.empty()) return;
  if (dbf_file_name_.back() != '.') dbf_file_name_ = support::DefaultExtension(dbf_file_name_, "DBF");
  if (!Loading()) SetActive(wasActive);
}

void TVxCDataSet::SetHideDeletedRecs(bool value) {
  if (value == hide_deleted_recs_) return;
  hide_deleted_recs_ = value;
  if (!Active() || Designing()) return;
  // The engine is first moved to the dataset's active record, so that the search for a visible
  // record starts there and not wherever buffering left the engine.
  UpdateCursorPos();
  engine::WorkArea& area = VxiArea("SetHideDeletedRecs");
  engine::SetIgnoreDel(area, value);
  engine::StepOffHidden(area);
  SyncToEngine();
}

bool TVxCDataSet::GetCanModify() { return !read_only_; }

// ---- Fields by name

db::TField& TVxCDataSet::FieldNamed(const std::string& name) const {
  // Cut to the length a table's field name can have: "PublisherName" is looked up as "PublisherN".
  return FieldByName(std::string_view(name).substr(0, kFieldNameLength));
}

std::string TVxCDataSet::GetFieldStr(const std::string& name) {
  db::TField& field = FieldNamed(name);
  switch (field.DataType()) {
    case db::ftInteger:
    // A value of 42 in a field of length 5 gives three blanks and "42".
    case db::ftFloat: return PaddedLeft(field.AsString(), field.Size());
    case db::ftBoolean: return field.AsBoolean() ? "T" : "F";
    case db::ftDate: {
      std::string text = field.Text();
      // A display date has 8 characters with a two-digit year or 10 with a four-digit one; any
      // other length, an empty text included, is replaced by the blank date.
      if (text.size() != 8 && text.size() != 10) text = support::EmptyDate(support::Settings().DateType);
      return text;
    }
    case db::ftMemo: return field.AsString();
    case db::ftString: return PaddedCharacters(field);
    default: return PaddedRight(field.AsString(), field.Size());
  }
}

int32_t TVxCDataSet::GetFieldInt(const std::string& name) { return FieldNamed(name).AsInteger(); }

void TVxCDataSet::EnterEditing() {
  if (!db::IsEditState(State())) Edit();
}

void TVxCDataSet::SetFieldStr(const std::string& name, const std::string& value) {
  // Looked up first, so an unknown name fails before the dataset enters the edit state.
  db::TField& field = FieldNamed(name);
  EnterEditing();
  field.SetAsString(value);
}

void TVxCDataSet::SetFieldInt(const std::string& name, int32_t value) {
  db::TField& field = FieldNamed(name);
  EnterEditing();
  field.SetAsInteger(value);
}

// ---- Engine commands

// After an engine command: a refused command leaves the dataset as it was
// with the engine's error pending; otherwise the dataset follows the engine.
void TVxCDataSet::FinishCommand(engine::WorkArea& area, bool stepOffHidden) {
  if (support::ErrorCode() != 0) return;
  // Must come before SyncToEngine, so that the dataset loads the record the engine finally rests
  // on.
  if (stepOffHidden) engine::StepOffHidden(area);
  VxiAfterCommand();
  SyncToEngine();
}

void TVxCDataSet::ClearRecord() {
  engine::WorkArea& area = VxiArea("ClearRecord");
  // Comes before the engine's clearing, because entering the edit state reads the record again and
  // would bring the old values back.
  EnsureEditing();
  engine::ClearRecord(area);
  LoadRecordBuffer(ActiveBuffer());
  if (!ControlsDisabled()) DataEvent(db::deRecordChange);
  SetModified(true);
}

void TVxCDataSet::AppendRec() {
  engine::WorkArea& area = VxiArea("AppendRec");
  engine::Append(area);
  FinishCommand(area, true);
}

void TVxCDataSet::ReplaceRec() {
  // There is no UpdateCursor here: the engine's current record is overwritten as it stands, so the
  // caller must have made the right one current, for example with Go.
  engine::WorkArea& area = VxiArea("ReplaceRec");
  engine::Replace(area);
  FinishCommand(area, true);
}

void TVxCDataSet::DeleteRec() {
  engine::WorkArea& area = VxiArea("DeleteRec");
  // Puts the engine on the dataset's active record first; otherwise the mark could land on another
  // record that buffering had reached.
  UpdateCursor();
  engine::DeleteRec(area);
  FinishCommand(area, true);
}

void TVxCDataSet::RecallRec() {
  engine::WorkArea& area = VxiArea("RecallRec");
  UpdateCursor();
  engine::RecallRec(area);
  FinishCommand(area, false);
}

bool TVxCDataSet::Pack() {
  engine::WorkArea& area = VxiArea("Pack");
  bool packed = engine::Pack(area);
  FinishCommand(area, false);
  return packed;
}

void TVxCDataSet::Go(int32_t recNo) {
  engine::WorkArea& area = VxiArea("Go");
  // Unlike FinishCommand, this does not test for a pending error: the dataset follows the engine
  // to wherever GO left it.
  engine::GO(area, recNo);
  SyncToEngine();
}

int32_t TVxCDataSet::RecCount() { return GetRecordCount(); }

void TVxCDataSet::SyncAfterFind() {
  engine::WorkArea& area = VxiArea("SyncAfterFind");
  if (engine::dEOF(area)) {
    Last();
  } else {
    SyncToEngine();
  }
}

void TVxCDataSet::UpdateCursor() { UpdateCursorPos(); }

// ---- Slots

void TVxCDataSet::DoAfterCancel() {
  VxiSyncRecord();
  TVxDataSet::DoAfterCancel();
}

void TVxCDataSet::DoAfterScroll() {
  VxiSyncRecord();
  TVxDataSet::DoAfterScroll();
}

// The buffer copy and the record-change callback are both off in this
// system, so nothing is kept in step after a scroll or cancel.
void TVxCDataSet::VxiSyncRecord() {}

}  // namespace dataset
