// The cost of turning engine paths into system names and back: plain ASCII
// paths, the common case, must stay a copy.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/native_path.h"

namespace {

const std::string kAsciiPath = "/home/reader/Tomekeep/Catalogs/BOOKS.DBF";
const std::string kAccentedPath = "/home/jos\xE9/B\xFC" "cher/Catalogs/\xC9T\xC9 \x80.DBF";

void NativePathOf(benchmark::State& state, const std::string& path) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::NativePath(path));
}

void AnsiFromNativeOf(benchmark::State& state, const std::string& path) {
  const std::string native = platform::NativePath(path);
  for (auto _ : state) benchmark::DoNotOptimize(platform::AnsiFromNative(native));
}

BENCHMARK_CAPTURE(NativePathOf, ascii, kAsciiPath);
BENCHMARK_CAPTURE(NativePathOf, accented, kAccentedPath);
BENCHMARK_CAPTURE(AnsiFromNativeOf, ascii, kAsciiPath);
BENCHMARK_CAPTURE(AnsiFromNativeOf, accented, kAccentedPath);

}  // namespace
