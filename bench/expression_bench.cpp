// Evaluating compiled expressions over a table of 1,000,000 records: the
// cost of reading the next record alone, and of reading it and evaluating a
// key-style and a FOR-style expression on it; and the evaluation alone on one
// record. Each benchmark iteration is one record (ns per record).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "dataset/system_startup.h"
#include "engine/navigation.h"
#include "engine/startup.h"
#include "engine/tables.h"
#include "parser/expression.h"
#include "support/errors.h"

namespace {

constexpr int kRecords = 1000000;
constexpr const char* kKeyExpression = "UPPER(TITLE)+STR(YEAR,4)";
constexpr const char* kForExpression = "YEAR > 1950 .AND. 'LE' $ UPPER(AUTHOR)";

// TITLE C40, AUTHOR C30, YEAR N4, PRICE N8.2, BOUGHT D, OWNED L: 92 bytes.
const std::vector<bench::BenchField> kFields = {{"TITLE", 'C', 40}, {"AUTHOR", 'C', 30}, {"YEAR", 'N', 4},
                                               {"PRICE", 'N', 8, 2}, {"BOUGHT", 'D', 8},  {"OWNED", 'L', 1}};

std::string Padded(const std::string& text, size_t length, bool right = false) {
  if (text.size() >= length) return text.substr(0, length);
  const std::string pad(length - text.size(), ' ');
  return right ? pad + text : text + pad;
}

void WriteTable(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bench::BenchTableHeader(kFields, kRecords, 2026);
  static const char* kAuthors[] = {"Ursula Le Guin", "Frank Herbert", "Stanislaw Lem", "Jane Austen"};
  for (int r = 1; r <= kRecords; ++r) {
    const std::string n = std::to_string(r);
    out << ' ' << Padded("The book number " + n, 40) << Padded(kAuthors[r % 4], 30)
        << Padded(std::to_string(1900 + r % 120), 4, true) << Padded("12.50", 8, true) << "20240517"
        << (r % 2 ? 'T' : 'F');
  }
  out << '\x1A';
}

// The table, written once per run into a temporary folder and open in work
// area 1 with the parser attached.
class Table {
 public:
  Table() {
    folder_ = (std::filesystem::temp_directory_path() / "tomekeep-bench-XXXXXX").string();
    if (mkdtemp(folder_.data()) == nullptr) std::abort();
    dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
    WriteTable(folder_ + "/books.dbf");
    engine::Use(folder_ + "/books");
  }
  ~Table() {
    engine::EngineShutdown();
    std::filesystem::remove_all(folder_);
  }

 private:
  std::string folder_;
};

Table& OpenTable() {
  static Table table;
  return table;
}

// Moves to the next record, starting again at the top after the last one.
void NextRecord() {
  engine::Skip(1);
  if (engine::dEOF()) engine::GoTop();
}

void BM_ReadNextRecord(benchmark::State& state) {
  OpenTable();
  engine::GoTop();
  for (auto _ : state) NextRecord();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadNextRecord)->Iterations(kRecords)->Unit(benchmark::kNanosecond);

void BM_ReadNextRecordAndEvaluate(benchmark::State& state, const char* text) {
  OpenTable();
  engine::GoTop();
  parser::CompiledExpression* e = parser::AssignExpr(text);
  for (auto _ : state) {
    NextRecord();
    benchmark::DoNotOptimize(parser::Evaluate(e));
  }
  parser::FreeExpression(e);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ReadNextRecordAndEvaluate, key, kKeyExpression)->Iterations(kRecords);
BENCHMARK_CAPTURE(BM_ReadNextRecordAndEvaluate, for, kForExpression)->Iterations(kRecords);

void BM_EvaluateOnly(benchmark::State& state, const char* text) {
  OpenTable();
  engine::GoTop();
  parser::CompiledExpression* e = parser::AssignExpr(text);
  for (auto _ : state) benchmark::DoNotOptimize(parser::Evaluate(e));
  parser::FreeExpression(e);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_EvaluateOnly, key, kKeyExpression)->Iterations(kRecords);
BENCHMARK_CAPTURE(BM_EvaluateOnly, for, kForExpression)->Iterations(kRecords);

void BM_Compile(benchmark::State& state, const char* text) {
  OpenTable();
  for (auto _ : state) {
    parser::CompiledExpression* e = parser::AssignExpr(text);
    parser::FreeExpression(e);
  }
}
BENCHMARK_CAPTURE(BM_Compile, key, kKeyExpression);

}  // namespace
