// Opening a catalog of 100,000 entries in the main window: the table opened,
// every title read into the editor's list, the list shown; and scrolling that
// list page by page. Timing only; run build/release/bench/tomekeep_app_bench.
// (Named *_timing.cpp, not *_bench.cpp: the engine benchmark program takes
// every *_bench.cpp of this folder and has no Qt.)
#include <benchmark/benchmark.h>

#include <QScrollBar>
#include <QTreeView>

#include "bench/app_timing_fixture.h"

namespace {

using app_timing::CatalogHome;
using app_timing::kEntries;
using app_timing::Program;

void BM_OpenCatalogAndListTitles(benchmark::State& state) {
  Program program;
  // What the open catalog holds in memory, its title list above all: the
  // resident memory with the catalog open less that without (after a first
  // open, so that what stays loaded afterwards does not count).
  program.Open();
  program.form->CloseCatalog();
  const double closed = app_timing::ResidentMegabytes();
  program.Open();
  state.counters["open_MB"] = app_timing::ResidentMegabytes() - closed;
  program.form->CloseCatalog();
  for (auto _ : state) {
    program.Open();
    state.PauseTiming();
    program.form->CloseCatalog();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_OpenCatalogAndListTitles)->Unit(benchmark::kMillisecond);

void BM_ReloadTitleList(benchmark::State& state) {
  Program program;
  program.Open();
  for (auto _ : state) program.form->Reload();
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReloadTitleList)->Unit(benchmark::kMillisecond);

void BM_ScrollTitleListByPages(benchmark::State& state) {
  Program program;
  program.Open();
  auto* list = program.form->findChild<QTreeView*>("lvrecords");
  QScrollBar* bar = list->verticalScrollBar();
  int pages = 0;
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    list->viewport()->repaint();
    ++pages;
  }
  state.SetItemsProcessed(pages);
}
BENCHMARK(BM_ScrollTitleListByPages)->Unit(benchmark::kMicrosecond);

}  // namespace
