// Field values of the record-buffer dataset: data fields through the cursor
// slots, calculated fields in the calc part of the buffer.
#include "dataset/prim_dataset.h"

#include "platform/db/errors.h"

namespace dataset {

namespace {

bool WritableState(db::TDataSetState state) {
  switch (state) {
    case db::dsEdit:
    case db::dsInsert:
    case db::dsSetKey:
    case db::dsCalcFields:
    case db::dsFilter:
    case db::dsNewValue:
    case db::dsInternalCalc: return true;
    default: return false;
  }
}

// The filter state is absent, so calculated fields read as having no value while a filter or
// search examines a record.
bool CalcReadableState(db::TDataSetState state) {
  switch (state) {
    case db::dsBrowse:
    case db::dsEdit:
    case db::dsInsert:
    case db::dsCalcFields:
    case db::dsBlockRead: return true;
    default: return false;
  }
}

}  // namespace

// An empty result means there is no record to read from; GetFieldData then reports no value.
db::TRecordBuffer TVxPrimDataset::BufferOfState() {
  switch (State()) {
    case db::dsBrowse: return VxiIsEmpty() ? db::TRecordBuffer() : ActiveBuffer();
    case db::dsEdit:
    case db::dsInsert:
    case db::dsBlockRead: return ActiveBuffer();
    case db::dsCalcFields: return CalcBuffer();
    // Searches read the candidate record in the filter state.
    case db::dsFilter: return FilterBuffer();
    default: return {};
  }
}

// Field numbers from 1 up are data fields and go through the cursor slot; lower ones are read
// straight from the calculated part of the buffer. The result tells whether there is a value, and
// an empty dest asks only that.
bool TVxPrimDataset::GetFieldData(const db::TField& field, db::TRecordBuffer dest) {
  if (field.FieldNo() >= 1) {
    db::TRecordBuffer buffer = BufferOfState();
    if (buffer.empty()) return false;
    bool isBlank = false;
    CheckResult(VxiGetFieldData(field, buffer, isBlank, dest));
    return !isBlank;
  }
  if (!CalcReadableState(State())) return false;
  db::TRecordBuffer buffer = BufferOfState();
  if (buffer.empty()) return false;
  // With a record size of 100 and a field offset of 8, the presence byte is at 108 and the value
  // starts at 109.
  size_t at = static_cast<size_t>(layout_.record_size) + static_cast<size_t>(field.Offset());
  bool present = db::ReadValue<uint8_t>(buffer, at) != 0;
  if (present && !dest.empty()) {
    db::CopyBytes(dest, db::SubBuffer(buffer, at + 1, static_cast<size_t>(field.DataSize())));
  }
  return present;
}

void TVxPrimDataset::SetFieldData(db::TField& field, db::TConstBuffer source) {
  db::TDataSetState state = State();
  if (!WritableState(state)) db::DatabaseError(db::msg::kNotEditing);
  db::TRecordBuffer buffer = BufferOfState();
  if (field.FieldNo() < 1) {
    size_t at = static_cast<size_t>(layout_.record_size) + static_cast<size_t>(field.Offset());
    // An empty source clears the field by its presence byte alone; the old value bytes stay but
    // are no longer read.
    db::WriteValue<uint8_t>(buffer, at, source.empty() ? 0 : 1);
    if (!source.empty()) {
      size_t size = static_cast<size_t>(field.DataSize());
      db::CopyBytes(db::SubBuffer(buffer, at + 1, size), db::SubBuffer(source, 0, size));
    }
  } else {
    // While calculated fields are being worked out, only those may be written, not the record's
    // own data.
    if (state == db::dsCalcFields) db::DatabaseError(db::msg::kNotEditing);
    // Search keys and filter values may be set on a read-only field, since they do not edit the
    // record.
    if (field.ReadOnly() && state != db::dsSetKey && state != db::dsFilter) {
      db::DatabaseErrorFmt(db::msg::kFieldReadOnly, {field.DisplayName()});
    }
    // Validation comes before the store, so a value it rejects by raising never reaches the
    // buffer.
    field.Validate(source);
    if (field.FieldKind() != db::fkInternalCalc) CheckResult(VxiSetFieldData(field, buffer, source));
  }
  // Writes made while calculating, filtering or setting new values send no field-change event;
  // edit, insert and set-key writes do.
  if (state != db::dsCalcFields && state != db::dsFilter && state != db::dsNewValue) {
    db::TDataEventInfo info;
    info.field = &field;
    DataEvent(db::deFieldChange, info);
  }
}

}  // namespace dataset
