// Memo files: adding 100,000 memos of 1 KB, reading them all back and packing
// the table with its memo file; then whole programs dumping that table as
// text: tomekeep-db dump beside Debian's pgdbf, a C converter that reads the
// same table and memo file. Run together, so both sides see the same machine.
//
// Every memo added is flushed to the disk (one fsync each), so the adding
// figure on a disk is the disk's; run with TMPDIR=/dev/shm to see the
// program's own cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "dataset/system_startup.h"
#include "engine/create.h"
#include "engine/fields.h"
#include "engine/internal/memo_create.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/pack.h"
#include "engine/records.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "support/errors.h"
#include "support/settings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kMemos = 100000;
constexpr size_t kMemoSize = 1024;

fs::path BenchFolder() { return bench::BenchSubfolder("memo"); }

void StartEngine() {
  static bool started = false;
  if (!started) {
    started = true;
    dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
    support::Settings().AnsiTables = true;
    support::SetAutoReport(false);
  }
}

// The memo text of record i: 1 KB of lines.
std::string MemoText(int i) {
  std::string text = "Memo " + std::to_string(i) + "\r\n";
  while (text.size() < kMemoSize) text += "The quick brown fox jumps over the lazy dog, again and again.\r\n";
  text.resize(kMemoSize);
  text.back() = '.';
  return text;
}

// A table TITLE C40, NOTES M with a FoxPro memo file (blocks of 64), the form
// both sides read.
std::string CreateTable(const std::string& name) {
  const std::string path = (BenchFolder() / (name + ".dbf")).string();
  std::vector<engine::FieldEntry> fields = {{"TITLE", 'C', 40, 0, 0}, {"NOTES", 'M', 10, 0, 0}};
  engine::CreateDbf(path, fields);
  fs::remove(BenchFolder() / (name + ".DBT"));
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  std::fputc(0xF5, file);
  std::fclose(file);
  engine::CreateEmptyMemoFile((BenchFolder() / (name + ".fpt")).string(), 0xF5, 64, "bench");
  return path;
}

void FillTable(const std::string& path) {
  engine::Use(path + " exclusive");
  for (int i = 0; i < kMemos; ++i) {
    const int32_t block = memo::AddMemo(MemoText(i));
    engine::ClearRecord();
    engine::SetFieldText(1, "Title " + std::to_string(i));
    engine::SetFieldInteger(2, block);
    engine::Append();
  }
  engine::CloseDbf();
}

// The filled table, made once and kept for the reading benchmarks.
const std::string& FilledTable() {
  static const std::string path = [] {
    StartEngine();
    const std::string made = CreateTable("filled");
    FillTable(made);
    return made;
  }();
  return path;
}

void BM_AddMemos(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) {
    const std::string path = CreateTable("adding");
    FillTable(path);
    if (support::ErrorCode() != 0) state.SkipWithError("the engine recorded an error");
  }
  state.SetItemsProcessed(state.iterations() * kMemos);
}
BENCHMARK(BM_AddMemos)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Every memo in record order, as dump reads them: argument 0 with the table
// open exclusively, 1 shared (the read-ahead window lives briefly), 2 shared
// with a record lock held (no window: every memo read from the file).
void BM_ReadMemos(benchmark::State& state) {
  const std::string& path = FilledTable();
  StartEngine();
  size_t bytes = 0;
  for (auto _ : state) {
    engine::Use(state.range(0) == 0 ? path + " exclusive" : path);
    if (state.range(0) == 2 && !engine::RLock()) state.SkipWithError("no record lock");
    std::string text;
    for (engine::GoTop(); !engine::dEOF(); engine::Skip(1)) {
      memo::ReadMemoText(engine::FieldInteger(2), text);
      bytes += text.size();
    }
    engine::CloseDbf();
    if (support::ErrorCode() != 0) state.SkipWithError("the engine recorded an error");
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * kMemos);
}
BENCHMARK(BM_ReadMemos)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pack with every other record deleted: half the memos move to the new file.
void BM_PackMemos(benchmark::State& state) {
  const std::string& filled = FilledTable();
  StartEngine();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = (BenchFolder() / "packing.dbf").string();
    fs::copy_file(filled, path, fs::copy_options::overwrite_existing);
    fs::copy_file(BenchFolder() / "filled.fpt", BenchFolder() / "packing.fpt", fs::copy_options::overwrite_existing);
    engine::Use(path + " exclusive");
    for (int32_t r = 1; r <= kMemos; r += 2) {
      engine::GO(r);
      engine::DeleteRec();
    }
    state.ResumeTiming();
    engine::Pack();
    engine::CloseDbf();
    if (support::ErrorCode() != 0) state.SkipWithError("the engine recorded an error");
  }
}
BENCHMARK(BM_PackMemos)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Runs a program with its output thrown away; its exit status.
int RunQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CPU seconds (user + system) the ended children of this process used so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The program's own CPU time shows as the counter child_cpu_s (per run).
void RunDump(benchmark::State& state, const std::vector<std::string>& argv) {
  const double cpu_before = ChildrenCpuSeconds();
  for (auto _ : state) {
    if (RunQuietly(argv) != 0) state.SkipWithError(("failed: " + argv[0]).c_str());
  }
  state.counters["child_cpu_s"] = (ChildrenCpuSeconds() - cpu_before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kMemos);
}

void BM_DumpProcess_TomekeepDb(benchmark::State& state) {
  RunDump(state, {TOMEKEEP_DB_PATH, "dump", "--ansi", FilledTable()});
}
BENCHMARK(BM_DumpProcess_TomekeepDb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DumpProcess_Pgdbf(benchmark::State& state) {
  RunDump(state, {"pgdbf", "-s", "cp1252", "-m", (BenchFolder() / "filled.fpt").string(), FilledTable()});
}
BENCHMARK(BM_DumpProcess_Pgdbf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
