// tomekeep-db append, delete, recall, pack and locate, run as the real
// program; what they write is read back with dbfread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/locks.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/second_process.h"
#include "tests/tools/command_fixture.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ReadAllBytes;
using testing_support::SecondProcess;

constexpr const char* kHeader = "TITLE,AUTHOR,YEAR,PRICE,BOUGHT,OWNED\n";

// Western European letters, quoting, dates, decimals and logicals.
const std::string kRows =
    "Les Misérables,Victor Hugo,1862,12.50,2024-12-25,T\n"
    "\"Über, alles\",Jürgen Groß,1999,0.99,,F\r\n"
    "\"Año \"\"nuevo\"\"\",Peña,2001,-3.5,2000-02-29,y\n"
    "\n"
    "\"Ærø\nLine\",Øster,0,,19991231,no\n";

// A record count, then one line for each record. The blank line in kRows gives no record and the
// quoted line break stays inside one title, so six input lines give 4 records. The count line is
// two characters long; tests drop it with substr(2) to put another count before the records.
const std::string kReadBack =
    "4\n"
    "[\"Les Misérables\", \"Victor Hugo\", 1862, 12.5, \"2024-12-25\", true]\n"
    "[\"Über, alles\", \"Jürgen Groß\", 1999, 0.99, null, false]\n"
    "[\"Año \\\"nuevo\\\"\", \"Peña\", 2001, -3.5, \"2000-02-29\", true]\n"
    "[\"Ærø\\nLine\", \"Øster\", 0, 0.0, \"1999-12-31\", false]\n";

class UpdateCommandsTest : public testing_support::CommandTest {
 protected:
  static void ExpectSuccess(const ProgramResult& result, const std::string& out) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.exit_code, 0);
  }

  static void ExpectFailure(const ProgramResult& result, const std::string& err) {
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.exit_code, 1);
  }
};

TEST_F(UpdateCommandsTest, AppendedRowsReadBackInDbfreadFromAnOemTable) {
  const std::string path = EmptyCatalog();
  ExpectSuccess(Run({"append", "books"}, kHeader + kRows), "4 records appended\n");
  ExpectSuccess(ReadWithDbfread(path, "cp850"), kReadBack);
  // The text is stored in code page 850: e-acute is 0x82 there.
  const std::vector<unsigned char> bytes = ReadAllBytes(path);
  // The file header takes 32 bytes, six field descriptors 32 each and their end byte 1; the
  // deletion mark of record 1 adds another. The title thus starts at byte 226, and the e-acute,
  // its eighth character, is byte 233.
  const size_t title = 32 * 7 + 1 + 1;
  EXPECT_EQ(bytes[title + 7], 0x82);
}

TEST_F(UpdateCommandsTest, AppendedRowsReadBackInDbfreadFromAnAnsiTable) {
  const std::string path = EmptyCatalog();
  // The euro sign exists in Windows-1252 but not in code page 850, so this row is accepted here
  // and would be refused without --ansi.
  ExpectSuccess(Run({"append", "books", "--ansi"}, kHeader + kRows + "€uro,,1,1,,\n"), "5 records appended\n");
  ExpectSuccess(ReadWithDbfread(path, "cp1252"),
                "5\n" + kReadBack.substr(2) + "[\"€uro\", \"\", 1, 1.0, null, false]\n");
}

TEST_F(UpdateCommandsTest, ColumnsMayComeInAnyOrderAndFieldsLeftOutStayBlank) {
  const std::string path = EmptyCatalog();
  // Header names match without regard to case. The fields left out read back as empty text, zero
  // or null.
  ExpectSuccess(Run({"append", "books"}, "owned,Title\nT,Dune\n"), "1 records appended\n");
  ExpectSuccess(ReadWithDbfread(path, "cp850"), "1\n[\"Dune\", \"\", 0, 0.0, null, true]\n");
}

TEST_F(UpdateCommandsTest, DumpOutputAppendsToATableOfTheSameLayout) {
  EmptyCatalog();
  EmptyCatalog("copy.dbf");
  ASSERT_EQ(Run({"append", "books"}, kHeader + kRows).exit_code, 0);
  // The dump carries this deletion in its _deleted column, which append takes over, while _recno
  // is skipped. The copy starts empty, so its records get the same numbers and both dumps must be
  // equal.
  ASSERT_EQ(Run({"delete", "books", "2"}).exit_code, 0);
  const ProgramResult dumped = Run({"dump", "books"});
  ASSERT_EQ(dumped.exit_code, 0);
  ExpectSuccess(Run({"append", "copy"}, dumped.out), "4 records appended\n");
  ExpectSuccess(Run({"dump", "copy"}), dumped.out);
}

