// tomekeep-db killed (SIGKILL, as a power cut stops it) at one system call
// after another: a pack at each of its renames, flushes, removals and writes,
// an append at each of its writes. Whatever the kill point, the next open
// finds the table as it was before the command or as the command left it -
// every record with its own memo - and the next writer gets in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/ansi_case.h"
#include "tests/tools/command_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ReadAllBytes;

// Rows whose memos take from a few bytes to three blocks, so that a record
// pointing into the wrong memo file lands on another memo or inside one.
std::string Rows(int first, int last) {
  std::string csv = "TITLE,YEAR,NOTES\n";
  for (int i = first; i <= last; ++i) {
    std::string memo;
    for (int k = 0; k <= (i * 7) % 40; ++k) memo += "Memo of row " + std::to_string(i) + ". ";
    csv += "Title " + std::to_string(i) + "," + std::to_string(1900 + i) + "," + memo + "\n";
  }
  return csv;
}

class KillPointsTest : public testing_support::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    program_ = fs::absolute(std::getenv("TOMEKEEP_DB") ? std::getenv("TOMEKEEP_DB") : "tomekeep-db").string();
    pristine_ = temp_.File("pristine");
    work_ = temp_.File("work");
    fs::create_directory(pristine_);
  }

  ProgramResult In(const std::string& folder, const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv = {program_};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::RunProgram(argv, folder, input);
  }
  void Must(const std::vector<std::string>& args, const std::string& input = "") {
    const ProgramResult result = In(pristine_, args, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }

  // A dBASE IV table of 24 rows with memos (and a unique tag), every third
  // row marked deleted.
  void BuildBooksToPack(bool indexed = true) {
    fs::remove_all(pristine_);
    fs::create_directory(pristine_);
    Must({"create", "--memo", "dbase4", "books.dbf", "TITLE,C,30,0", "YEAR,N,4,0", "NOTES,M,10,0"});
    Must({"append", "books"}, Rows(1, 24));
    if (indexed) Must({"index", "--unique", "books", "TITLE", "UPPER(TITLE)"});
    Must({"delete", "books", "3", "6", "9", "12", "15", "18", "21", "24"});
  }

  void FreshWorkFolder() {
    fs::remove_all(work_);
    fs::copy(pristine_, work_);
  }

  std::string Dump(const std::string& folder) {
    const ProgramResult dumped = In(folder, {"dump", "books"});
    EXPECT_EQ(dumped.exit_code, 0) << dumped.err;
    return dumped.out;
  }

  // The names in the work folder, upper-cased; the index's semaphore file,
  // which the index engine keeps, left out.
  std::set<std::string> WorkFiles() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(work_)) {
      const std::string name = platform::AnsiUpper(entry.path().filename().string());
      if (!name.ends_with(".@S@")) names.insert(name);
    }
    return names;
  }

  std::string program_;
  std::string pristine_;
  std::string work_;
};

// The kill points of a pack: every call of each kind, until the pack runs to
// its end. The index file is rebuilt in place by the index engine, so its
// writes are left out where the table has one.
struct PackKillCase {
  const char* call;
  bool indexed;
};

TEST_F(KillPointsTest, APackKilledAnywhereLeavesEveryRecordWithItsOwnMemo) {
  const PackKillCase cases[] = {{"rename", true},  {"fsync", true},     {"unlink", true},
                                {"rename", false}, {"pwrite64", false}, {"ftruncate", false}};
  for (const PackKillCase& c : cases) {
    BuildBooksToPack(c.indexed);
    FreshWorkFolder();
    const std::string before = Dump(work_);
    ASSERT_EQ(In(work_, {"pack", "books"}).exit_code, 0);
    const std::string after = Dump(work_);
    ASSERT_NE(before, after);
    const std::set<std::string> packed_files = WorkFiles();
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(n) + (c.indexed ? ", indexed" : ""));
      FreshWorkFolder();
      const testing_support::KilledRun run =
          testing_support::RunKilledAt({program_, "pack", "books"}, c.call, n, work_);
      if (!run.killed) break;
      // The next open (here a reader) finishes the pack or takes it back.
      const std::string seen = Dump(work_);
      EXPECT_TRUE(seen == before || seen == after) << seen;
      // The next writer gets in (and rebuilds an index the pack did not
      // live to rebuild), and leaves neither temporaries nor marker.
      const ProgramResult appended = In(work_, {"append", "books"}, "TITLE,YEAR,NOTES\nNext,2000,next memo\n");
      EXPECT_EQ(appended.exit_code, 0) << appended.err;
      if (c.indexed) {
        const ProgramResult checked = In(work_, {"check", "books"});
        EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
      }
      EXPECT_EQ(WorkFiles(), packed_files);
    }
  }
}

TEST_F(KillPointsTest, APackCutOffBeforeItsRenamesLeavesOneTemporaryNamePerFile) {
  BuildBooksToPack();
  FreshWorkFolder();
  const testing_support::KilledRun run = testing_support::RunKilledAt({program_, "pack", "books"}, "rename", 1, work_);
  ASSERT_TRUE(run.killed);
  const std::set<std::string> files = WorkFiles();
  for (const char* name : {"BOOKS.$BF", "BOOKS.$BT", "BOOKS.PK$"}) EXPECT_EQ(files.count(name), 1u) << name;
  EXPECT_EQ(files.count("BOOKS.$$$"), 0u);
}

// The header's count is written after each record: killed anywhere, the
// header counts no record that is not whole in the file, and at most the last
// one that is goes uncounted.
TEST_F(KillPointsTest, AnAppendKilledAtAnyWriteLeavesAHeaderThatCountsItsRecords) {
  Must({"create", "books.dbf", "TITLE,C,30,0", "YEAR,N,4,0"});
  const std::vector<unsigned char> empty = ReadAllBytes(pristine_ + "/books.dbf");
  const uint32_t header_length = empty[8] | (empty[9] << 8);
  const uint32_t record_length = empty[10] | (empty[11] << 8);
  std::string rows = "TITLE,YEAR\n";
  for (int i = 1; i <= 12; ++i) rows += "Title " + std::to_string(i) + "," + std::to_string(1900 + i) + "\n";
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("pwrite64 #" + std::to_string(n));
    FreshWorkFolder();
    const testing_support::KilledRun run =
        testing_support::RunKilledAt({program_, "append", "books"}, "pwrite64", n, work_, rows);
    if (!run.killed) break;
    ++kills;
    const std::vector<unsigned char> bytes = ReadAllBytes(work_ + "/books.dbf");
    const uint32_t counted = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
    const uint32_t whole = static_cast<uint32_t>((bytes.size() - header_length) / record_length);
    EXPECT_LE(counted, whole);
    EXPECT_GE(counted + 1, whole);
  }
  EXPECT_GE(kills, 12);
}

}  // namespace
