// The production index at work on 1,000,000 records: Find of random keys in a
// character tag, a whole walk in index order against one in record order,
// and 100,000 appends to a table with three tags against the same appends
// without an index (each key put into its tag as the record is appended).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "dataset/system_startup.h"
#include "engine/create.h"
#include "engine/fields.h"
#include "engine/navigation.h"
#include "engine/records.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "index/index_order.h"
#include "index/make_index.h"
#include "support/errors.h"
#include "support/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 1000000;
constexpr int kAppends = 100000;

fs::path BenchFolder() { return bench::BenchSubfolder("index-use"); }

void StartIndexEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
  support::SetAutoReport(false);
}

// Distinct titles in an order unlike the record order.
std::string Title(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "Title %07d", static_cast<int>((static_cast<int64_t>(i) * 7919) % kRecords));
  return text;
}

std::string CreateTable(const std::string& name) {
  std::vector<engine::FieldEntry> fields = {{"TITLE", 'C', 40, 0, 0}, {"PRICE", 'N', 10, 2, 0}, {"YEAR", 'N', 4, 0, 0}};
  const std::string path = (BenchFolder() / name).string();
  fs::remove(path);
  fs::remove(fs::path(path).replace_extension(".MDX"));
  engine::CreateDbf(path, fields);
  return path;
}

void AppendRecord(int i) {
  engine::ClearRecord();
  engine::SetFieldText(1, Title(i));
  engine::SetFieldNumber(2, (i % 100000) / 100.0);
  engine::SetFieldInteger(3, 1500 + i % 525);
  engine::Append();
}

// A character tag, a numeric one and a descending unique one.
const mdx::IndexTagDefs& ThreeTags() {
  static const mdx::IndexTagDefs tags = {mdx::IndexTagDef{"TITLE", "UPPER(TITLE)", "", false, false},
                                         mdx::IndexTagDef{"PRICE", "PRICE", "", false, false},
                                         mdx::IndexTagDef{"YEARTITLE", "STR(YEAR,4)+TITLE", "", true, true}};
  return tags;
}

// The 1,000,000-record table with its three tags, built once.
const std::string& IndexedTable() {
  static const std::string path = [] {
    StartIndexEngine();
    const std::string table = CreateTable("BIG.DBF");
    engine::Use(table + " exclusive");
    for (int i = 0; i < kRecords; ++i) AppendRecord(i);
    mdx::MakeIndex(ThreeTags(), "");
    engine::CloseDbf();
    return table;
  }();
  return path;
}

// Opens the big table with its index, shared or exclusive, in tag `tag`'s
// order (an empty name: record order). A shared table's index checks the
// semaphore file for other programs' changes at every search and move.
bool OpenIndexed(const std::string& tag, bool exclusive) {
  const std::string& table = IndexedTable();
  engine::Use(table + (exclusive ? " exclusive" : ""));
  if (!mdx::SetIndexTo("")) return false;
  mdx::SetOrderToTag(tag);
  return support::ErrorCode() == 0;
}

// Finds titles of records drawn at random from the first `spread` records.
// Arguments: 1 for the table open exclusively, 0 shared; the spread. Over
// all 1,000,000 records most searches read their leaf from the file; over
// 10,000 the nodes they need soon all stay in memory.
void BM_FindRandomTitle(benchmark::State& state) {
  if (!OpenIndexed("TITLE", state.range(0) != 0)) return state.SkipWithError("the index could not be opened");
  std::mt19937 random(42);
  std::uniform_int_distribution<int> record(0, static_cast<int>(state.range(1)) - 1);
  int64_t found = 0;
  for (auto _ : state) {
    const std::string key = "TITLE " + Title(record(random)).substr(6);
    found += mdx::Find(key) ? 1 : 0;
  }
  engine::CloseDbf();
  if (found != state.iterations()) state.SkipWithError("a key that is there was not found");
}

// A whole walk with Skip(1), in the tag's order or (empty name) record order.
void Walk(benchmark::State& state, const std::string& tag) {
  if (!OpenIndexed(tag, state.range(0) != 0)) return state.SkipWithError("the index could not be opened");
  int64_t seen = 0;
  for (auto _ : state) {
    for (engine::GoTop(); !engine::dEOF(); engine::Skip(1)) ++seen;
  }
  engine::CloseDbf();
  if (seen != state.iterations() * kRecords) state.SkipWithError("the walk missed records");
  state.SetItemsProcessed(seen);
}

void BM_WalkIndexOrder(benchmark::State& state) { Walk(state, "TITLE"); }
void BM_WalkRecordOrder(benchmark::State& state) { Walk(state, ""); }

// A record's title changed and changed back on the table open exclusively,
// so that its key moves in all three tags. Each change takes the record's key
// from the unique tag (YEARTITLE), which then looks through the records after
// it for another holder of that key: the cost grows with the records after
// the changed one (here a random one of 1,000,000).
void BM_ChangeUniqueKeyHolder(benchmark::State& state) {
  if (!OpenIndexed("TITLE", true)) return state.SkipWithError("the index could not be opened");
  std::mt19937 random(7);
  std::uniform_int_distribution<int> record(1, kRecords);
  for (auto _ : state) {
    const int r = record(random);
    engine::GoToRecord(r);
    const std::string title = engine::FieldText(1);
    engine::SetFieldText(1, "Changed " + std::to_string(r));
    engine::Replace();
    engine::SetFieldText(1, title);
    engine::Replace();
  }
  const bool failed = support::ErrorCode() != 0;
  engine::CloseDbf();
  if (failed) state.SkipWithError("the engine recorded an error");
}

// 100,000 appends to a table open exclusively, with its three tags open (each
// key put into its tag) or without an index.
void Appends(benchmark::State& state, bool indexed) {
  StartIndexEngine();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string table = CreateTable(indexed ? "TAGGED.DBF" : "PLAIN.DBF");
    engine::Use(table + " exclusive");
    if (indexed && (!mdx::MakeIndex(ThreeTags(), "") || !mdx::SetIndexTo(""))) {
      return state.SkipWithError("the index could not be made");
    }
    state.ResumeTiming();
    for (int i = 0; i < kAppends; ++i) AppendRecord(i);
    engine::CloseDbf();
    if (support::ErrorCode() != 0) return state.SkipWithError("the engine recorded an error");
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

void BM_AppendsThreeTags(benchmark::State& state) { Appends(state, true); }
void BM_AppendsNoIndex(benchmark::State& state) { Appends(state, false); }

}  // namespace

BENCHMARK(BM_FindRandomTitle)
    ->Args({0, kRecords})
    ->Args({1, kRecords})
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkIndexOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WalkRecordOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ChangeUniqueKeyHolder)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppendsThreeTags)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_AppendsNoIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
