// tomekeep-db append with several writers at once, a failure part-way, and
// input it refuses: control characters, bytes that are no UTF-8, values far
// too long to echo whole.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "memo/memo_lock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/second_process.h"
#include "tests/tools/command_fixture.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ReadAllBytes;

class AppendInputTest : public testing_support::CommandTest {
 protected:
  // books.dbf: TITLE C30, NOTES M (dBASE IV memo file, blocks of 512), YEAR N4.
  std::string MemoTable() const {
    const ProgramResult created =
        Run({"create", "books.dbf", "title, C, 30, 0", "notes, M, 10, 0", "year, N, 4, 0"});
    EXPECT_EQ(created.exit_code, 0) << created.err;
    return temp_.File("books.dbf");
  }

  // A header and `rows` rows of writer `name`: title, a memo with `filler`
  // characters after its name, a year.
  static std::string WriterInput(const std::string& name, int rows, size_t filler) {
    std::string csv = "TITLE,NOTES,YEAR\n";
    for (int i = 0; i < rows; ++i) {
      csv += name + " " + std::to_string(i) + ",\"memo of " + name + " " + std::to_string(i) + ": " +
             std::string(filler, 'm') + "\"," + std::to_string(1000 + i) + "\n";
    }
    return csv;
  }
};

// Three writers that each add memos and index keys wait for one another's
// locks (memo file, append lock, index semaphore) and all finish.
TEST_F(AppendInputTest, ThreeWritersOnAnIndexedMemoTableAllFinish) {
  MemoTable();
  ASSERT_EQ(Run({"index", "books", "TITLE", "UPPER(TITLE)"}).exit_code, 0);
  constexpr int kRows = 600;
  const std::vector<std::string> writers = {"alpha", "beta", "gamma"};
  std::vector<ProgramResult> results(writers.size());
  std::vector<std::thread> running;
  for (size_t w = 0; w < writers.size(); ++w) {
    running.emplace_back([&, w] { results[w] = Run({"append", "books"}, WriterInput(writers[w], kRows, 300)); });
  }
  for (std::thread& writer : running) writer.join();
  for (const ProgramResult& result : results) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "600 records appended\n");
    EXPECT_EQ(result.exit_code, 0);
  }
  const ProgramResult check = Run({"check", "books"});
  EXPECT_EQ(check.out, "TITLE: 1800 keys, in order, as the records give them\n");
  EXPECT_EQ(check.exit_code, 0);
  // Every writer's rows are there, each with its own memo, in its own order.
  const ProgramResult dumped = Run({"dump", "books"});
  ASSERT_EQ(dumped.exit_code, 0);
  for (const std::string& writer : writers) {
    size_t at = 0;
    for (int i = 0; i < kRows; ++i) {
      const std::string row = writer + " " + std::to_string(i) + ",memo of " + writer + " " + std::to_string(i) +
                              ": " + std::string(300, 'm') + "," + std::to_string(1000 + i) + "\r\n";
      at = dumped.out.find(row, at);
      ASSERT_NE(at, std::string::npos) << row;
    }
  }
}

// The memo file's lock is waited for as long as the append lock: a writer
// that holds it for 5 seconds (longer than the memo lock used to be waited
// for) does not make the append give up.
TEST_F(AppendInputTest, TheMemoLockIsWaitedForAsLongAsTheAppendLock) {
  MemoTable();
  const std::string memo_file = platform::ResolveCaseInsensitive(temp_.File("books.dbt"));
  testing_support::SecondProcess other([&memo_file](platform::File& held) {
    if (held.Open(memo_file, platform::kModeShared) != 0) return 1;
    return held.LockRange(memo::kMemoLockOffset, memo::kMemoLockLength);
  });
  ASSERT_EQ(other.SetupResult(), 0);
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    other.Release();
  });
  const ProgramResult result = Run({"append", "books"}, WriterInput("late", 2, 10));
  release.join();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "2 records appended\n");
  EXPECT_EQ(result.exit_code, 0);
}

// A write that fails part-way (here the memo file may not grow beyond six
// blocks) keeps the rows before it and says from which line to go on; the
// rest, appended from there, completes the table without a row twice.
TEST_F(AppendInputTest, AFailurePartWaySaysFromWhichLineToResume) {
  const std::string table = MemoTable();
  // Small enough that the input itself is written whole under the limit.
  const std::string input = WriterInput("row", 10, 150);
  ProgramResult failed;
  {
    const testing_support::FileSizeLimit six_blocks(6 * 512);
    failed = Run({"append", "books"}, input);
  }
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.out, "5 records appended\n");
  EXPECT_EQ(failed.err,
            "Error # 29 (Device write fault)\n" + temp_.Path() + "/books.dbt [WriteGroupHeader()]\n"
                "tomekeep-db append: 5 of 10 rows appended; resume from input line 7 (with the header row before it)\n");

  std::string rest = "TITLE,NOTES,YEAR\n";
  size_t line_start = 0;
  for (int line = 1; line_start < input.size(); ++line) {
    const size_t next = input.find('\n', line_start) + 1;
    if (line >= 7) rest += input.substr(line_start, next - line_start);
    line_start = next;
  }
  const ProgramResult resumed = Run({"append", "books"}, rest);
  EXPECT_EQ(resumed.out, "5 records appended\n");
  EXPECT_EQ(resumed.exit_code, 0);
  const ProgramResult dumped = Run({"dump", "books"});
  std::string expected = "_recno,_deleted,TITLE,NOTES,YEAR\r\n";
  for (int i = 0; i < 10; ++i) {
    expected += std::to_string(i + 1) + ",0,row " + std::to_string(i) + ",memo of row " + std::to_string(i) + ": " +
                std::string(150, 'm') + "," + std::to_string(1000 + i) + "\r\n";
  }
  EXPECT_EQ(dumped.out, expected);
  EXPECT_EQ(ReadAllBytes(table).size(), 32u + 3 * 32 + 1 + 10 * 45 + 1);
}

