// The small enumerations and aliases of the record-buffer dataset protocol:
// states, read modes and results, bookmark flags, field types and kinds, data
// events and the option sets of Resync and Locate.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace db {

class TDataSet;
class TField;
class EDatabaseError;

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};

// The states in which the active record is being edited: edit, insert and
// set-key.
inline bool IsEditState(TDataSetState state) { return state == dsEdit || state == dsInsert || state == dsSetKey; }

// Which record GetRecord reads, relative to the cursor.
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };

// What a record buffer holds: a record (current), the position before the first
// or after the last record, or a record being inserted.
enum TBookmarkFlag : uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };

enum TFieldType {
  ftUnknown,
  ftString,
  ftInteger,
  ftBoolean,
  ftFloat,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
  ftMemo
};
std::string_view FieldTypeName(TFieldType type);

// Data fields live in the record; calculated and lookup fields in the calc part
// of a buffer; internal calculated fields are stored like data fields.
enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

// Notifications sent to attached controls.
enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  deFieldListChange
};

struct TDataEventInfo {
  TField* field = nullptr;  // deFieldChange: the field that changed
  int distance = 0;         // deDataSetScroll: how far the buffer window moved
};

// Option sets (bit masks).
enum TResyncFlag : unsigned { rmExact = 1, rmCenter = 2 };
using TResyncMode = unsigned;
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// What an error event asks CheckOperation to do with the failed operation.
enum TDataAction { daFail, daAbort, daRetry };

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// A bookmark: the bookmark data of a record; empty means "no bookmark".
using TBookmark = std::vector<uint8_t>;

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TDataSetErrorEvent = std::function<void(TDataSet&, EDatabaseError&, TDataAction&)>;
using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

}  // namespace db