TEST_F(UpdateCommandsTest, BadInputIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string input;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"TITLE,PAGES\nDune,3\n", "tomekeep-db append: line 1: the table has no field \"PAGES\"\n"},
      {"TITLE,title\nDune,Dune\n", "tomekeep-db append: line 1: field \"title\" is named twice\n"},
      {"TITLE\nDune\n\"Emma\nZola\n", "tomekeep-db append: line 3: unterminated quoted field\n"},
      {"TITLE\n\"Dune\"x\n", "tomekeep-db append: line 2: text after a closing quote\n"},
      {"TITLE\nDu\"ne\n", "tomekeep-db append: line 2: a quote inside an unquoted field\n"},
      {"", "tomekeep-db append: no header row naming the fields\n"},
      {"TITLE,YEAR\nDune,1965\nEmma\n",
       "tomekeep-db append: line 3: 1 values where the header names 2 fields (nothing was appended)\n"},
      {"TITLE\nDune\nA title that is far too long for thirty\n",
       "tomekeep-db append: line 3, column 1 (TITLE): text of 39 characters does not fit in C(30) (nothing was appended)\n"},
      {"YEAR\n1965\n12345\n",
       "tomekeep-db append: line 3, column 1 (YEAR): 12345 does not fit in N(4) (nothing was appended)\n"},
      {"PRICE\n1.255\n", "tomekeep-db append: line 2, column 1 (PRICE): 1.255 has more decimals than N(8,2) holds "
                         "(nothing was appended)\n"},
      {"PRICE\n\"1,5\"\n", "tomekeep-db append: line 2, column 1 (PRICE): \"1,5\" is not a number (nothing was appended)\n"},
      {"BOUGHT\n2023-02-29\n",
       "tomekeep-db append: line 2, column 1 (BOUGHT): \"2023-02-29\" is not a date (write YYYY-MM-DD) (nothing was appended)\n"},
      {"OWNED\nmaybe\n", "tomekeep-db append: line 2, column 1 (OWNED): \"maybe\" is not a logical value (write T or F) "
                         "(nothing was appended)\n"},
      {"TITLE\n€uro\n", "tomekeep-db append: line 2, column 1 (TITLE): \"€uro\" holds \"€\" (U+20AC), which a "
                        "table in code page 850 cannot store (nothing was appended)\n"},
      {"TITLE\n\xE2\x82\n",
       "tomekeep-db append: line 2: the input is not valid UTF-8 (byte offset 6); nothing was appended\n"},
  };
  const std::string path = EmptyCatalog();
  const std::vector<unsigned char> before = ReadAllBytes(path);
  for (const Case& c : cases) {
    const ProgramResult result = Run({"append", "books"}, c.input);
    EXPECT_EQ(result.exit_code, 1) << c.input;
    EXPECT_EQ(result.err, c.err) << c.input;
    EXPECT_EQ(ReadAllBytes(path), before) << c.input;
  }
}

TEST_F(UpdateCommandsTest, AppendWaitsForTheAppendLockOfAnotherProgram) {
  const std::string path = EmptyCatalog();
  SecondProcess other([path](platform::File& held) {
    // Shared mode leaves the table open to the append command, so the lock on the append byte is
    // what it has to wait for.
    if (held.Open(path, platform::kModeShared) != 0) return 1;
    return held.LockRange(engine::kAppendLockByte, 1);
  });
  // A result of 0 means that the other process holds the lock; without this check the append could
  // succeed without waiting at all.
  ASSERT_EQ(other.SetupResult(), 0);
  // The other program lets go after a moment, while append is waiting.
  std::thread release([&other] {
    // Run blocks until the command ends, so the release has to come from a second thread; half a
    // second lies well within the 10 seconds that append waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    other.Release();
  });
  const ProgramResult result = Run({"append", "books"}, "TITLE\nDune\n");
  release.join();
  ExpectSuccess(result, "1 records appended\n");
}

TEST_F(UpdateCommandsTest, AppendGivesUpWhenTheAppendLockStaysTaken) {
  const std::string path = EmptyCatalog();
  SecondProcess other([path](platform::File& held) {
    if (held.Open(path, platform::kModeShared) != 0) return 1;
    return held.LockRange(engine::kAppendLockByte, 1);
  });
  ASSERT_EQ(other.SetupResult(), 0);
  // The lock is not released while the command runs, so this test takes about ten seconds. Append
  // stops at the first row it cannot lock: the second is not tried, and the resume line is 2,
  // where Dune stands after the header.
  const ProgramResult result = Run({"append", "books"}, "TITLE\nDune\nEmma\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "tomekeep-db append: line 2: another program held the append lock for 10 seconds\n"
            "tomekeep-db append: 0 of 2 rows appended; resume from input line 2 (with the header row before it)\n");
  EXPECT_EQ(result.out, "0 records appended\n");
}

