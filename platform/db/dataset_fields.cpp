// The dataset's field objects: default fields, binding to definitions, field
// lists by name, calculated and lookup fields.
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field_classes.h"

namespace db {

namespace {

// Types must be equal, except that ftBlob and ftMemo may stand in for each other. BindFields uses
// this to check a field object against its definition.
bool CompatibleTypes(TFieldType fieldType, TFieldType defType) {
  if (fieldType == defType) return true;
  bool fieldBlob = fieldType == ftBlob || fieldType == ftMemo;
  bool defBlob = defType == ftBlob || defType == ftMemo;
  return fieldBlob && defBlob;
}

}  // namespace

TFieldClass TDataSet::GetFieldClass(TFieldType type) {
  switch (type) {
    case ftString: return &CreateFieldOf<TStringField>;
    case ftInteger: return &CreateFieldOf<TIntegerField>;
    case ftBoolean: return &CreateFieldOf<TBooleanField>;
    case ftFloat: return &CreateFieldOf<TFloatField>;
    case ftDate: return &CreateFieldOf<TDateField>;
    case ftTime: return &CreateFieldOf<TTimeField>;
    case ftDateTime: return &CreateFieldOf<TDateTimeField>;
    case ftBlob: return &CreateFieldOf<TBlobField>;
    case ftMemo: return &CreateFieldOf<TMemoField>;
    case ftUnknown: break;
  }
  return nullptr;
}

TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  CheckInactive();
  if (!field) throw ERangeError();
  // Unnamed fields skip the duplicate check, so several of them can be added.
  if (!field->FieldName().empty() && FindField(field->FieldName()) != nullptr) {
    DatabaseErrorFmt(msg::kDuplicateFieldName, {field->FieldName()});
  }
  field->dataset_ = this;
  return fields_.Add(std::move(field));
}

void TDataSet::RemoveField(TField& field) {
  CheckInactive();
  fields_.Remove(&field);
}

void TDataSet::CreateFields() {
  for (int i = 0; i < field_defs_.Count(); ++i) {
    const TFieldDef& def = field_defs_[i];
    if (def.DataType() == ftUnknown) continue;
    // The mark lets DestroyFields remove these fields later while keeping the ones that were added
    // through AddField alone.
    def.CreateField(*this).default_field_ = true;
  }
}

void TDataSet::DestroyFields() {
  // Runs backwards because removing a field shifts the ones after it down.
  for (int i = fields_.Count() - 1; i >= 0; --i) {
    if (fields_[i].default_field_) fields_.Remove(&fields_[i]);
  }
}

// Gives each field its number and its place in the record, or resets both when binding is false.
// Calculated and lookup fields get number -1 and a byte offset into the calculated area, while a
// blob field's offset is its index among the blobs.
void TDataSet::BindFields(bool binding) {
  calc_fields_size_ = 0;
  blob_field_count_ = 0;
  internal_calc_fields_ = false;
  for (int i = 0; i < fields_.Count(); ++i) {
    TField& field = fields_[i];
    if (!binding) {
      field.field_no_ = 0;
      field.offset_ = 0;
      continue;
    }
    if (field.FieldKind() == fkCalculated || field.FieldKind() == fkLookup) {
      field.field_no_ = -1;
      field.offset_ = calc_fields_size_;
      // Each field takes its data size plus one byte. Two fields of sizes 4 and 8 get offsets 0
      // and 5, and the total becomes 14.
      calc_fields_size_ += field.DataSize() + 1;
      continue;
    }
    const TFieldDef& def = field_defs_.Find(field.FieldName());
    if (!CompatibleTypes(field.DataType(), def.DataType())) {
      DatabaseErrorFmt(msg::kFieldTypeMismatch,
                       {field.DisplayName(), FieldTypeName(field.DataType()), FieldTypeName(def.DataType())});
    }
    field.field_no_ = def.FieldNo();
    if (field.FieldKind() == fkInternalCalc) internal_calc_fields_ = true;
    if (field.IsBlob()) {
      field.size_ = def.Size();
      field.offset_ = blob_field_count_++;
    }
  }
}