// NUL and the other control characters (tab, CR and LF excepted) are refused
// in every field, with the row and the column, and nothing is written.
TEST_F(AppendInputTest, ControlCharactersAreRefusedWithTheirRowAndColumn) {
  struct Case {
    std::string input;
    std::string err;
  };
  const std::string refused = "; only tab, CR and LF are taken (nothing was appended)\n";
  const std::vector<Case> cases = {
      {std::string("TITLE\nX\0Y\n", 10), "line 2, column 1 (TITLE): holds the control character U+0000" + refused},
      {"TITLE,NOTES\nDune,ok\nEmma,\"esc \x1B\"\n", "line 3, column 2 (NOTES): holds the control character U+001B" +
                                                        refused},
      {"NOTES,TITLE\n\"bell\x07\",x\n", "line 2, column 1 (NOTES): holds the control character U+0007" + refused},
      {"TITLE\nform\x0C" "feed\n", "line 2, column 1 (TITLE): holds the control character U+000C" + refused},
      {"TITLE\nvertical\x0Btab\n", "line 2, column 1 (TITLE): holds the control character U+000B" + refused},
      {"TITLE\ndelete\x7F\n", "line 2, column 1 (TITLE): holds the control character U+007F" + refused},
      {"TITLE\nnext\xC2\x85line\n", "line 2, column 1 (TITLE): holds the control character U+0085" + refused},
      {std::string("YEAR\n19\0" "65\n", 9), "line 2, column 1 (YEAR): holds the control character U+0000" + refused},
      {"TITLE\n\"two\nlines\"\nthird\x01\n", "line 4, column 1 (TITLE): holds the control character U+0001" +
                                               refused},
  };
  const std::string table = MemoTable();
  const std::vector<unsigned char> before = ReadAllBytes(table);
  const std::vector<unsigned char> memo_before = ReadAllBytes(temp_.File("books.dbt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const ProgramResult result = Run({"append", "books"}, c.input);
    EXPECT_EQ(result.err, "tomekeep-db append: " + c.err);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(ReadAllBytes(table), before);
    EXPECT_EQ(ReadAllBytes(temp_.File("books.dbt")), memo_before);
  }
  // Tab, CR and LF stay welcome in a memo.
  const ProgramResult welcome = Run({"append", "books"}, "NOTES\n\"a\tb\r\nc\"\n");
  EXPECT_EQ(welcome.out, "1 records appended\n");
  EXPECT_EQ(Run({"memo", "books", "1", "notes"}).out, "a\tb\r\nc");
}

// A value is echoed in a message only up to 60 characters, with its length;
// bytes that are no UTF-8 are named by their offset, never echoed.
TEST_F(AppendInputTest, MessagesShowValuesCutAndNameTheCodePage) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  // A cell of a megabyte: long enough that echoing it whole would drown the
  // message, short enough to pass quickly through every build.
  const std::string huge(1024 * 1024, '7');
  const std::string long_text = "\xC5\x81" + std::string(99, 'o');
  const std::vector<Case> cases = {
      {{"append", "books"}, "YEAR\n" + huge + "x\n",
       "line 2, column 1 (YEAR): \"" + std::string(60, '7') + "\xE2\x80\xA6\" (1,048,577 characters) is not a number"
       " (nothing was appended)\n"},
      {{"append", "books"}, "YEAR\n" + huge + "\n",
       "line 2, column 1 (YEAR): \"" + std::string(60, '7') + "\xE2\x80\xA6\" (1,048,576 characters) does not fit "
       "in N(4) (nothing was appended)\n"},
      {{"append", "books"}, "NOTES\n" + long_text + "\n",
       "line 2, column 1 (NOTES): \"\xC5\x81" + std::string(59, 'o') + "\xE2\x80\xA6\" (100 characters) holds \"\xC5\x81\""
       " (U+0141), which a table in code page 850 cannot store (nothing was appended)\n"},
      {{"append", "--ansi", "books"}, "NOTES\n" + long_text + "\n",
       "line 2, column 1 (NOTES): \"\xC5\x81" + std::string(59, 'o') + "\xE2\x80\xA6\" (100 characters) holds \"\xC5\x81\""
       " (U+0141), which a table in Windows-1252 cannot store (nothing was appended)\n"},
      {{"append", "books"}, "TITLE\nok\n\xEF\xBF\xBD\xFFmile\n",
       "line 3: the input is not valid UTF-8 (byte offset 12); nothing was appended\n"},
      {{"append", "books"}, "TITLE," + std::string(80, 'Z') + "\n",
       "line 1: the table has no field \"" + std::string(60, 'Z') + "\xE2\x80\xA6\" (80 characters)\n"},
  };
  MemoTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err.substr(0, 80));
    const ProgramResult result = Run(c.args, c.input);
    EXPECT_EQ(result.err, "tomekeep-db append: " + c.err);
    EXPECT_EQ(result.exit_code, 1);
  }
}

}  // namespace
