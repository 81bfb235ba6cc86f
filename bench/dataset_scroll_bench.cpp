// Scrolling a 100,000-record dataset: a catalog that size must stay quick to
// walk and to jump around in, with a control showing a page of rows.
#include <benchmark/benchmark.h>

#include <memory>

#include "tests/platform/db/memory_dataset.h"

namespace {

// Times cursor movement in an in-memory dataset of this many rows, built once by Catalog and
// shared by the benchmarks. All but the Locate run attach a PageLink in place of a control, open
// the dataset, move through it in the timed loop, then close it and detach the link. The detaching
// matters because the dataset outlives each run's local link.
constexpr int kRecords = 100000;

class PageLink : public db::TDataLink {
 public:
  explicit PageLink(int rows) { SetBufferCount(rows); }
  // Events are ignored, so the time covers the dataset's own work for the link and no drawing.
  void DataEvent(db::TDataEvent, const db::TDataEventInfo&) override {}
};

// One catalog-like dataset shared by the benchmarks (built once).
testing_db::MemoryDataSet& Catalog() {
  static std::unique_ptr<testing_db::MemoryDataSet> catalog = [] {
    auto ds = std::make_unique<testing_db::MemoryDataSet>(std::vector<testing_db::Column>{
        {"title", db::ftString, 80}, {"author", db::ftString, 40}, {"year", db::ftInteger}});
    for (int i = 0; i < kRecords; ++i) ds->AddRow({"Title " + std::to_string(i), "Author", 1900 + i % 120});
    return ds;
  }();
  return *catalog;
}

void BM_NextOverAllRecords(benchmark::State& state) {
  testing_db::MemoryDataSet& ds = Catalog();
  PageLink page(static_cast<int>(state.range(0)));
  page.SetDataSet(&ds);
  ds.Open();
  db::TField& year = ds.FieldByName("year");
  for (auto _ : state) {
    int64_t sum = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) sum += year.AsInteger();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  ds.Close();
  page.SetDataSet(nullptr);
}
BENCHMARK(BM_NextOverAllRecords)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_NextWithControlsDisabled(benchmark::State& state) {
  testing_db::MemoryDataSet& ds = Catalog();
  PageLink page(25);
  page.SetDataSet(&ds);
  ds.Open();
  db::TField& title = ds.FieldByName("title");
  for (auto _ : state) {
    // Disabling and enabling sit inside the timed loop, so whatever EnableControls does to catch
    // up is counted too.
    ds.DisableControls();
    size_t length = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) length += title.AsString().size();
    ds.EnableControls();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  ds.Close();
  page.SetDataSet(nullptr);
}
BENCHMARK(BM_NextWithControlsDisabled)->Unit(benchmark::kMillisecond);

void BM_MoveByJumps(benchmark::State& state) {
  testing_db::MemoryDataSet& ds = Catalog();
  PageLink page(25);
  page.SetDataSet(&ds);
  ds.Open();
  const int jump = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The forward jumps end at Eof; the backward ones start from there and run until Bof.
    ds.First();
    while (!ds.Eof()) ds.MoveBy(jump);
    while (!ds.Bof()) ds.MoveBy(-jump);
  }
  // Both directions count: a jump of 10 gives 2 * 10000 = 20000 moves a pass, a jump of 1000 gives
  // 200.
  state.SetItemsProcessed(state.iterations() * 2 * (kRecords / jump));
  ds.Close();
  page.SetDataSet(nullptr);
}
BENCHMARK(BM_MoveByJumps)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RecNoJumps(benchmark::State& state) {
  testing_db::MemoryDataSet& ds = Catalog();
  PageLink page(25);
  page.SetDataSet(&ds);
  ds.Open();
  uint32_t seed = 1;
  for (auto _ : state) {
    // Unsigned arithmetic wraps, so the sequence is the same on every run: the first seed is
    // 1103527590, which selects record 27590 + 1 = 27591.
    seed = seed * 1103515245 + 12345;
    ds.SetRecNo(static_cast<int>(seed % kRecords) + 1);
    benchmark::DoNotOptimize(ds.RecNo());
  }
  ds.Close();
  page.SetDataSet(nullptr);
}
BENCHMARK(BM_RecNoJumps);

void BM_LocateLastTitle(benchmark::State& state) {
  testing_db::MemoryDataSet& ds = Catalog();
  ds.Open();
  for (auto _ : state) {
    // Titles run from 0 to 99999, so this is the last row; the lower-case t matches only because
    // of loCaseInsensitive.
    bool found = ds.Locate("title", "title 99999", db::loCaseInsensitive);
    benchmark::DoNotOptimize(found);
  }
  ds.Close();
}
BENCHMARK(BM_LocateLastTitle)->Unit(benchmark::kMillisecond);

}  // namespace