std::vector<TField*> TDataSet::GetFieldList(std::string_view names) const {
  std::vector<TField*> list;
  for (const std::string& name : SplitFieldNames(names)) list.push_back(&FieldByName(name));
  return list;
}

// One name yields the bare value; several yield an array Variant in the order of the names.
// SetFieldValues expects the same shapes.
Variant TDataSet::FieldValues(std::string_view names) const {
  std::vector<TField*> list = GetFieldList(names);
  if (list.size() == 1) return list[0]->Value();
  std::vector<Variant> values;
  values.reserve(list.size());
  for (TField* field : list) values.push_back(field->Value());
  return Variant(std::move(values));
}

void TDataSet::SetFieldValues(std::string_view names, const Variant& values) {
  std::vector<TField*> list = GetFieldList(names);
  if (list.size() == 1) {
    list[0]->SetValue(values);
    return;
  }
  // Checked before the first assignment, so a wrong count leaves every field as it was.
  if (values.Count() != list.size()) DatabaseError(msg::kKeyValueCount);
  for (size_t i = 0; i < list.size(); ++i) list[i]->SetValue(values[i]);
}

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  if (calc_fields_size_ == 0 && !internal_calc_fields_) return;
  TDataSetState saved = state_;
  // Assigned directly rather than through SetState, which would clear modified_ and notify the
  // links. The old state comes back even if a handler throws.
  state_ = dsCalcFields;
  TryFinally([&] { CalculateFields(buffer); }, [&] { state_ = saved; });
}

void TDataSet::CalculateFields(TRecordBuffer buffer) {
  calc_buffer_ = buffer;
  // In dsInternalCalc the calculated area is not cleared and lookup fields are not refreshed; only
  // the event runs.
  if (state_ != dsInternalCalc) {
    ClearCalcFields(calc_buffer_);
    for (int i = 0; i < fields_.Count(); ++i) {
      // Lookup fields are filled before OnCalcFields runs, so the handler can use their values.
      if (fields_[i].FieldKind() == fkLookup) CalcLookupValue(fields_[i]);
    }
  }
  DoOnCalcFields();
}

void TDataSet::CalcLookupValue(TField& field) {
  TDataSet* source = field.LookupDataSet;
  // With no open lookup dataset or no key fields, the field keeps the cleared value that
  // CalculateFields gave it.
  if (source == nullptr || !source->Active() || field.KeyFields.empty()) return;
  Variant keys = FieldValues(field.KeyFields);
  field.SetValue(source->Lookup(field.LookupKeyFields, keys, field.LookupResultField));
}

void TDataSet::UpdateCalcFields(TField& field) {
  if (state_ == dsSetKey) return;
  bool hasCalc = calc_fields_size_ > 0 || internal_calc_fields_;
  // A change to a data field recalculates the record. The state tests stop recursion: a handler
  // that assigns fields while calculating would otherwise start another calculation.
  if (field.FieldKind() == fkData && AutoCalcFields && hasCalc && state_ != dsCalcFields &&
      state_ != dsInternalCalc) {
    GetCalcFields(ActiveBuffer());
  }
  field.Change();
}

void TDataSet::SetFiltered(bool value) {
  if (filtered_ == value) return;
  filtered_ = value;
  if (Active()) {
    CheckBrowseMode();
    First();
  }
}

// Asks OnFilterRecord about one record, with the dataset in dsFilter and filter_buffer_ pointing
// at that record. Without a handler every record passes, and a handler that leaves accept alone
// also passes it. The filtered_ flag is not consulted here.
bool TDataSet::RecordPassesFilter(TRecordBuffer buffer) {
  if (!OnFilterRecord) return true;
  TDataSetState saved = SetTempState(dsFilter);
  filter_buffer_ = buffer;
  bool accept = true;
  TryFinally([&] { OnFilterRecord(*this, accept); }, [&] { RestoreState(saved); });
  return accept;
}

}  // namespace db
