// Fuzz target: any bytes opened as a table file. The table is read as
// `tomekeep-db info`, `dump` and `locate` read it; when it opened, it is then
// changed as `append`, `delete`, `recall` and `pack` change it, and must open
// and read again afterwards. Engine errors are the expected answer to damaged
// files; a crash, a sanitizer report, a hang or a table the engine damaged
// itself is a defect.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/fields.h"
#include "engine/locate.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/pack.h"
#include "engine/records.h"
#include "engine/settings.h"
#include "engine/startup.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "engine/work_areas.h"
#include "platform/files.h"
#include "support/errors.h"
#include "support/settings.h"
#include "support/support_startup.h"

namespace {

std::string& TablePath() {
  static std::string path;
  return path;
}

void WriteInput(const uint8_t* data, size_t size) {
  FILE* out = std::fopen(TablePath().c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
}

void StartEngine() {
  support::ResetErrorState();
  support::SupportStartupFor({"en", "US"});
  engine::EngineStartup();
  support::SetAutoReport(false);
}

void StopEngine() {
  engine::EngineShutdown();
  support::ResetErrorState();
}

// Reads every field of the current record as a caller of the engine does.
void ReadFields() {
  const uint8_t count = engine::FieldCount();
  for (int f = 1; f <= count; ++f) {
    switch (engine::FieldType(f)) {
      case 'N':
      case 'F':
        engine::FieldNumber(f);
        engine::FieldInteger(f);
        break;
      case 'L':
        engine::FieldLogical(f);
        break;
      default:
        engine::FieldText(f);
    }
  }
  engine::FieldBufferDeleted();
}

// info: the header and the field table.
void Info() {
  engine::HasProductionIndex();
  for (int f = 1; f <= engine::FieldCount(); ++f) {
    engine::Field(f);
    engine::FieldLen(f);
    engine::FieldDec(f);
  }
}

// dump: every record from the first to the end of file.
void Walk() {
  engine::GoTop();
  while (support::ErrorCode() == 0 && !engine::dEOF()) {
    ReadFields();
    engine::Skip(1);
  }
}

// locate: a search on the first field, prefix and exact, either case.
void Search() {
  const std::string name = engine::Field(1);
  engine::Locate(name, {std::string("A")}, true, false, true);
  engine::Locate(name, {std::string("A")}, false, true, true);
}

bool ReadTable(bool recount) {
  engine::Settings().OpenModeOverride = platform::kModeReadOnlyShared;
  engine::Settings().RecountOnOpen = recount;
  engine::Use(TablePath());
  engine::Settings().OpenModeOverride.reset();
  engine::Settings().RecountOnOpen = false;
  if (support::ErrorCode() != 0) return false;
  Info();
  Walk();
  Search();
  engine::CloseDbf();
  return true;
}

// append, delete, recall and pack, each under the lock it needs.
void ChangeTable() {
  engine::Use(TablePath());
  if (support::ErrorCode() != 0) return;
  engine::ClearRecord();
  if (engine::ALock()) engine::Append();
  engine::Unlock();
  if (engine::GoToRecord(1) && engine::RLock()) {
    engine::DeleteRec();
    engine::RecallRec();
    engine::DeleteRec();
  }
  engine::Unlock();
  engine::Pack();
  engine::CloseDbf();
}

// A table the engine itself wrote must open and read through again.
void RequireReadable() {
  support::ClearErrorCode();
  engine::Use(TablePath());
  if (support::ErrorCode() == 0) Walk();
  if (support::ErrorCode() != 0) {
    std::fprintf(stderr, "table changed by the engine no longer reads:\n%s\n", support::LastErrorText().c_str());
    std::abort();
  }
  engine::CloseDbf();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "tomekeep-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  TablePath() = folder + "/FUZZ.DBF";
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(TablePath()).parent_path(), ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  StartEngine();
  const bool opened = ReadTable(false);
  if (opened) {
    ReadTable(true);
    support::ClearErrorCode();
    ChangeTable();
    RequireReadable();
  }
  StopEngine();
  return 0;
}
