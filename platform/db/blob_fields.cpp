/*
 * Moves a blob field's content in and out through streams that its dataset creates. Each read or
 * write opens a stream of its own and releases it on return, so no content is kept here. Memo
 * fields share all of this and differ in their type code and placeholder text.
 */
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field_classes.h"

namespace db {

TBlobField::TBlobField() : TField(ftBlob) {}
TBlobField::TBlobField(TFieldType type) : TField(type) {}
TMemoField::TMemoField() : TBlobField(ftMemo) {}

void TBlobField::CheckTypeSize(int size) {
  if (size < 0) DatabaseError(msg::kInvalidFieldSize);
}

// The callers use the result unchecked, so a missing dataset or stream has to end in an error
// here.
std::unique_ptr<TStream> TBlobField::OpenStream(TBlobStreamMode mode) const {
  if (DataSet() == nullptr) DatabaseErrorFmt(msg::kDataSetMissing, {DisplayName()});
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(const_cast<TBlobField&>(*this), mode);
  if (!stream) DatabaseErrorFmt(msg::kNoBlobStream, {DisplayName()});
  return stream;
}

std::string TBlobField::GetAsString() const {
  std::unique_ptr<TStream> stream = OpenStream(bmRead);
  stream->SetPosition(0);
  return stream->ReadRest();
}

Variant TBlobField::GetAsVariant() const {
  if (IsNull()) return {};
  return GetAsString();
}

std::string TBlobField::GetText(bool displayText) const {
  if (!displayText) return GetAsString();
  bool empty = IsNull();
  // Lower case marks a null field, upper case one with content.
  if (DataType() == ftMemo) return empty ? "(memo)" : "(MEMO)";
  return empty ? "(blob)" : "(BLOB)";
}

void TBlobField::SetAsString(const std::string& value) {
  std::unique_ptr<TStream> stream = OpenStream(bmWrite);
  stream->WriteString(value);
}

// Clearing relies on a write stream being opened and released with nothing written to it.
void TBlobField::Clear() { OpenStream(bmWrite).reset(); }

void TBlobField::SetValue(const Variant& value) {
  if (value.IsNull()) {
    Clear();
  } else {
    SetAsString(value.AsString());
  }
}

int64_t TBlobField::BlobSize() const { return OpenStream(bmRead)->Size(); }

void TBlobField::LoadFromStream(TStream& source) {
  std::unique_ptr<TStream> stream = OpenStream(bmWrite);
  stream->CopyFrom(source, 0);
}

void TBlobField::SaveToStream(TStream& dest) const {
  std::unique_ptr<TStream> stream = OpenStream(bmRead);
  stream->SetPosition(0);
  int64_t size = stream->Size();
  // LoadFromStream passes a count of 0 to take in its source, so an empty blob must not reach
  // CopyFrom with one.
  if (size > 0) dest.CopyFrom(*stream, size);
}

}  // namespace db
