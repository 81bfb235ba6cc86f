// The catalog table through the table component: opening a 100,000-entry
// catalog and walking it for the title list, and the catalog program's add,
// update and delete sequences.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dataset/file_dataset.h"
#include "dataset/message_channel.h"
#include "dataset/system_startup.h"
#include "engine/create.h"
#include "engine/fields.h"
#include "engine/locks.h"
#include "engine/records.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "support/errors.h"

namespace {

// Times the table component on catalogs of this many entries. CatalogFile builds a table on demand
// in a shared folder, and OpenCatalog gives each benchmark a component opened on it. The walking
// and opening runs only read, so they share one file; adding, updating and deleting change the
// table, so each has a file of its own. Building happens before the timed loops, and so does
// opening, except where opening is what is measured.
constexpr int kEntries = 100000;

// Each string gives name, type, length and decimals. The order matters, because CatalogFile fills
// fields by number: title must stay 1 and year 4.
const std::vector<std::string>& CatalogFields() {
  static const std::vector<std::string> fields = {"title, C, 80, 0", "author, C, 80, 0", "publisher, C, 80, 0",
                                                  "year, N, 4, 0",   "genre, C, 80, 0",  "tags, C, 254, 0",
                                                  "file, C, 254, 0"};
  return fields;
}

std::string Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tomekeep-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return pattern;
  }();
  return folder;
}

void StartEngine() {
  // The static's initializer runs once however often CatalogFile calls this, so the engine is
  // started a single time.
  static bool started = [] {
    dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
    return true;
  }();
  (void)started;
}

// A catalog of `count` entries, written once through the engine.
std::string CatalogFile(const std::string& name, int count) {
  StartEngine();
  std::string path = Folder() + "/" + name + ".dbf";
  // An existing file is returned as it stands, whatever count asks for, so changes made earlier
  // under the same name carry over.
  if (std::filesystem::exists(path)) return path;
  dataset::TVxDbf dbf;
  dbf.SetName("maker");
  dbf.DbfFields() = CatalogFields();
  dbf.SetDbfFileName(path);
  // Opening creates the file from DbfFields; it is closed again so that the engine can take the
  // same path exclusively.
  dbf.Open();
  dbf.Close();
  engine::Use(path + " EXCLUSIVE");
  for (int i = 0; i < count; ++i) {
    // Starts from a blank record, because tags and file (fields 6 and 7) are not set below.
    engine::ClearRecord();
    engine::SetFieldText(1, "Title number " + std::to_string(i));
    engine::SetFieldText(2, "Author " + std::to_string(i % 5000));
    engine::SetFieldText(3, "Publisher");
    // Years cycle through 1900 to 2019: entry 12345 gets 1900 + 105 = 2005.
    engine::SetFieldInteger(4, 1900 + i % 120);
    engine::SetFieldText(5, "Genre");
    engine::Append();
  }
  engine::CloseDbf();
  return path;
}

std::unique_ptr<dataset::TVxDbf> OpenCatalog(const std::string& path) {
  auto dbf = std::make_unique<dataset::TVxDbf>();
  dbf->SetName("dbf");
  dbf->DbfFields() = CatalogFields();
  dbf->SetDbfFileName(path);
  dbf->Open();
  return dbf;
}

// The title list: First ... Next to the end, reading every title.
void BM_WalkCatalogTitles(benchmark::State& state) {
  std::string path = CatalogFile("walk", kEntries);
  auto dbf = OpenCatalog(path);
  for (auto _ : state) {
    size_t characters = 0;
    for (dbf->First(); !dbf->Eof(); dbf->Next()) characters += dbf->GetFieldStr("title").size();
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_WalkCatalogTitles)->Unit(benchmark::kMillisecond);

void BM_OpenCatalog(benchmark::State& state) {
  std::string path = CatalogFile("walk", kEntries);
  for (auto _ : state) {
    // The component is destroyed at the end of each pass, so its teardown is timed along with the
    // opening.
    auto dbf = OpenCatalog(path);
    benchmark::DoNotOptimize(dbf->RecCount());
  }
}
BENCHMARK(BM_OpenCatalog)->Unit(benchmark::kMicrosecond);

// Sets all seven fields but saves nothing; the caller follows with AppendRec or ReplaceRec. For n
// = 27 the year is 2007.
void FillEntry(dataset::TVxDbf& dbf, int n) {
  dbf.SetFieldStr("title", "New title " + std::to_string(n));
  dbf.SetFieldStr("author", "Some Author");
  dbf.SetFieldStr("publisher", "Some Publisher");
  dbf.SetFieldInt("year", 2000 + n % 20);
  dbf.SetFieldStr("genre", "Genre");
  dbf.SetFieldStr("tags", "one two three");
  dbf.SetFieldStr("file", "/home/user/books/file.pdf");
}

void BM_AddEntry(benchmark::State& state) {
  std::string path = CatalogFile("add", kEntries);
  auto dbf = OpenCatalog(path);
  int n = 0;
  for (auto _ : state) {
    dbf->ClearRecord();
    FillEntry(*dbf, n++);
    dbf->ALock();
    dbf->AppendRec();
    dbf->UnLock();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddEntry);

void BM_UpdateEntry(benchmark::State& state) {
  std::string path = CatalogFile("update", kEntries);
  auto dbf = OpenCatalog(path);
  int n = 0;
  for (auto _ : state) {
    int32_t recNo = 1 + (n * 7919) % kEntries;
    dbf->Go(recNo);
    benchmark::DoNotOptimize(dbf->GetFieldStr("title"));
    dbf->RLock();
    FillEntry(*dbf, n++);
    dbf->ReplaceRec();
    dbf->UnLock();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateEntry);

// Deleting packs the whole table: measured on the full-size catalog.
void BM_DeleteEntry(benchmark::State& state) {
  std::string path = CatalogFile("delete", kEntries);
  auto dbf = OpenCatalog(path);
  for (auto _ : state) {
    // Packing needs the table to itself, and switching exclusive use on and off is part of the
    // measured time.
    dbf->SetExclusive(true);
    // The count is read afresh because each Pack leaves one record fewer: 100000 gives record
    // 50000, then 99999 gives 49999.
    dbf->Go(dbf->RecCount() / 2);
    dbf->DeleteRec();
    dbf->Pack();
    dbf->SetExclusive(false);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeleteEntry)->Unit(benchmark::kMillisecond);

}  // namespace
