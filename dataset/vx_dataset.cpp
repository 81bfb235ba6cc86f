// The engine-bound dataset: construction, opening and closing its table, the
// field list and field definitions, and the selection of its work area.
#include "dataset/vx_dataset.h"

#include "dataset/vx_fields.h"
#include "engine/fields.h"
#include "engine/navigation.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "platform/db/errors.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/oem.h"

namespace dataset {

namespace {

bool HasDecimals(const TDTField& field) { return field.Dec != 0; }

// Bytes a field takes in the record part of a buffer.
uint16_t RecordSlotSize(const TDTField& field) {
  // These widths set the record offsets of all following fields. LoadField and StoreField move
  // values of the same widths, so a change here has to be made there too.
  switch (field.FieldType) {
    case 'C': return static_cast<uint16_t>(field.Len + 1);
    case 'D': return 8;
    case 'N':
    case 'F': return HasDecimals(field) ? 8 : 4;
    case 'L': return 2;
    default: return 4;  // M: the memo block number
  }
}

// The split by decimals must agree with RecordSlotSize: a float field reads 8 bytes from its slot,
// an integer field 4.
db::TFieldType PlatformTypeOf(const TDTField& field) {
  switch (field.FieldType) {
    case 'C': return db::ftString;
    case 'D': return db::ftDate;
    case 'N':
    case 'F': return HasDecimals(field) ? db::ftFloat : db::ftInteger;
    case 'L': return db::ftBoolean;
    default: return db::ftMemo;
  }
}

int DefinitionSize(const TDTField& field) {
  switch (field.FieldType) {
    case 'C':
    case 'N':
    case 'F': return field.Len;
    default: return 0;
  }
}

}  // namespace

TDbfFieldProps::TDbfFieldProps(engine::WorkArea& area) {
  // Number 0 stands for the start of the field buffer; the fields themselves count from 1. Each
  // ValueOffset is measured from this address, so a value 11 bytes further on gets offset 11.
  uint8_t* start = engine::FieldAddress(area, 0);
  if (start != nullptr) Buffer = {start, engine::FieldBufferBytes(area)};
  int count = engine::FieldCount(area);
  Fields.reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    TDTField field;
    field.Name = engine::Field(area, n);
    field.FieldType = engine::FieldType(area, n);
    field.Len = engine::FieldLen(area, n);
    field.Dec = engine::FieldDec(area, n);
    field.ValueOffset = static_cast<uint16_t>(engine::FieldAddress(area, n) - start);
    Fields.push_back(std::move(field));
  }
}

TVxDataSet::TVxDataSet() = default;

TVxDataSet::~TVxDataSet() {
  try {
    // An exception leaving a destructor would end the program, hence the catch. Descendants are
    // already destroyed at this point, so virtual calls made from here reach this class's
    // versions, not a descendant's VxiReset.
    Close();
  } catch (...) {
    InternalHandleException();
  }
}

db::TFieldClass TVxDataSet::GetFieldClass(db::TFieldType type) {
  switch (type) {
    case db::ftInteger: return &db::CreateFieldOf<TVxIntegerField>;
    case db::ftFloat: return &db::CreateFieldOf<TVxFloatField>;
    case db::ftDate: return &db::CreateFieldOf<TVxDateField>;
    default: return TVxPrimDataset::GetFieldClass(type);
  }
}

void TVxDataSet::FailNotOpen(const std::string& routine) {
  support::SetErrorAndRaise(support::kInvalidOperation,
                            support::OemToAnsiStr("Database is not open [" + Name() + "." + routine + "]"));
  // Reporting may be switched off: the operation must not go on without a
  // table.
  throw support::EVexalError(support::LastErrorText());
}

engine::WorkArea& TVxDataSet::VxiArea(const std::string& routine) {
  if (work_area_ == 0) FailNotOpen(routine);
  engine::WorkArea* area = engine::TableInSlot(work_area_, routine);
  // A table closed behind the dataset's back: error 215 is recorded (and
  // reported); the operation cannot go on.
  if (area == nullptr) throw support::EVexalError(support::LastErrorText());
  return *area;
}

bool TVxDataSet::VxiKeepsTableOpen() { return true; }

// ---- Open and close

int32_t TVxDataSet::VxiOpen() {
  if (dbf_file_name_.empty()) return kNoFileName;
  if (RunOpenSequence()) return kCursorOk;
  uint16_t code = support::ErrorCode();
  // Covers a failure that recorded no error code, such as finding no free work area.
  return code != 0 ? code : kOpenFailed;
}

bool TVxDataSet::RunOpenSequence() {
  field_props_.reset();
  slots_.clear();
  record_size_ = 0;
  // VxiOpen reads the error code after a failure, so a code left by an earlier operation must not
  // survive into this attempt.
  support::ClearErrorCode();
  // A dataset that still holds a work area opens into the same one again. FreeSlot answers 0 when
  // none is left.
  const uint8_t slot = work_area_ != 0 ? work_area_ : engine::FreeSlot();
  if (slot == 0) return false;
  if (!VxiOpenTable(slot, dbf_file_name_)) return false;
  // Set only once the table is open. After a failed first open it stays 0, and VxiArea goes on
  // refusing engine calls.
  work_area_ = slot;
  engine::WorkArea& area = *engine::AreaInSlot(slot);
  engine::SetIgnoreDel(area, hide_deleted_recs_);
  ReadFieldList(area);
  return true;
}

