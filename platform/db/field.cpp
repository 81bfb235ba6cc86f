/*
 * Implements the type-independent part of a field and the ordered list that owns the fields.
 * Values pass in native form through GetData and SetData to the dataset, except while OnValidate
 * runs, when reads are served from a pending copy. The typed accessors here only raise an access
 * error, and derived field classes override those they support. Text access prefers the assigned
 * events and otherwise falls back to the virtual GetText and SetText.
 */
#include "platform/db/field.h"

#include <array>

#include "platform/ansi_case.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace db {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts keep bytes above 127 from turning negative where char is signed.
    if (platform::AnsiUpperChar(static_cast<unsigned char>(a[i])) !=
        platform::AnsiUpperChar(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view TrimmedName(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace

std::string_view FieldTypeName(TFieldType type) {
  switch (type) {
    case ftUnknown: return "Unknown";
    case ftString: return "String";
    case ftInteger: return "Integer";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
  }
  return "Unknown";
}

std::vector<std::string> SplitFieldNames(std::string_view names) {
  std::vector<std::string> result;
  size_t start = 0;
  // The last name sets start to size + 1, which ends the loop. "a; ;b" gives "a" and "b".
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view name = TrimmedName(names.substr(start, end - start));
    if (!name.empty()) result.emplace_back(name);
    start = end + 1;
  }
  return result;
}

// ---- TField

TField::TField(TFieldType type) : data_type_(type) {}

TField::~TField() = default;

void TField::CheckInactive() const {
  // A field without a dataset passes, so it can be set up freely before it is bound.
  if (dataset_ != nullptr && dataset_->Active()) DatabaseError(msg::kDataSetOpen);
}

void TField::SetFieldName(std::string name) {
  CheckInactive();
  if (dataset_ != nullptr) {
    TField* other = dataset_->FindField(name);
    // Finding the field itself is no clash, so it may be given its own name again.
    if (other != nullptr && other != this) DatabaseErrorFmt(msg::kDuplicateFieldName, {name});
  }
  field_name_ = std::move(name);
}

void TField::SetFieldKind(TFieldKind kind) {
  CheckInactive();
  kind_ = kind;
}

void TField::SetSize(int size) {
  CheckInactive();
  CheckTypeSize(size);
  size_ = size;
}

// The base accepts only size 0; a type with a variable size has to override this, since SetSize
// relies on it.
void TField::CheckTypeSize(int size) {
  if (size != 0) DatabaseError(msg::kInvalidFieldSize);
}

int TField::Index() const { return dataset_ == nullptr ? -1 : dataset_->Fields().IndexOf(this); }

void TField::AccessError(std::string_view typeName) const {
  DatabaseErrorFmt(msg::kFieldAccessError, {DisplayName(), typeName});
}

bool TField::GetData(TRecordBuffer dest) const {
  // During OnValidate the handler sees the value about to be stored, not the one in the record.
  // With an empty dest only the null answer matters, so nothing is copied.
  if (validating_) {
    if (validate_null_) return false;
    if (!dest.empty()) CopyBytes(dest, validate_value_);
    return true;
  }
  if (dataset_ == nullptr) DatabaseErrorFmt(msg::kDataSetMissing, {DisplayName()});
  return dataset_->GetFieldData(*this, dest);
}

void TField::SetData(TConstBuffer source) {
  if (dataset_ == nullptr) DatabaseErrorFmt(msg::kDataSetMissing, {DisplayName()});
  dataset_->SetFieldData(*this, source);
}

bool TField::ReadNative(std::vector<uint8_t>& buffer) const {
  // Zero-filling first means the buffer holds no stale bytes when the value is null.
  buffer.assign(static_cast<size_t>(DataSize()), 0);
  return GetData(buffer);
}

bool TField::IsNull() const {
  int size = DataSize();
  // Fields with no fixed native size, such as blobs, can only be asked with an empty destination.
  if (size <= 0) return !GetData({});
  // A real destination: some record sources decide "blank" only while copying.
  std::array<uint8_t, 64> small{};
  // Values up to 64 bytes use the stack, which spares a heap allocation on each null test; longer
  // ones, such as wide strings, go through ReadNative.
  if (size <= static_cast<int>(small.size())) return !GetData(TRecordBuffer(small.data(), static_cast<size_t>(size)));
  std::vector<uint8_t> buffer;
  return !ReadNative(buffer);
}

// An empty source means null throughout SetData and Validate.
void TField::Clear() { SetData({}); }

void TField::Validate(TConstBuffer value) {
  if (!OnValidate) return;
  validate_null_ = value.empty();
  // A copy is taken because GetData reads it back while the handler runs.
  validate_value_.assign(value.begin(), value.end());
  validating_ = true;
  // If OnValidate throws to refuse the value, the pending state is still dropped before the
  // exception reaches the caller; otherwise later reads would keep returning the refused value.
  // validate_null_ needs no reset, as it is read only while validating_ is set.
  TryFinally([&] { OnValidate(*this); },
             [&] {
               validating_ = false;
               validate_value_.clear();
             });
}

void TField::Change() {
  if (OnChange) OnChange(*this);
}

// AccessError never returns, so these bodies need no return value.
std::string TField::GetAsString() const { AccessError("String"); }
int32_t TField::GetAsInteger() const { AccessError("Integer"); }
double TField::GetAsFloat() const { AccessError("Float"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
Variant TField::GetAsVariant() const { AccessError("Variant"); }

void TField::SetAsString(const std::string&) { AccessError("String"); }
void TField::SetAsInteger(int32_t) { AccessError("Integer"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
void TField::SetValue(const Variant&) { AccessError("Variant"); }

// The base makes no difference between display and edit text; a type that formats its display
// overrides this.
std::string TField::GetText(bool) const { return GetAsString(); }
void TField::SetText(const std::string& text) { SetAsString(text); }

std::string TField::Text() const {
  if (OnGetText) {
    std::string text;
    // The event takes a non-const field, hence the cast. Text starts empty, so a handler that
    // leaves it alone yields "" and not the field's value.
    OnGetText(const_cast<TField&>(*this), text, false);
    return text;
  }
  return GetText(false);
}

std::string TField::DisplayText() const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  return GetText(true);
}

void TField::SetEditText(const std::string& text) {
  if (OnSetText) {
    // The handler replaces SetText completely, so nothing is stored unless it does so itself.
    OnSetText(*this, text);
  } else {
    SetText(text);
  }
}

// ---- TFields

TField& TFields::operator[](int index) const {
  if (index < 0 || index >= Count()) DatabaseError(msg::kFieldIndexError);
  return *fields_[static_cast<size_t>(index)];
}

TField* TFields::FindField(std::string_view name) const {
  for (const auto& field : fields_) {
    if (SameName(field->FieldName(), name)) return field.get();
  }
  return nullptr;
}

TField& TFields::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (field == nullptr) DatabaseErrorFmt(msg::kFieldNotFound, {name});
  return *field;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  for (const auto& field : fields_) {
    // Calculated and lookup fields share the number -1, so only positive numbers identify a single
    // field.
    if (field->FieldNo() == fieldNo) return field.get();
  }
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Compares by identity, not by name.
    if (fields_[i].get() == field) return static_cast<int>(i);
  }
  return -1;
}

TField& TFields::Add(std::unique_ptr<TField> field) {
  // Ownership moves to the list. Growth relocates only the pointers, so references to fields stay
  // valid; duplicate names are not checked here.
  fields_.push_back(std::move(field));
  return *fields_.back();
}

std::unique_ptr<TField> TFields::Remove(const TField* field) {
  int index = IndexOf(field);
  if (index < 0) return nullptr;
  // Moved out before the erase, so the field survives and passes to the caller; dropping the
  // result destroys it. Later fields move down one index.
  std::unique_ptr<TField> removed = std::move(fields_[static_cast<size_t>(index)]);
  fields_.erase(fields_.begin() + index);
  return removed;
}

}  // namespace db
