// The field object: one column of a dataset, bound to a field definition (data
// fields) or computed for each record (calculated and lookup fields). A field
// reads and writes its value in its native form through the dataset's
// GetFieldData/SetFieldData and offers it converted (AsString, AsInteger,
// AsFloat, AsBoolean, AsDateTime, Value, Text).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/buffer_access.h"
#include "platform/db/datetime.h"
#include "platform/db/db_types.h"
#include "platform/db/variant.h"

namespace db {

using TFieldNotifyEvent = std::function<void(TField&)>;
using TFieldGetTextEvent = std::function<void(TField&, std::string& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField&, const std::string& text)>;

// The class of a field, as a factory; GetFieldClass answers one per field type.
using TFieldClass = std::unique_ptr<TField> (*)();
template <class T>
std::unique_ptr<TField> CreateFieldOf() {
  return std::make_unique<T>();
}

class TField {
 public:
  virtual ~TField();
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet* DataSet() const { return dataset_; }
  TFieldType DataType() const { return data_type_; }

  // Name, kind and size can change only while the dataset is closed.
  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(std::string name);
  TFieldKind FieldKind() const { return kind_; }
  void SetFieldKind(TFieldKind kind);
  int Size() const { return size_; }
  void SetSize(int size);  // checked by CheckTypeSize

  // Number of the field definition (1-based) for data fields, -1 for calculated
  // and lookup fields, 0 while unbound.
  int FieldNo() const { return field_no_; }
  // Calculated and lookup fields: offset of the presence byte in the calc part
  // of a record buffer. Blob data fields: the field's index among blob fields.
  int Offset() const { return offset_; }
  int Index() const;  // position in the dataset's Fields, -1 without a dataset
  // Bytes of the native value: string Size + 1 (zero-terminated), integer 4,
  // float 8, boolean 2, date 4 (time-stamp day), time 4 (milliseconds),
  // date-time 8 (milliseconds as a double), blob 0.
  virtual int DataSize() const { return 0; }
  virtual bool IsBlob() const { return false; }
  bool Calculated() const { return kind_ == fkCalculated; }
  bool IsLookup() const { return kind_ == fkLookup; }

  const std::string& DisplayLabel() const { return display_label_; }
  void SetDisplayLabel(std::string label) { display_label_ = std::move(label); }
  // The label when set, else the field name.
  const std::string& DisplayName() const { return display_label_.empty() ? field_name_ : display_label_; }
  int DisplayWidth() const { return display_width_ > 0 ? display_width_ : DefaultWidth(); }
  void SetDisplayWidth(int width) { display_width_ = width; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  bool Required() const { return required_; }
  void SetRequired(bool value) { required_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }

  // Values. Reading a null field gives "", 0, false or 0.0; a conversion the
  // field type has no meaning for raises "Cannot access field '%s' as type %s".
  bool IsNull() const;
  virtual void Clear();
  std::string AsString() const { return GetAsString(); }
  int32_t AsInteger() const { return GetAsInteger(); }
  double AsFloat() const { return GetAsFloat(); }
  bool AsBoolean() const { return GetAsBoolean(); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  Variant Value() const { return GetAsVariant(); }
  virtual void SetAsString(const std::string& value);
  virtual void SetAsInteger(int32_t value);
  virtual void SetAsFloat(double value);
  virtual void SetAsBoolean(bool value);
  virtual void SetAsDateTime(TDateTime value);
  virtual void SetValue(const Variant& value);  // Null clears the field

  // Edit text and display text (OnGetText when assigned); setting the edit
  // text goes through OnSetText when assigned, else SetText.
  std::string Text() const;
  std::string DisplayText() const;
  void SetEditText(const std::string& text);

  // Native value. dest must hold DataSize bytes; an empty dest only asks
  // whether there is a value. An empty source clears the field.
  bool GetData(TRecordBuffer dest) const;
  void SetData(TConstBuffer source);
  // Runs OnValidate with the value about to be stored; while it runs the field
  // reads as that value. Datasets call it from SetFieldData.
  void Validate(TConstBuffer value);

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // Lookup fields: the value of LookupResultField in the record of
  // LookupDataSet whose LookupKeyFields match this dataset's KeyFields. The
  // lookup dataset must outlive this field; while it is closed the field is
  // blank.
  TDataSet* LookupDataSet = nullptr;
  std::string KeyFields;
  std::string LookupKeyFields;
  std::string LookupResultField;

 protected:
  explicit TField(TFieldType type);

  virtual std::string GetAsString() const;
  virtual int32_t GetAsInteger() const;
  virtual double GetAsFloat() const;
  virtual bool GetAsBoolean() const;
  virtual TDateTime GetAsDateTime() const;
  virtual Variant GetAsVariant() const;
  virtual std::string GetText(bool displayText) const;
  virtual void SetText(const std::string& text);
  // Refuses a size the field type cannot have: "Invalid field size".
  virtual void CheckTypeSize(int size);
  virtual int DefaultWidth() const { return 10; }

  [[noreturn]] void AccessError(std::string_view typeName) const;
  void CheckInactive() const;
  // Reads the native value into a buffer of DataSize bytes; false when null.
  bool ReadNative(std::vector<uint8_t>& buffer) const;

 private:
  friend class TDataSet;
  friend class TFields;

  void Change();

  TDataSet* dataset_ = nullptr;
  TFieldType data_type_;
  TFieldKind kind_ = fkData;
  std::string field_name_;
  std::string display_label_;
  int size_ = 0;
  int field_no_ = 0;
  int offset_ = 0;
  int display_width_ = 0;
  bool read_only_ = false;
  bool required_ = false;
  bool visible_ = true;
  bool default_field_ = false;  // made by the dataset from its field definitions
  bool validating_ = false;
  bool validate_null_ = false;
  std::vector<uint8_t> validate_value_;
};

// The dataset's fields in their order.
class TFields {
 public:
  int Count() const { return static_cast<int>(fields_.size()); }
  TField& operator[](int index) const;  // "Field index out of range"
  // Names compare without regard to letter case (ANSI code page).
  TField* FindField(std::string_view name) const;
  TField& FieldByName(std::string_view name) const;  // "Field '%s' not found"
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* field) const;

 private:
  friend class TDataSet;
  TField& Add(std::unique_ptr<TField> field);
  std::unique_ptr<TField> Remove(const TField* field);
  void Clear() { fields_.clear(); }

  std::vector<std::unique_ptr<TField>> fields_;
};

// Splits "a;b;c" into names (blanks around each name removed, empty ones skipped).
std::vector<std::string> SplitFieldNames(std::string_view names);

}  // namespace db