void TVxDataSet::ReadFieldList(engine::WorkArea& area) {
  field_props_ = std::make_unique<TDbfFieldProps>(area);
  // Byte 0 is the deleted flag, so fields start at 1. For C of length 10, N without decimals and
  // D, the offsets are 1, 12 and 16, and the record size is 24.
  uint16_t offset = 1;
  for (const TDTField& field : field_props_->Fields) {
    // InternalInitFieldDefs skips the same unnamed fields. Both must keep doing so, because field
    // number n is looked up as slots_[n - 1].
    if (field.Name.empty()) continue;
    FieldSlot slot;
    slot.type = field.FieldType;
    slot.has_decimals = HasDecimals(field);
    slot.decimals = field.Dec;
    slot.length = field.Len;
    slot.value_offset = field.ValueOffset;
    slot.record_offset = offset;
    slot.size = RecordSlotSize(field);
    offset = static_cast<uint16_t>(offset + slot.size);
    slots_.push_back(slot);
  }
  record_size_ = offset;
  // Each place ends where the next begins; the last at the buffer's end.
  for (size_t i = 0; i < slots_.size(); ++i) {
    // The room leaves out the place's first byte, the length prefix: a value at 11 followed by one
    // at 20 has room 8. The comparison keeps the unsigned subtraction from wrapping when the next
    // offset is not larger.
    size_t end = i + 1 < slots_.size() ? slots_[i + 1].value_offset : field_props_->Buffer.size();
    slots_[i].place_room = static_cast<uint16_t>(end > slots_[i].value_offset ? end - slots_[i].value_offset - 1 : 0);
  }
}

int32_t TVxDataSet::VxiClose() {
  if (work_area_ == 0) return kCursorOk;
  // Runs while the table is still open and work_area_ still names it, so an override can use both.
  VxiReset();
  // The area may already be gone if the table was closed elsewhere; the dataset's own state is
  // then still cleared.
  if (engine::WorkArea* area = engine::AreaInSlot(work_area_)) engine::CloseDbf(*area);
  work_area_ = 0;
  // The field buffer went with the work area.
  field_props_.reset();
  slots_.clear();
  record_size_ = 0;
  return kCursorOk;
}

int TVxDataSet::VxiGetRecordSize() { return record_size_; }

void TVxDataSet::InternalInitFieldDefs() {
  FieldDefs().Clear();
  field_offsets_.clear();
  if (!field_props_) db::DatabaseError(Name() + ".DbfFields undefined. Set Active to TRUE");
  size_t index = 0;
  for (const TDTField& field : field_props_->Fields) {
    if (field.Name.empty()) continue;
    // index counts named fields only, in step with slots_, while the loop also passes unnamed
    // ones.
    field_offsets_.push_back(slots_.at(index++).record_offset);
    FieldDefs().Add(field.Name, PlatformTypeOf(field), DefinitionSize(field), false);
  }
}

const TVxDataSet::FieldSlot& TVxDataSet::SlotOf(const db::TField& field) const {
  size_t index = static_cast<size_t>(field.FieldNo() - 1);
  // Field numbers count from 1. A number of 0 or below would turn into a huge index, and it is
  // refused here together with numbers past the last slot.
  if (field.FieldNo() < 1 || index >= slots_.size()) throw db::ERangeError();
  return slots_[index];
}

// ---- Small slots

int TVxDataSet::VxiCursorKind() { return 2; }
// BookmarkSize is what the bookmark copies cut their data to, so this width must match what the
// bookmark slots read and write.
int TVxDataSet::VxiGetBookmarkSize() { return 4; }
std::string TVxDataSet::VxiGetErrorText(int32_t) { return support::LastErrorText(); }
bool TVxDataSet::VxiIsEmpty() { return Designing() ? false : s_IsEmptyDbf(); }
bool TVxDataSet::VxiMemoAsNumber() { return false; }
void TVxDataSet::VxiAfterCommand() {}
void TVxDataSet::VxiReset() {}

void TVxDataSet::DoBeforeRestore() {
  if (BeforeRestore) BeforeRestore(*this);
}

void TVxDataSet::DoAfterRestore() {
  if (AfterRestore) AfterRestore(*this);
}

void TVxDataSet::DirectOpenClose(bool open) {
  if (!Active()) {
    support::SetError(support::kInvalidOperation, "DataSet must be active. " + Name());
    return;
  }
  // In this class the table is kept open, so nothing further happens unless a descendant overrides
  // VxiKeepsTableOpen.
  if (VxiKeepsTableOpen()) return;
  if (work_area_ == 0) FailNotOpen("DirectOpenClose");
  // Both directions close the table first. Opening then puts the same file back into the same work
  // area, so work_area_ keeps its number throughout.
  if (engine::WorkArea* area = engine::AreaInSlot(work_area_)) engine::CloseDbf(*area);
  if (!open) return;
  engine::OpenRequest request;
  request.file = dbf_file_name_;
  engine::UseIn(work_area_, request);
}

bool TVxDataSet::s_IsEmptyDbf() {
  engine::WorkArea& area = VxiArea("s_IsEmptyDbf");
  return engine::dBOF(area) && engine::dEOF(area);
}

}  // namespace dataset