TEST_F(UpdateCommandsTest, DeleteRecallAndPack) {
  const std::string path = EmptyCatalog();
  ASSERT_EQ(Run({"append", "books"}, kHeader + kRows).exit_code, 0);
  ExpectSuccess(Run({"delete", "books", "2", "3"}), "");
  // The count still includes the two deleted records, but their rows are not listed. The first
  // substr takes record 1 with its line break; the second starts at the last bracket, which opens
  // record 4.
  ExpectSuccess(ReadWithDbfread(path, "cp850"),
                "4\n" + kReadBack.substr(2, kReadBack.find('\n', 2) - 1) + kReadBack.substr(kReadBack.rfind('[')));
  ExpectSuccess(Run({"recall", "books", "3"}), "");
  ExpectSuccess(Run({"pack", "books"}), "3 records kept\n");
  const std::vector<unsigned char> bytes = ReadAllBytes(path);
  // The 225 header bytes, three records of 72 bytes with their deletion marks, and the end-of-file
  // byte make 442.
  EXPECT_EQ(bytes.size(), 32 * 7 + 1 + 3 * 72 + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  ProgramResult read = ReadWithDbfread(path, "cp850");
  EXPECT_EQ(read.out.substr(0, 2), "3\n");
  EXPECT_EQ(read.out.find("Über"), std::string::npos);
  EXPECT_NE(read.out.find("Año"), std::string::npos);
}

TEST_F(UpdateCommandsTest, DeleteChecksEveryNumberFirst) {
  const std::string path = EmptyCatalog();
  ASSERT_EQ(Run({"append", "books"}, kHeader + kRows).exit_code, 0);
  const std::vector<unsigned char> before = ReadAllBytes(path);
  // Record 1 exists, so the unchanged bytes show that it was not marked before 5 was found
  // missing.
  ExpectFailure(Run({"delete", "books", "1", "5"}),
                "tomekeep-db delete: record 5 does not exist (the table has 4 records; nothing was changed)\n");
  EXPECT_EQ(ReadAllBytes(path), before);
  EXPECT_EQ(Run({"delete", "books", "x"}).exit_code, 2);
  EXPECT_EQ(Run({"recall", "books"}).exit_code, 2);
}

TEST_F(UpdateCommandsTest, PackIsRefusedWhileAnotherProgramHasTheTableOpen) {
  const std::string path = EmptyCatalog();
  ASSERT_EQ(Run({"append", "books"}, kHeader + kRows).exit_code, 0);
  ASSERT_EQ(Run({"delete", "books", "1"}).exit_code, 0);
  const std::vector<unsigned char> before = ReadAllBytes(path);
  // Holding the file open in shared mode, without a lock, is enough to have the pack refused.
  SecondProcess other([path](platform::File& held) { return held.Open(path, platform::kModeShared); });
  ExpectFailure(Run({"pack", "books"}), "tomekeep-db pack: books is open in another program; nothing was changed\n");
  EXPECT_EQ(ReadAllBytes(path), before);
}

TEST_F(UpdateCommandsTest, LocatePrintsTheRecordNumber) {
  EmptyCatalog();
  ASSERT_EQ(Run({"append", "books"}, kHeader + kRows).exit_code, 0);
  // The table stores code page 850; the value is compared in that form.
  ExpectSuccess(Run({"locate", "books", "author", "Jürgen"}), "2\n");
  // Text matches from the start of the field: "año" finds the longer title once case is ignored.
  ExpectSuccess(Run({"locate", "books", "title", "año", "--nocase"}), "3\n");
  ExpectSuccess(Run({"locate", "books", "year", "2001"}), "3\n");
  ExpectSuccess(Run({"locate", "books", "price", "-3.50"}), "3\n");
  ExpectSuccess(Run({"locate", "books", "bought", "1999-12-31"}), "4\n");
  ExpectSuccess(Run({"locate", "books", "owned", "T"}), "1\n");
  // Without --exact, "Les" would match the start of record 1. A search that finds nothing prints
  // nothing and tells it by exit code 1.
  const ProgramResult missing = Run({"locate", "books", "title", "Les", "--exact"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "");
}

TEST_F(UpdateCommandsTest, LocateReportsAnUnknownField) {
  EmptyCatalog();
  // The engine refuses the unknown field and names it in upper case; the unreadable date below is
  // refused by the command itself.
  ExpectFailure(Run({"locate", "books", "pages", "3"}),
                "Error # 220 (Invalid parameter)\nUnrecognized field name [Locate/Count/Sum(PAGES)]\n");
  ExpectFailure(Run({"locate", "books", "bought", "yesterday"}),
                "tomekeep-db locate: \"yesterday\" is not a date (write YYYY-MM-DD)\n");
}

}  // namespace
