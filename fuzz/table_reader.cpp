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

#include "dataset/system_startup.h"
#include "engine/startup.h"
#include "engine/table.h"
#include "memo/memo_startup.h"
#include "support/errors.h"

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
  dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
  // The tables' own bytes alone: a memo field does not reach for a memo file.
  memo::MemoShutdown();
}

void StopEngine() {
  engine::EngineShutdown();
  support::ResetErrorState();
}

// info: the header and the field table.
void Info(engine::Table& table) {
  table.VersionByte();
  table.Form();
  table.HeaderLength();
  table.RecordLength();
  table.RecordCount();
  table.HasProductionIndex();
  for (const engine::FieldEntry& field : table.Fields()) table.FieldNo(field.name);
}

// dump: every record from the first to the end of file, every value as stored.
void Walk(engine::Table& table) {
  const int count = static_cast<int>(table.Fields().size());
  for (bool ok = table.GoTop(); ok && !table.AtEnd(); ok = table.Skip(1)) {
    table.RecNo();
    table.Deleted();
    for (int n = 1; n <= count; ++n) {
      table.StoredText(n);
      table.StoredLogical(n);
    }
  }
}

// locate: a search on the first field, prefix and exact, either case.
void Search(engine::Table& table) {
  const std::string name = table.FieldAt(1).name;
  table.Locate(name, std::string("A"), true, false);
  table.Locate(name, std::string("A"), false, true);
}

// Read as the read-only commands read; false when the file does not open.
bool ReadTable(bool count_from_file_size) {
  engine::TableOptions options;
  options.read_only = true;
  options.count_from_file_size = count_from_file_size;
  engine::Table table;
  if (!table.Open(TablePath(), options)) return false;
  Info(table);
  Walk(table);
  Search(table);
  table.Close();
  return true;
}

// append, delete, recall and pack, each under the lock it needs.
void ChangeTable() {
  engine::Table table;
  if (!table.Open(TablePath())) return;
  if (table.ClearRecord() && table.AppendLock()) table.Append();
  table.Unlock();
  if (table.Go(1) && table.LockRecord()) {
    table.Delete();
    table.Recall();
    table.Delete();
  }
  table.Unlock();
  table.Pack();
  table.Close();
}

// A table the engine itself changed must open and read through again.
void RequireReadable() {
  engine::Table table;
  bool readable = table.Open(TablePath());
  if (readable) {
    Walk(table);
    readable = engine::Table::ErrorCode() == 0 && table.Close();
  }
  if (!readable) {
    std::fprintf(stderr, "table changed by the engine no longer reads:\n%s\n",
                 engine::Table::TakeErrorMessage().c_str());
    std::abort();
  }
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
  if (ReadTable(false)) {
    ReadTable(true);
    ChangeTable();
    RequireReadable();
  }
  StopEngine();
  return 0;
}
