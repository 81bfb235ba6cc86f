// Building index tags over 1,000,000 records: the key expressions, the
// external sort and the bottom-up tree writer, one character tag
// (UPPER(TITLE), 40 characters) and one numeric tag. Each build runs in a child process so that its peak memory
// is its own; beside it GNU sort orders the same keys as text lines (LC_ALL=C,
// 64 MB buffer). The counters give both wall and CPU times, both peaks and the
// ratios of the times.
//
// The keys come from the key expressions, compiled once and evaluated on
// every record, as MakeIndex builds them. The *FromField runs take them
// straight from the fields instead (the key source the index tests use), so
// that the difference is the expressions' share.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "dataset/system_startup.h"
#include "engine/tables.h"
#include "index/make_index.h"
#include "platform/ansi_case.h"
#include "support/errors.h"
#include "tests/index/field_key_source.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 1000000;

fs::path BenchFolder() { return bench::BenchSubfolder("index-build"); }

void PutU32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// TITLE C40 and PRICE N10.2, written straight as dBASE bytes, with the keys
// as text lines for GNU sort beside it.
struct BenchTable {
  std::string table;
  std::string title_lines;
  std::string price_lines;
};

const BenchTable& Table() {
  static const BenchTable files = [] {
    BenchTable result{(BenchFolder() / "BOOKS.DBF").string(), (BenchFolder() / "titles.txt").string(),
                      (BenchFolder() / "prices.txt").string()};
    std::string header(32 + 2 * 32 + 1, '\0');
    header[0] = 0x03;
    header[1] = 126;
    header[2] = 12;
    header[3] = 13;
    PutU32(header, 4, kRecords);
    header[8] = static_cast<char>(header.size() & 0xFF);
    header[9] = static_cast<char>(header.size() >> 8);
    header[10] = 51;
    const struct { const char* name; char type; uint8_t length, decimals; } fields[] = {{"TITLE", 'C', 40, 0},
                                                                                    {"PRICE", 'N', 10, 2}};
    for (int f = 0; f < 2; ++f) {
      char* at = header.data() + 32 + 32 * f;
      std::strcpy(at, fields[f].name);
      at[11] = fields[f].type;
      at[16] = static_cast<char>(fields[f].length);
      at[17] = static_cast<char>(fields[f].decimals);
    }
    header.back() = 0x0D;
    std::ofstream table(result.table, std::ios::binary);
    std::ofstream titles(result.title_lines, std::ios::binary);
    std::ofstream prices(result.price_lines, std::ios::binary);
    table << header;
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < kRecords; ++i) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      char record[64];
      char title[41];
      std::snprintf(title, sizeof title, "%s %llu of the %s", i % 3 ? "Tale" : "book",
                    static_cast<unsigned long long>(state % 1000000007), i % 2 ? "North" : "sea");
      const double price = static_cast<double>(state % 2000000) / 100.0 - 5000.0;
      std::snprintf(record, sizeof record, " %-40.40s%10.2f", title, price);
      table.write(record, 51);
      std::string upper = platform::AnsiUpper(std::string(record + 1, 40));
      titles << upper << '\n';
      prices.write(record + 41, 10) << '\n';
    }
    table << '\x1A';
    return result;
  }();
  return files;
}

struct ChildRun {
  double seconds = 0;
  double cpu_seconds = 0;  // user + system
  double peak_mb = 0;
  int status = -1;
};

// Runs `body` in a child process and measures its time and peak memory.
template <typename Body>
ChildRun InChild(Body body) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mb = usage.ru_maxrss / 1024.0;
  run.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

int BuildTag(const std::string& key, bool from_field) {
  dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
  engine::Use(Table().table + " exclusive");
  const mdx::IndexTagDefs tags = {mdx::IndexTagDef{"K", key, "", false, false}};
  const bool built = from_field ? mdx::MakeIndexWith(tags, "", testing_support::FieldKeys()) : mdx::MakeIndex(tags, "");
  engine::CloseDbf();
  return built && support::ErrorCode() == 0 ? 0 : 1;
}

int GnuSort(const std::string& lines, bool numeric) {
  const std::string out = (BenchFolder() / "sorted.txt").string();
  setenv("LC_ALL", "C", 1);
  if (numeric) {
    execlp("sort", "sort", "-n", "-S", "64M", "-o", out.c_str(), lines.c_str(), static_cast<char*>(nullptr));
  } else {
    execlp("sort", "sort", "-S", "64M", "-o", out.c_str(), lines.c_str(), static_cast<char*>(nullptr));
  }
  return 127;
}

void BuildAgainstSort(benchmark::State& state, const std::string& key, bool numeric, bool from_field) {
  const BenchTable& files = Table();
  const std::string& lines = numeric ? files.price_lines : files.title_lines;
  ChildRun ours, theirs;
  for (auto _ : state) {
    ours = InChild([&] { return BuildTag(key, from_field); });
    theirs = InChild([&] { return GnuSort(lines, numeric); });
    if (ours.status != 0 || theirs.status != 0) state.SkipWithError("a build or the sort failed");
    state.SetIterationTime(ours.seconds);
  }
  state.counters["peak_MB"] = ours.peak_mb;
  state.counters["cpu_s"] = ours.cpu_seconds;
  state.counters["sort_s"] = theirs.seconds;
  state.counters["sort_cpu_s"] = theirs.cpu_seconds;
  state.counters["sort_peak_MB"] = theirs.peak_mb;
  state.counters["ratio_to_sort"] = ours.seconds / theirs.seconds;
  state.counters["cpu_ratio_to_sort"] = ours.cpu_seconds / theirs.cpu_seconds;
}

void BM_BuildTitleTag(benchmark::State& state) { BuildAgainstSort(state, "UPPER(TITLE)", false, false); }
void BM_BuildPriceTag(benchmark::State& state) { BuildAgainstSort(state, "PRICE", true, false); }
void BM_BuildTitleTagFromField(benchmark::State& state) { BuildAgainstSort(state, "UPPER(TITLE)", false, true); }
void BM_BuildPriceTagFromField(benchmark::State& state) { BuildAgainstSort(state, "PRICE", true, true); }

BENCHMARK(BM_BuildTitleTag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildPriceTag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildTitleTagFromField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildPriceTagFromField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
