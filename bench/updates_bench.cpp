// Appending, locating and packing with the table engine, and beside it
// shapelib's DBF functions doing the same appends and scans on the same table
// layout. Run together so that the two are measured under the same
// conditions; the ratio of their times is what matters.
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/bench_folder.h"
#include "dataset/system_startup.h"
#include "engine/fields.h"
#include "engine/locate.h"
#include "engine/locks.h"
#include "engine/pack.h"
#include "engine/records.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "support/dates.h"
#include "support/errors.h"
#include "support/settings.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder() { return bench::BenchSubfolder("updates"); }

// The catalog-like layout both sides write: TITLE C40, AUTHOR C30, YEAR N4,
// PRICE N8.2, BOUGHT D, OWNED L (record length 92).
std::string CreateEmptyTable(const std::string& name) {
  // DBFCreate starts the file anew, so a table left by an earlier iteration or repetition under
  // the same name is replaced and the appends begin at zero records.
  const std::string path = (BenchFolder() / name).string();
  DBFHandle table = DBFCreate(path.c_str());
  DBFAddField(table, "TITLE", FTString, 40, 0);
  DBFAddField(table, "AUTHOR", FTString, 30, 0);
  DBFAddField(table, "YEAR", FTInteger, 4, 0);
  DBFAddField(table, "PRICE", FTDouble, 8, 2);
  // Dates and logicals are added by their native type letters. The widths add up to 40 + 30 + 4 +
  // 8 + 8 + 1 = 91, and the deletion mark in front of each record makes the 92.
  DBFAddNativeFieldType(table, "BOUGHT", 'D', 8, 0);
  DBFAddNativeFieldType(table, "OWNED", 'L', 1, 0);
  // Closing writes the header out, so the returned path names a complete empty table that either
  // side can open.
  DBFClose(table);
  return path;
}

// The values of record i, the same for both sides.
struct Values {
  char title[48];
  char author[32];
  int year;
  double price;
  char bought[12];  // YYYYMMDD for shapelib
  char shown[12];   // MM/DD/YYYY for the engine
  bool owned;

  // Everything derives from i alone, so both sides get equal data without sharing any. For i = 30
  // the title is "Title 0000030", the year 1930, the price 0.30, the date 20050703 or 07/03/2005,
  // and owned is true.
  explicit Values(int i) {
    // Seven padded digits give every title below ten million the same length, so no title is the
    // beginning of another. The scans rely on this, because a prefix match can then hit one record
    // only.
    std::snprintf(title, sizeof title, "Title %07d", i);
    std::snprintf(author, sizeof author, "Author %d", i % 997);
    year = 1900 + i % 125;
    // The price runs from 0.00 to 99.99 and then starts over, well within N8.2.
    price = (i % 10000) / 100.0;
    // The day stays within 1 to 28, so it exists in every month, February included.
    std::snprintf(bought, sizeof bought, "%04d%02d%02d", 2000 + i % 25, 1 + i % 12, 1 + i % 28);
    std::snprintf(shown, sizeof shown, "%02d/%02d/%04d", 1 + i % 12, 1 + i % 28, 2000 + i % 25);
    owned = i % 2 == 0;
  }
};

void StartEngine() {
  static bool started = false;
  // Each engine benchmark calls this, and repetitions call it again; the flag lets the startup run
  // once per process.
  if (started) return;
  started = true;
  dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
  support::Settings().AnsiTables = true;
  // The engine receives dates as text with the month first and a four-digit year, so these date
  // settings must be in place before the first record is appended.
  support::Settings().CenturyOn = true;
  support::SetDateFormat(0);
  support::SetAutoReport(false);
}

// The calls name no table: they act on the one opened by the preceding engine::Use. The record is
// cleared first, then filled, and Append comes last to add it.
void EngineAppendRecord(int i) {
  const Values v(i);
  engine::ClearRecord();
  // The engine counts fields from 1, while shapelib below counts them from 0.
  engine::SetFieldText(1, v.title);
  engine::SetFieldText(2, v.author);
  engine::SetFieldInteger(3, v.year);
  engine::SetFieldNumber(4, v.price);
  engine::SetFieldText(5, v.shown);
  engine::SetFieldLogical(6, v.owned);
  engine::Append();
}

// Here i is both the source of the values and the record index. Shapelib adds a record when the
// index equals the current count, so callers must pass 0, 1, 2 and so on without gaps.
void ShapelibAppendRecord(DBFHandle table, int i) {
  const Values v(i);
  DBFWriteStringAttribute(table, i, 0, v.title);
  DBFWriteStringAttribute(table, i, 1, v.author);
  DBFWriteIntegerAttribute(table, i, 2, v.year);
  DBFWriteDoubleAttribute(table, i, 3, v.price);
  DBFWriteStringAttribute(table, i, 4, v.bought);
  DBFWriteLogicalAttribute(table, i, 5, v.owned ? 'T' : 'F');
}

