// Walking a catalog of 100,000 entries: Skip(1) from the first record to the
// end, and GO to records chosen at random. The table has the catalog layout
// (seven fields, 833 bytes a record) and is written byte by byte once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "dataset/system_startup.h"
#include "engine/navigation.h"
#include "engine/startup.h"
#include "engine/tables.h"
#include "support/errors.h"
#include "support/settings.h"

namespace {

constexpr int kRecords = 100000;

const std::vector<bench::BenchField> kCatalog = {
    {"TITLE", 'C', 80}, {"AUTHOR", 'C', 80}, {"PUBLISHER", 'C', 80}, {"YEAR", 'N', 4},
    {"GENRE", 'C', 80}, {"TAGS", 'C', 254},  {"FILE", 'C', 254},
};

// Left-aligned in `length` characters.
std::string Padded(const std::string& text, size_t length) {
  std::string field = text.substr(0, length);
  field.resize(length, ' ');
  return field;
}

// Header, descriptors and the records of the catalog; every tenth record is
// marked deleted, and the texts hold a few letters code page 850 translates.
void WriteCatalog(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bench::BenchTableHeader(kCatalog, kRecords, 2024);
  std::string record;
  for (int r = 1; r <= kRecords; ++r) {
    const std::string n = std::to_string(r);
    record = r % 10 == 0 ? "*" : " ";
    record += Padded("Caf\x82 title number " + n, 80);
    record += Padded("Author " + n, 80);
    record += Padded("Publisher \x84" + n, 80);
    record += Padded(std::string(4 - std::to_string(1900 + r % 120).size(), ' ') + std::to_string(1900 + r % 120), 4);
    record += Padded("Genre", 80);
    record += Padded("tag1 tag2 tag3", 254);
    record += Padded("/home/user/Music/track" + n + ".ogg", 254);
    out << record;
  }
  out << '\x1A';
}

// The catalog file for the whole run, written once and removed at exit.
class Catalog {
 public:
  Catalog() {
    std::string folder = (std::filesystem::temp_directory_path() / "tomekeep-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    folder_ = folder;
    path_ = folder + "/catalog.dbf";
    WriteCatalog(path_);
  }
  ~Catalog() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

const std::string& CatalogPath() {
  static Catalog catalog;
  return catalog.Path();
}

// The engine started and the catalog open in work area 1; OEM text unless
// `ansi`, deleted records hidden when `hide`.
void OpenCatalog(benchmark::State& state, bool ansi, bool hide) {
  dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
  support::SetAutoReport(false);
  support::Settings().AnsiTables = ansi;
  engine::Use(CatalogPath());
  if (support::ErrorCode() != 0) state.SkipWithError(support::LastErrorText().c_str());
  engine::SetIgnoreDel(hide);
}

void CloseCatalog() { engine::EngineShutdown(); }

// Arguments: 0 OEM text, 1 ANSI text; 0 deleted records shown, 1 hidden.
void BM_SkipWalk(benchmark::State& state) {
  OpenCatalog(state, state.range(0) == 1, state.range(1) == 1);
  int64_t records = 0;
  for (auto _ : state) {
    engine::GoTop();
    while (!engine::dEOF()) {
      engine::Skip(1);
      ++records;
    }
  }
  if (support::ErrorCode() != 0) state.SkipWithError(support::LastErrorText().c_str());
  state.SetItemsProcessed(records);
  CloseCatalog();
}
BENCHMARK(BM_SkipWalk)
    ->ArgNames({"ansi", "hide"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_GoRandom(benchmark::State& state) {
  OpenCatalog(state, false, false);
  std::mt19937 generator(4711);
  std::uniform_int_distribution<int32_t> record(1, kRecords);
  std::vector<int32_t> targets(4096);
  for (int32_t& target : targets) target = record(generator);
  size_t next = 0;
  for (auto _ : state) {
    engine::GO(targets[next]);
    next = (next + 1) % targets.size();
  }
  if (support::ErrorCode() != 0) state.SkipWithError(support::LastErrorText().c_str());
  state.SetItemsProcessed(state.iterations());
  CloseCatalog();
}
BENCHMARK(BM_GoRandom);

}  // namespace
