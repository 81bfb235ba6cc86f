// The table component: opening its table (created from DbfFields when the
// file is missing) and the published exclusive mode.
#include "dataset/file_dataset.h"

#include "dataset/blob_stream.h"
#include "dataset/message_channel.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "platform/ansi_case.h"
#include "platform/db/errors.h"
#include "platform/files.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/text.h"

namespace dataset {

namespace {

// Use reads these words anywhere in its command as options; a file name that
// holds one would open another file than the one named.
bool NameReadsAsOptions(const std::string& fileName) {
  std::string padded = " " + platform::AnsiUpper(fileName) + " ";
  for (const char* word : {" EXCLUSIVE ", " ALIAS ", "LINKED LIST", "VIRTUAL FILE"}) {
    if (padded.find(word) != std::string::npos) return true;
  }
  return false;
}

// Puts the engine's open settings back on every path.
class OpenSettingsSaver {
 public:
  OpenSettingsSaver() : saved_(engine::OpeningSettings()) {}
  ~OpenSettingsSaver() {
    engine::OpeningSettings().RecountOnOpen = saved_.RecountOnOpen;
    engine::OpeningSettings().OpenModeOverride = saved_.OpenModeOverride;
  }
  OpenSettingsSaver(const OpenSettingsSaver&) = delete;
  OpenSettingsSaver& operator=(const OpenSettingsSaver&) = delete;

 private:
  engine::OpenSettings saved_;
};

}  // namespace

TVxFileDataSet::TVxFileDataSet() = default;

TVxFileDataSet::~TVxFileDataSet() {
  try {
    Close();
  } catch (...) {
    InternalHandleException();
  }
}

bool TVxFileDataSet::VxiKeepsTableOpen() { return !(Designing() && exclusive_); }

std::string TVxFileDataSet::OpenCommand(const std::string& fileName) const {
  std::string command = fileName;
  if (exclusive_) command += " EXCLUSIVE";
  std::string alias = support::TrimBlanks(Name());
  if (!alias.empty()) command += " ALIAS " + alias;
  return command;
}

bool TVxFileDataSet::VxiOpenTable(const std::string& fileName) {
  if (NameReadsAsOptions(fileName)) {
    support::SetError(support::kInvalidParameter, "File name reads as USE options: " + fileName + " [VxiOpenTable]");
    return false;
  }
  if (CreateIfNotFound && !platform::FileExists(fileName) && !CreateTableFromDbfFields()) {
    ShowDatasetMessage(db::Format("Could not create \"%s\"", {DbfFileName()}));
  }
  OpenSettingsSaver saver;
  engine::OpenSettings& settings = engine::OpeningSettings();
  settings.RecountOnOpen = AutoFixRecCount;
  if (ReadOnly()) settings.OpenModeOverride = exclusive_ ? platform::kModeReadOnlyCompat : platform::kModeReadOnlyShared;
  if (WriteTranslation != nullptr || ReadTranslation != nullptr) {
    engine::UseTranslated(OpenCommand(fileName), nullptr, 0, ReadTranslation, WriteTranslation, EngineTextMode());
  } else {
    engine::Use(OpenCommand(fileName), nullptr, 0, EngineTextMode());
  }
  if (support::ErrorCode() != 0) return false;
  const bool flagged = engine::HasProductionIndex();
  try {
    OpenIndexStep();
  } catch (...) {
    // An index event that throws ends the open; the table goes with it.
    support::AutoReportOff quiet;
    CloseAfterFailedIndexStep(flagged);
    throw;
  }
  if (support::ErrorCode() != 0) {
    // A table whose index could not be opened or built would be changed
    // without its index following: the open fails with the index's error.
    const uint16_t code = support::ErrorCode();
    const std::string detail = support::TakeErrorDetail();
    support::AutoReportOff quiet;
    CloseAfterFailedIndexStep(flagged);
    // Recorded again so that the dataset's open error shows it.
    support::SetError(code, detail);
    return false;
  }
  return true;
}

// A production-index flag that this open set for an index file that was
// never made would keep every later open looking for the missing file.
void TVxFileDataSet::CloseAfterFailedIndexStep(bool flaggedBefore) {
  if (!flaggedBefore && !platform::FileExists(IndexFileName())) engine::SetProductionIndex(false);
  engine::CloseDbf();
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