void BM_AppendEngine(benchmark::State& state) {
  StartEngine();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::string path = CreateEmptyTable("engine_append.dbf");
    engine::Use(path + " exclusive");
    for (int i = 0; i < count; ++i) EngineAppendRecord(i);
    engine::CloseDbf();
    // Automatic error reports are switched off in StartEngine, so a failed append shows up only
    // through this check after the table is closed.
    if (support::ErrorCode() != 0) state.SkipWithError("the engine recorded an error");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// As a program sharing the table does it: the append lock around each record.
void BM_AppendEngineShared(benchmark::State& state) {
  StartEngine();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::string path = CreateEmptyTable("engine_shared.dbf");
    engine::Use(path);
    for (int i = 0; i < count; ++i) {
      engine::ALock();
      EngineAppendRecord(i);
      engine::Unlock();
    }
    engine::CloseDbf();
    if (support::ErrorCode() != 0) state.SkipWithError("the engine recorded an error");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_AppendShapelib(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::string path = CreateEmptyTable("shapelib_append.dbf");
    DBFHandle table = DBFOpen(path.c_str(), "rb+");
    for (int i = 0; i < count; ++i) ShapelibAppendRecord(table, i);
    DBFClose(table);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

constexpr int kScanRecords = 1000000;

// One table of a million records for the scans, written once by shapelib.
const std::string& ScanTable() {
  // The initializer runs on the first call only; later calls return the same path. Callers ask for
  // it before their timed loop, which keeps the writing of a million records out of the
  // measurement.
  static const std::string path = [] {
    const std::string table_path = CreateEmptyTable("scan.dbf");
    DBFHandle table = DBFOpen(table_path.c_str(), "rb+");
    for (int i = 0; i < kScanRecords; ++i) ShapelibAppendRecord(table, i);
    DBFClose(table);
    return table_path;
  }();
  return path;
}

// The title of the last record, "Title 0999999", so a scan must pass all the records before it
// finds a match. The static object keeps the returned pointer valid for the whole run.
const char* LastTitle() {
  static const Values last(kScanRecords - 1);
  return last.title;
}

void BM_ScanEngineLocate(benchmark::State& state) {
  StartEngine();
  // The table is opened once outside the timing, whereas the shapelib scan opens and closes its
  // table within each iteration.
  engine::Use(ScanTable());
  for (auto _ : state) {
    const bool found = engine::Locate("TITLE", {std::string(LastTitle())}, false, false, true);
    if (!found) state.SkipWithError("not found");
  }
  engine::CloseDbf();
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}

void BM_ScanShapelib(benchmark::State& state) {
  const std::string& path = ScanTable();
  const size_t length = std::strlen(LastTitle());
  for (auto _ : state) {
    DBFHandle table = DBFOpen(path.c_str(), "rb");
    const int count = DBFGetRecordCount(table);
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
      // Only the length of the sought title is compared, so any padding after it in the
      // 40-character field does not matter.
      if (std::strncmp(DBFReadStringAttribute(table, i, 0), LastTitle(), length) == 0) found = i;
    }
    DBFClose(table);
    if (found != kScanRecords - 1) state.SkipWithError("not found");
  }
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}

// A copy of the scan table with every other record marked deleted.
const std::string& HalfDeletedTable() {
  static const std::string path = [] {
    const std::string table_path = (BenchFolder() / "half_deleted.dbf").string();
    fs::copy_file(ScanTable(), table_path, fs::copy_options::overwrite_existing);
    DBFHandle table = DBFOpen(table_path.c_str(), "rb+");
    // Shapelib indexes 1, 3, 5 and so on are the engine's records 2, 4, 6: 500,000 are marked and
    // 500,000 remain.
    for (int i = 1; i < kScanRecords; i += 2) DBFMarkRecordDeleted(table, i, 1);
    DBFClose(table);
    return table_path;
  }();
  return path;
}

// A copy of the scan table with the record in its middle marked deleted: what
// deleting one catalog entry packs.
const std::string& OneDeletedTable() {
  static const std::string path = [] {
    const std::string table_path = (BenchFolder() / "one_deleted.dbf").string();
    fs::copy_file(ScanTable(), table_path, fs::copy_options::overwrite_existing);
    DBFHandle table = DBFOpen(table_path.c_str(), "rb+");
    // Index 500,000 leaves 500,000 records before the marked one and 499,999 after it.
    DBFMarkRecordDeleted(table, kScanRecords / 2, 1);
    DBFClose(table);
    return table_path;
  }();
  return path;
}

void PackCopyOf(benchmark::State& state, const std::string& table) {
  StartEngine();
  const std::string path = (BenchFolder() / "pack.dbf").string();
  for (auto _ : state) {
    state.PauseTiming();
    // Packing changes the file, so each iteration needs a fresh copy. Copying and opening happen
    // while the timer is paused; the pack and the closing are timed.
    fs::copy_file(table, path, fs::copy_options::overwrite_existing);
    engine::Use(path);
    state.ResumeTiming();
    const bool packed = engine::Pack();
    engine::CloseDbf();
    if (!packed || support::ErrorCode() != 0) state.SkipWithError("the pack failed");
  }
  // Counts the records the table held before packing, deleted ones included, so the rates of both
  // pack benchmarks are comparable.
  state.SetItemsProcessed(state.iterations() * kScanRecords);
}

// The source table is an argument, so it is built before PackCopyOf starts its loop.
void BM_PackEveryOtherDeleted(benchmark::State& state) { PackCopyOf(state, HalfDeletedTable()); }
void BM_PackOneDeleted(benchmark::State& state) { PackCopyOf(state, OneDeletedTable()); }

}  // namespace

// Each repetition is one timed pass, and three of them show the spread. The function is entered
// anew each time, but tables held in statics are kept.
BENCHMARK(BM_AppendEngine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_AppendEngineShared)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_AppendShapelib)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ScanEngineLocate)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ScanShapelib)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PackEveryOtherDeleted)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PackOneDeleted)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
