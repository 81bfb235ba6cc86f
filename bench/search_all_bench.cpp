// Search in all catalogs over 10 catalogs of 100,000 entries each (833 bytes
// a record, 833 MB in all), against the time it takes to read every byte of
// the same table files from the page cache: the search should stay within
// three times that reading. Catalogs have no memo files, so the .dbf files
// are all there is to read.
//
// Run build/release/bench/tomekeep_bench --benchmark_filter='AllCatalogs'.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_table.h"
#include "catalog/search_all.h"
#include "engine/startup.h"
#include "platform/codepage.h"
#include "support/support_startup.h"

namespace {

constexpr int kCatalogs = 10;
constexpr size_t kEntriesPerCatalog = 100000;

const std::vector<bench::BenchField> kCatalogFields = {{"TITLE", 'C', 80},  {"AUTHOR", 'C', 80}, {"PUBLISHER", 'C', 80},
                                                       {"YEAR", 'N', 4},    {"GENRE", 'C', 80},  {"TAGS", 'C', 254},
                                                       {"FILE", 'C', 254}};

const std::vector<std::string> kWords = {
    "night", "garden", "\xE9mile", "caf\xE9", "river", "moon", "stone", "house", "winter", "summer", "light",
    "dark",  "song",   "k\xF6nig", "storm", "city",   "dream", "glass", "fire",  "silent", "blue",   "road",
    "sea",   "bridge", "crown",   "feather", "orchard", "letters", "shadow", "wind", "castle", "years"};
const std::vector<std::string> kNames = {"Ursula Le Guin", "Frank Herbert", "Fran\xE7oise Sagan", "Miles Davis",
                                         "Astrid Lindgren", "Italo Calvino", "Haruki Murakami", "John Coltrane",
                                         "Olga Tokarczuk", "Jos\xE9 Saramago", "Nadine Gordimer", "Chinua Achebe"};
const std::vector<std::string> kGenres = {"Fantasy", "Jazz", "Crime", "Poetry", "History", "Rock", "Classical",
                                          "Science Fiction", "Drama", "Folk", "Blues", "Travel"};

void Put(std::string& record, const std::string& text, size_t length) {
  std::string field = text.substr(0, length);
  field.resize(length, ' ');
  record += field;
}

// One catalog of generated entries, text in code page 850 as the program
// stores it; a file path on every third entry.
void WriteCatalog(const std::string& path, unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](const std::vector<std::string>& words) { return words[random() % words.size()]; };
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  const std::string header = bench::BenchTableHeader(kCatalogFields, kEntriesPerCatalog, 2026);
  std::fwrite(header.data(), 1, header.size(), file);
  std::string record;
  for (size_t i = 0; i < kEntriesPerCatalog; ++i) {
    std::string title = pick(kWords);
    for (int w = static_cast<int>(random() % 4); w >= 0; --w) title += " " + pick(kWords);
    record.assign(1, ' ');
    Put(record, title, 80);
    Put(record, pick(kNames), 80);
    Put(record, random() % 3 == 0 ? "" : "Publisher " + std::to_string(random() % 40), 80);
    const std::string year = random() % 10 == 0 ? "" : std::to_string(1900 + random() % 126);
    record += std::string(4 - year.size(), ' ') + year;
    Put(record, pick(kGenres), 80);
    Put(record, random() % 2 == 0 ? "" : pick(kWords) + " " + pick(kWords), 254);
    Put(record, i % 3 == 0 ? "/home/user/Music/" + title + ".ogg" : "", 254);
    platform::AnsiToOemBytes(record.data() + 1, record.size() - 1);
    std::fwrite(record.data(), 1, record.size(), file);
  }
  std::fputc(0x1A, file);
  std::fclose(file);
}

// The catalogs folder with its ten catalogs, written once for the run.
const catalog::CatalogsFolder& Folder() {
  static const catalog::CatalogsFolder folder = [] {
    support::SupportStartupFor({"en", "US"});
    engine::EngineStartup();
    const std::string path = bench::BenchSubfolder("search_all").string();
    for (int c = 0; c < kCatalogs; ++c) {
      WriteCatalog(path + "/Catalog " + std::to_string(c) + ".dbf", 20261214u + static_cast<unsigned>(c));
    }
    return catalog::CatalogsFolder(path);
  }();
  return folder;
}

void SetBytes(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// Every byte of every table file, read in 1 MB pieces from the page cache.
void BM_AllCatalogsReadFiles(benchmark::State& state) {
  const catalog::CatalogsFolder& folder = Folder();
  std::vector<char> buffer(1 << 20);
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& name : folder.Names()) {
      const int fd = ::open(folder.FileOf(name, ".dbf").c_str(), O_RDONLY);
      if (fd < 0) std::abort();
      for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += got;
      ::close(fd);
    }
    benchmark::DoNotOptimize(bytes);
  }
  SetBytes(state, bytes);
}
BENCHMARK(BM_AllCatalogsReadFiles)->Unit(benchmark::kMillisecond);

struct SearchCase {
  const char* key;
  catalog::SearchFields fields;
};
// 0: a word in no entry, with the page's usual boxes (every text field is
// read to its end); 1: a common word, usual boxes; 2: a year, all six boxes.
const SearchCase kSearches[] = {{"zebra", {true, true, true, true, true, false}},
                                {"moon", {true, true, true, true, true, false}},
                                {"1969", {true, true, true, true, true, true}}};

void BM_AllCatalogsSearch(benchmark::State& state) {
  const catalog::CatalogsFolder& folder = Folder();
  const SearchCase& search = kSearches[state.range(0)];
  size_t found = 0;
  for (auto _ : state) {
    const catalog::AllCatalogsResults all = catalog::SearchAllCatalogs(folder, search.key, search.fields);
    if (!all.unsearched.empty()) state.SkipWithError(all.unsearched.front().failure.text.c_str());
    found = all.Count();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
  SetBytes(state, static_cast<int64_t>(kCatalogs * kEntriesPerCatalog * bench::BenchRecordLength(kCatalogFields)));
}
BENCHMARK(BM_AllCatalogsSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
