// The physical floor of the catalog timings: reading the same catalog file's
// bytes from the page cache, 64 KiB at a time into one buffer, as fast as
// this machine can. Opening, listing and searching are compared with it in
// the same run. Timing only; run build/release/bench/tomekeep_app_bench.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "bench/app_timing_fixture.h"

namespace {

void BM_ReadCatalogFileFloor(benchmark::State& state) {
  const std::string path = app_timing::CatalogFile();
  std::vector<char> buffer(64 * 1024);
  int64_t bytes = 0;
  for (auto _ : state) {
    const int file = open(path.c_str(), O_RDONLY);
    ssize_t got = 0;
    while ((got = read(file, buffer.data(), buffer.size())) > 0) bytes += got;
    close(file);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadCatalogFileFloor)->Unit(benchmark::kMillisecond);

}  // namespace
