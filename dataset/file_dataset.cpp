// The table component: opening its table (created from DbfFields when the
// file is missing) and the published exclusive mode.
#include "dataset/file_dataset.h"

#include "dataset/blob_stream.h"
#include "dataset/message_channel.h"
#include "engine/tables.h"
#include "platform/db/errors.h"
#include "platform/files.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/text.h"

namespace dataset {

TVxFileDataSet::TVxFileDataSet() = default;

TVxFileDataSet::~TVxFileDataSet() {
  try {
    Close();
  } catch (...) {
    InternalHandleException();
  }
}

bool TVxFileDataSet::VxiKeepsTableOpen() { return !(Designing() && exclusive_); }

engine::OpenRequest TVxFileDataSet::OpenRequestFor(const std::string& fileName) const {
  engine::OpenRequest request;
  request.file = fileName;
  request.exclusive = exclusive_;
  // The component's name is the work area's alias, up to its first blank.
  const std::string name = support::TrimBlanks(Name());
  request.alias = name.substr(0, name.find(' '));
  request.read_only = ReadOnly();
  request.count_from_file_size = AutoFixRecCount;
  request.text = EngineTextMode();
  request.read_translation = ReadTranslation;
  request.write_translation = WriteTranslation;
  return request;
}

bool TVxFileDataSet::VxiOpenTable(uint8_t slot, const std::string& fileName) {
  if (CreateIfNotFound && !platform::FileExists(fileName) && !CreateTableFromDbfFields()) {
    ShowDatasetMessage(db::Format("Could not create \"%s\"", {DbfFileName()}));
  }
  engine::WorkArea* area = engine::UseIn(slot, OpenRequestFor(fileName));
  if (area == nullptr) return false;
  const bool flagged = engine::HasProductionIndex(*area);
  try {
    OpenIndexStep(*area);
  } catch (...) {
    // An index event that throws ends the open; the table goes with it.
    support::AutoReportOff quiet;
    CloseAfterFailedIndexStep(*area, flagged);
    throw;
  }
  if (support::ErrorCode() != 0) {
    // A table whose index could not be opened or built would be changed
    // without its index following: the open fails with the index's error.
    const uint16_t code = support::ErrorCode();
    const std::string detail = support::TakeErrorDetail();
    support::AutoReportOff quiet;
    CloseAfterFailedIndexStep(*area, flagged);
    // Recorded again so that the dataset's open error shows it.
    support::SetError(code, detail);
    return false;
  }
  return true;
}

// A production-index flag that this open set for an index file that was
// never made would keep every later open looking for the missing file.
void TVxFileDataSet::CloseAfterFailedIndexStep(engine::WorkArea& area, bool flaggedBefore) {
  if (!flaggedBefore && !platform::FileExists(IndexFileName())) engine::SetProductionIndex(area, false);
  engine::CloseDbf(area);
}

std::unique_ptr<db::TStream> TVxFileDataSet::CreateBlobStream(db::TField& field, db::TBlobStreamMode mode) {
  if (field.DataSet() != this || !field.IsBlob()) db::DatabaseErrorFmt(db::msg::kNoBlobStream, {field.DisplayName()});
  return std::make_unique<TVxBlobStream>(field, *this, mode);
}

void TVxDbf::SetExclusive(bool value) {
  if (value == exclusive_) return;
  exclusive_ = value;
  if (!Active()) return;
  Close();
  Open();
}

}  // namespace dataset
