// Creating a missing table file from the dataset's DbfFields.
#include <vector>

#include "dataset/field_list.h"
#include "dataset/message_channel.h"
#include "dataset/vx_dataset.h"
#include "engine/create.h"
#include "support/errors.h"
#include "support/oem.h"

namespace dataset {

namespace {

// Longer file names are cut to this many characters before creation.
constexpr size_t kFileNameLimit = 255;

void ShowCreationWarning(const std::string& text) { ShowDatasetMessage(support::OemToAnsiStr(text)); }

}  // namespace

bool TVxDataSet::CreateTableFromDbfFields() {
  if (dbf_fields_.empty()) {
    ShowCreationWarning("FieldList.Count is <= 0 trying to create a database");
    return false;
  }
  std::vector<engine::FieldEntry> entries;
  entries.reserve(dbf_fields_.size());
  for (const std::string& line : dbf_fields_) {
    std::optional<DbfFieldDef> def = ParseDbfFieldLine(line);
    // One unreadable line gives up the whole creation, before the engine has been asked to create
    // anything.
    if (!def) return false;
    // A left-out field is not a definition to correct.
    if (IsSkippedField(*def)) continue;
    CorrectFieldDef(*def, Name());
    engine::FieldEntry entry;
    entry.name = def->name;
    entry.type = def->type;
    // Length and decimals are narrowed to one byte each, so a value above 255 would wrap (300
    // becomes 44). CorrectFieldDef therefore has to run before this.
    entry.length = static_cast<uint8_t>(def->length);
    entry.decimals = static_cast<uint8_t>(def->decimals);
    entries.push_back(std::move(entry));
  }
  // Stays in force until the function returns, so the outcome is taken from the error code below.
  support::AutoReportOff quiet;
  engine::CreateDbf(dbf_file_name_.substr(0, kFileNameLimit), entries);
  return support::ErrorCode() == 0;
}

}  // namespace dataset
