// tomekeep-db killed with SIGKILL at its system calls, as a power cut or
// `kill -9` would stop it, on a dBASE IV table with memos and two tags: the
// index file keeps its tags whole and the next commands go on without help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

// How many calls of one system call are tried at most; the commands below
// make fewer, so every one of them is a kill point.
constexpr int kMostCalls = 200;

const std::string kTags = "TITLE,F,T,UPPER(TITLE)\n\nYEAR,F,F,YEAR\nYEAR > 1900\n";

std::string Rows(int first, int count) {
  std::string rows = "TITLE,YEAR,NOTES\n";
  for (int i = first; i < first + count; ++i) {
    rows += "Title " + std::to_string(i) + "," + std::to_string(1850 + i % 120) + ",Notes on " +
            std::to_string(i) + "\n";
  }
  return rows;
}

class IndexKillsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_EQ(Run({"create", "books", "TITLE, C, 30, 0", "YEAR, N, 4, 0", "NOTES, M, 10, 0"}).exit_code, 0);
    ASSERT_EQ(Run({"append", "books"}, Rows(0, 60)).exit_code, 0);
    ASSERT_EQ(Run({"index", "--unique", "books", "title", "UPPER(TITLE)"}).exit_code, 0);
    ASSERT_EQ(Run({"index", "books", "year", "YEAR", "--for", "YEAR > 1900"}).exit_code, 0);
  }

  KilledRun RunKilled(const std::vector<std::string>& args, const std::string& call, int nth,
                      const std::string& input = "") const {
    std::vector<std::string> argv = {std::getenv("TOMEKEEP_DB")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunKilledAt(argv, call, nth, temp_.Path(), input);
  }

  // The index file is sound for every record the table holds.
  void ExpectSound(const std::string& where) const {
    const ProgramResult check = Run({"check", "books"});
    EXPECT_EQ(check.exit_code, 0) << where << "\n" << check.out << check.err;
  }

  std::string IndexPath() const { return temp_.File("books.MDX"); }
};

// The rebuilds write the new index file whole under a name of its own and
// rename it over the old one: killed at any step they leave the old file or
// the new one, with every tag definition, and reindex mends what the kill cut
// short.
TEST_F(IndexKillsTest, RebuildsKilledAtAnyStepLeaveTheTagDefinitions) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> tags_after;  // what `tags` may print after the kill
  };
  const std::string added = kTags + "LATEST,T,F,YEAR\n\n";
  const Case cases[] = {
      {{"reindex", "books"}, {kTags}},
      {{"pack", "books"}, {kTags}},
      {{"index", "--descending", "books", "latest", "YEAR"}, {kTags, added}},
  };
  for (const Case& c : cases) {
    for (const char* call : {"pwrite64", "fsync", "rename", "unlink", "ftruncate"}) {
      for (int nth = 1; nth <= kMostCalls; ++nth) {
        // Something for pack to remove, while records are left.
        Run({"delete", "books", "1"});
        const std::string where = c.args[0] + " killed at " + call + " " + std::to_string(nth);
        const KilledRun run = RunKilled(c.args, call, nth);
        const ProgramResult tags = Run({"tags", "books"});
        EXPECT_EQ(tags.exit_code, 0) << where << "\n" << tags.err;
        EXPECT_NE(std::find(c.tags_after.begin(), c.tags_after.end(), tags.out), c.tags_after.end())
            << where << "\n" << tags.out;
        const ProgramResult reindex = Run({"reindex", "books"});
        EXPECT_EQ(reindex.exit_code, 0) << where << "\n" << reindex.err;
        EXPECT_FALSE(std::filesystem::exists(temp_.File("BOOKS.MD$"))) << where;
        ExpectSound(where);
        if (!run.killed) break;
      }
    }
  }
}

// An append killed anywhere - also inside its index update, where it holds
// the semaphore as the one writer, or just after it made the semaphore file
// and before it wrote its record - leaves counts that no living program
// holds. The next append neither waits for them nor fails on them, and
// reindex takes in the killed append's record.
TEST_F(IndexKillsTest, AppendKilledAtAnyStepDoesNotHoldUpTheNext) {
  int next_title = 100;
  for (const char* call : {"pwrite64", "fsync", "ftruncate", "unlink"}) {
    for (int nth = 1; nth <= kMostCalls; ++nth) {
      const std::string where = std::string("append killed at ") + call + " " + std::to_string(nth);
      const KilledRun run = RunKilled({"append", "books"}, call, nth, Rows(next_title, 1));
      next_title += 1;
      const ProgramResult next = Run({"append", "books"}, Rows(next_title++, 1));
      EXPECT_EQ(next.exit_code, 0) << where << "\n" << next.err;
      EXPECT_EQ(next.out, "1 records appended\n") << where;
      const ProgramResult reindex = Run({"reindex", "books"});
      EXPECT_EQ(reindex.exit_code, 0) << where << "\n" << reindex.err;
      ExpectSound(where);
      if (!run.killed) break;
    }
  }
}

// An append cut short after its record reached the file, before the header
// counted it: check and reindex count the records the file holds, as dump
// does; reindex indexes that record and counts it in the header.
TEST_F(IndexKillsTest, RecordsBeyondTheHeaderCountAreCheckedIndexedAndCounted) {
  const std::string table = temp_.File("books.DBF");
  const std::string aside = temp_.File("aside.mdx");
  ASSERT_EQ(std::rename(IndexPath().c_str(), aside.c_str()), 0);
  ASSERT_EQ(Run({"append", "books"}, Rows(500, 1)).exit_code, 0);
  ASSERT_EQ(std::rename(aside.c_str(), IndexPath().c_str()), 0);
  std::vector<unsigned char> bytes = ReadAllBytes(table);
  ASSERT_EQ(bytes[4], 61);
  bytes[4] = 60;
  WriteAllBytes(table, bytes);

  const ProgramResult dump = Run({"dump", "--memo-blocks", "books"});
  EXPECT_NE(dump.out.find("\r\n61,0,Title 500,1870,"), std::string::npos) << dump.out;
  const ProgramResult check = Run({"check", "books"});
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_EQ(check.out,
            "TITLE: 60 keys, 61 expected, 1 faults\n"
            "TITLE: record 61 is missing\n"
            "YEAR: 9 keys, in order, as the records give them\n");
  ExpectOutput(Run({"reindex", "books"}), "2 tags rebuilt\n");
  bytes = ReadAllBytes(table);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 4, bytes.begin() + 8),
            (std::vector<unsigned char>{61, 0, 0, 0}));
  ExpectOutput(Run({"check", "books"}),
               "TITLE: 61 keys, in order, as the records give them\n"
               "YEAR: 9 keys, in order, as the records give them\n");
  ExpectOutput(Run({"find", "--exact", "books", "title", "TITLE 500"}), "61\n");
}

}  // namespace
}  // namespace testing_support
