/*
 * Keeps the list of column definitions a dataset works from and turns a definition into a live
 * field. Update asks the owner dataset to fill the list through InitFieldDefs; names are matched
 * in upper case throughout, and CreateField gets the field class from the dataset it is given.
 */
#include "platform/db/field_defs.h"

#include "platform/ansi_case.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace db {

TFieldDef::TFieldDef(TDataSet* owner, std::string name, TFieldType type, int size, bool required, int fieldNo)
    : owner_(owner), name_(std::move(name)), data_type_(type), size_(size), required_(required), field_no_(fieldNo) {}

TFieldClass TFieldDef::FieldClass() const { return owner_ == nullptr ? nullptr : owner_->GetFieldClass(data_type_); }

TField& TFieldDef::CreateField(TDataSet& dataset) const {
  TFieldClass fieldClass = dataset.GetFieldClass(data_type_);
  if (fieldClass == nullptr) DatabaseErrorFmt(msg::kUnknownFieldType, {name_});
  std::unique_ptr<TField> field = fieldClass();
  field->SetSize(size_);
  field->SetFieldName(name_);
  field->SetRequired(required_);
  // Only a true setting is passed on, so a field class that starts out read-only stays so.
  if (read_only_) field->SetReadOnly(true);
  return dataset.AddField(std::move(field));
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
  if (IndexOf(name) >= 0) DatabaseErrorFmt(msg::kDuplicateFieldName, {name});
  // Each definition has its own heap object, so references returned earlier survive growth of the
  // vector. Numbers start at 1, while operator[] counts from 0.
  defs_.push_back(std::make_unique<TFieldDef>(owner_, std::move(name), type, size, required, Count() + 1));
  return *defs_.back();
}

TFieldDef& TFieldDefs::operator[](int index) const {
  if (index < 0 || index >= Count()) DatabaseError(msg::kFieldIndexError);
  return *defs_[static_cast<size_t>(index)];
}

int TFieldDefs::IndexOf(std::string_view name) const {
  std::string upper = platform::AnsiUpper(std::string(name));
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (platform::AnsiUpper(defs_[i]->Name()) == upper) return static_cast<int>(i);
  }
  return -1;
}

TFieldDef& TFieldDefs::Find(std::string_view name) const {
  int index = IndexOf(name);
  if (index < 0) DatabaseErrorFmt(msg::kFieldNotFound, {name});
  return *defs_[static_cast<size_t>(index)];
}

void TFieldDefs::Clear() { defs_.clear(); }

void TFieldDefs::Update() {
  if (updated_ || owner_ == nullptr) return;
  owner_->InitFieldDefs();
  // Set last, so an exception from InitFieldDefs leaves the list marked out of date.
  updated_ = true;
}

}  // namespace db
