// Bringing a collection into a catalog and taking it out: 100,000 CSV rows
// into a new catalog, 100,000 entries out as CSV, and a folder of tagged audio
// files into a catalog. Each iteration works on a fresh catalog, so the time
// is the whole import as the user waits for it: reading and checking the file
// (or the tags), then appending every entry under the append lock.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_folder.h"
#include "catalog/export_csv.h"
#include "catalog/import_csv.h"
#include "catalog/import_entry.h"
#include "catalog/import_run.h"
#include "catalog/music_import.h"
#include "dataset/system_startup.h"
#include "engine/table.h"
#include "support/text.h"
#include "tests/platform/audio/tagged_files.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() { return bench::BenchSubfolder("import_export"); }

void StartEngine() {
  static const bool started = [] {
    dataset::StartUpSystem(dataset::KeepingSupportConventions());
    return true;
  }();
  (void)started;
}

std::string NewCatalog(const std::string& name) {
  const std::string path = (Folder() / name).string();
  fs::remove(path);
  std::vector<engine::FieldEntry> fields = catalog::EntryFieldEntries();
  engine::Table::Create(path, fields);
  return path;
}

// A Goodreads-style export of `rows` books, some values quoted.
std::string BookRows(int rows) {
  std::string csv = "Book Id,Title,Author,Publisher,Year Published,Bookshelves\r\n";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    csv += n + ",\"The Book of Things, Volume " + n + "\",Author Number " + std::to_string(i % 5000) +
           ",Caf\xC3\xA9 Press," + std::to_string(1900 + i % 120) + ",\"to-read, fiction\"\r\n";
  }
  return csv;
}

void ImportCsvRows(benchmark::State& state) {
  StartEngine();
  const std::string csv = BookRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewCatalog("import.dbf");
    state.ResumeTiming();
    catalog::CsvImport file;
    std::string error;
    file.ReadBytes(csv, error);
    catalog::ExistingEntries existing;
    catalog::ReadExistingEntries(path, existing, error);
    const catalog::ImportResult result = catalog::RunImport(path, file.Plan(existing), {}, {});
    if (result.summary.added != static_cast<size_t>(state.range(0))) state.SkipWithError(result.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ImportCsvRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportCatalog(benchmark::State& state) {
  StartEngine();
  const std::string path = NewCatalog("export.dbf");
  {
    catalog::CsvImport file;
    std::string error;
    file.ReadBytes(BookRows(static_cast<int>(state.range(0))), error);
    catalog::ExistingEntries existing;
    catalog::RunImport(path, file.Plan(existing), {.keep_duplicates = true}, {});
  }
  const std::string out = (Folder() / "export.csv").string();
  for (auto _ : state) {
    const catalog::ExportResult result = catalog::ExportCatalogToFile(path, out, {}, {});
    if (result.exported != static_cast<size_t>(state.range(0))) state.SkipWithError(result.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ExportCatalog)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A folder of `count` short tagged files, a quarter of each format.
std::string MusicFolder(int count) {
  const fs::path folder = Folder() / ("music-" + std::to_string(count));
  if (fs::exists(folder)) return folder.string();
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    const audio_samples::TaggedFormat& format = audio_samples::kTaggedFormats[i % 4];
    const std::string name = "track" + std::to_string(i) + "." + format.extension;
    audio_samples::EncodeTagged(format,
                                audio_samples::TagList("Track " + std::to_string(i), "Artist " + std::to_string(i % 10),
                                                       "Album " + std::to_string(i % 40), "Rock", 1990 + i % 30),
                                (folder / name).string());
  }
  return folder.string();
}

void ImportMusicFolder(benchmark::State& state) {
  StartEngine();
  const int count = static_cast<int>(state.range(0));
  const std::string folder = MusicFolder(count);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewCatalog("music.dbf");
    state.ResumeTiming();
    catalog::MusicImport music;
    std::string error;
    music.Scan({folder}, {}, error);
    catalog::ExistingEntries existing;
    catalog::ReadExistingEntries(path, existing, error);
    const catalog::ImportResult result = catalog::RunImport(path, music.Plan(existing), {}, {});
    if (result.summary.added != static_cast<size_t>(count)) state.SkipWithError(result.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The tags are read by GStreamer's own threads: the CPU time is the process's.
BENCHMARK(ImportMusicFolder)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
