// Searching a catalog of 100,000 entries from the search page: every record
// scanned, the found lines listed. A key that finds a handful of entries and
// one that finds all of them (the list then holds 100,000 lines). Timing only;
// run build/release/bench/tomekeep_app_bench.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeView>

#include "bench/app_timing_fixture.h"

namespace {

using app_timing::CatalogHome;
using app_timing::kEntries;
using app_timing::Program;

void SearchFor(benchmark::State& state, const char* key, bool everyField) {
  Program program;
  program.Open();
  app::TForm1& form = *program.form;
  form.findChild<QAction*>("mnusearch")->trigger();
  if (everyField) form.findChild<QAbstractButton*>("SpeedButton1")->click();
  form.findChild<QLineEdit*>("edkey")->setText(QString::fromLatin1(key));
  auto* search = form.findChild<QAbstractButton*>("btnsearch");
  for (auto _ : state) search->click();
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.counters["found"] = form.findChild<QTreeView*>("lvresult")->model()->rowCount();
}

void BM_SearchFindingAFewEntries(benchmark::State& state) { SearchFor(state, "number 4242", false); }
BENCHMARK(BM_SearchFindingAFewEntries)->Unit(benchmark::kMillisecond);

void BM_SearchAllFieldsFindingNothing(benchmark::State& state) { SearchFor(state, "zebra", true); }
BENCHMARK(BM_SearchAllFieldsFindingNothing)->Unit(benchmark::kMillisecond);

void BM_SearchFindingEveryEntry(benchmark::State& state) { SearchFor(state, "TITLE", false); }
BENCHMARK(BM_SearchFindingEveryEntry)->Unit(benchmark::kMillisecond);

}  // namespace
