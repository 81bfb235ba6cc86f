// Field definitions: what the record source says its columns are. Data fields
// are bound to them by name when the dataset opens.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/db/field.h"

namespace db {

class TFieldDef {
 public:
  TFieldDef(TDataSet* owner, std::string name, TFieldType type, int size, bool required, int fieldNo);

  const std::string& Name() const { return name_; }
  TFieldType DataType() const { return data_type_; }
  void SetDataType(TFieldType type) { data_type_ = type; }
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  bool Required() const { return required_; }
  void SetRequired(bool value) { required_ = value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  int FieldNo() const { return field_no_; }
  void SetFieldNo(int value) { field_no_ = value; }

  // The owner dataset's class for this type (GetFieldClass).
  TFieldClass FieldClass() const;
  // Creates a field of that class with this name, size, required and read-only
  // setting and adds it to the dataset ("Field '%s' is of an unknown type" when
  // the dataset has no class for the type).
  TField& CreateField(TDataSet& dataset) const;

 private:
  TDataSet* owner_;
  std::string name_;
  TFieldType data_type_;
  int size_;
  bool required_;
  bool read_only_ = false;
  int field_no_;
};

class TFieldDefs {
 public:
  explicit TFieldDefs(TDataSet* owner) : owner_(owner) {}

  // Adds a definition numbered Count + 1; "Duplicate field name '%s'" when a
  // definition of that name (any letter case) exists.
  TFieldDef& Add(std::string name, TFieldType type, int size = 0, bool required = false);
  int Count() const { return static_cast<int>(defs_.size()); }
  TFieldDef& operator[](int index) const;  // "Field index out of range"
  int IndexOf(std::string_view name) const;
  TFieldDef& Find(std::string_view name) const;  // "Field '%s' not found"
  void Clear();

  // Definitions are read from the record source again when out of date.
  bool Updated() const { return updated_; }
  void SetUpdated(bool value) { updated_ = value; }
  void Update();

 private:
  TDataSet* owner_;
  std::vector<std::unique_ptr<TFieldDef>> defs_;
  bool updated_ = false;
};

}  // namespace db
