// Bookmarks, Locate, Lookup and the Find family.
#include "platform/ansi_case.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace db {

namespace {

// With loPartialKey the key need only be a prefix: "Smi" matches "Smith", and an empty key matches
// any text. Case folding is applied to both sides first, so the two options combine.
bool TextMatches(std::string value, std::string key, TLocateOptions options) {
  if (options & loCaseInsensitive) {
    value = platform::AnsiUpper(std::move(value));
    key = platform::AnsiUpper(std::move(key));
  }
  if (options & loPartialKey) return value.compare(0, key.size(), key) == 0;
  return value == key;
}

bool FieldMatches(const TField& field, const Variant& key, TLocateOptions options) {
  bool isNull = field.IsNull();
  // A null key matches only a null field, and a null field matches no other key, not even an empty
  // string.
  if (key.IsNull()) return isNull;
  if (isNull) return false;
  switch (field.DataType()) {
    case ftString:
    case ftMemo:
    case ftBlob: return TextMatches(field.AsString(), key.AsString(), options);
    case ftInteger: return field.AsInteger() == key.AsInteger();
    case ftFloat: return field.AsFloat() == key.AsFloat();
    case ftBoolean: return field.AsBoolean() == key.AsBoolean();
    case ftDate:
    case ftTime:
    case ftDateTime: return field.AsDateTime() == key.AsDateTime();
    case ftUnknown: break;
  }
  return false;
}

}  // namespace

bool TDataSet::BookmarkAvailable() {
  return (state_ == dsBrowse || state_ == dsEdit || state_ == dsInsert) && !IsEmpty() &&
         GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
}

// Returns an empty bookmark when there is no current record. GotoBookmark ignores an empty one, so
// a caller can save and restore without checking.
TBookmark TDataSet::GetBookmark() {
  if (!BookmarkAvailable()) return {};
  TBookmark bookmark(static_cast<size_t>(bookmark_size_));
  GetBookmarkData(ActiveBuffer(), bookmark);
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(bookmark);
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

int TDataSet::CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2) {
  if (bookmark1.empty()) return bookmark2.empty() ? 0 : 1;
  if (bookmark2.empty()) return -1;
  return 0;
}

// All key fields must match. The caller has to ensure there is a key value for each field, as
// LocateRecord does.
bool TDataSet::RecordMatches(const std::vector<TField*>& fields, const Variant& keyValues, TLocateOptions options) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!FieldMatches(*fields[i], keyValues[i], options)) return false;
  }
  return true;
}

// Scans from the first record and stops on the first match, leaving that record in TempBuffer. It
// doesn't resync the record buffers; Locate does that itself, and Lookup reads the temporary
// buffer instead.
bool TDataSet::LocateRecord(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> fields = GetFieldList(keyFields);
  if (fields.empty() || keyValues.Count() != fields.size()) DatabaseError(msg::kKeyValueCount);
  CursorPosChanged();
  TRecordBuffer buffer = TempBuffer();
  TDataSetState saved = SetTempState(dsFilter);
  bool found = false;
  TryFinally(
      [&] {
        InternalFirst();
        while (GetRecord(buffer, gmNext, true) == grOK) {
          // Points at the record just fetched before RecordMatches reads the fields in dsFilter
          // state.
          filter_buffer_ = buffer;
          if (RecordMatches(fields, keyValues, options)) {
            found = true;
            break;
          }
        }
      },
      [&] { RestoreState(saved); });
  return found;
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  DoBeforeScroll();
  bool found = LocateRecord(keyFields, keyValues, options);
  // On a miss there is no resync and no AfterScroll, although BeforeScroll has already fired.
  if (found) {
    Resync(rmExact | rmCenter);
    DoAfterScroll();
  }
  return found;
}

// Reads values from a matching record without firing scroll events. The match is exact, since no
// options are passed, and a miss gives a null Variant.
Variant TDataSet::Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields) {
  Variant result;
  if (!LocateRecord(keyFields, keyValues, 0)) return result;
  TDataSetState saved = SetTempState(dsCalcFields);
  TryFinally(
      [&] {
        // The located record has only been fetched, so its calculated and lookup fields must be
        // filled in before resultFields can name them.
        CalculateFields(TempBuffer());
        result = FieldValues(resultFields);
      },
      [&] { RestoreState(saved); });
  return result;
}

// Steps through records until one passes OnFilterRecord, which applies even when filtering is
// switched off. With restart the scan begins at the first or last record; otherwise it goes on
// from the current one.
bool TDataSet::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  // Moves the cursor to the active record, so that a search without restart continues from there.
  UpdateCursorPos();
  CursorPosChanged();
  if (restart) {
    if (goForward) {
      InternalFirst();
    } else {
      InternalLast();
    }
  }
  TRecordBuffer buffer = TempBuffer();
  bool found = false;
  while (GetRecord(buffer, goForward ? gmNext : gmPrior, true) == grOK) {
    if (RecordPassesFilter(buffer)) {
      found = true;
      break;
    }
  }
  if (found) {
    Resync(rmExact | rmCenter);
    SetFound(true);
    DoAfterScroll();
  }
  return found;
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField&, TBlobStreamMode) { return nullptr; }

}  // namespace db
