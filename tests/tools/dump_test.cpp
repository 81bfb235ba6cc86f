// tomekeep-db dump, run as the real program: the CSV of every type, code
// pages, quoting, and tables written by independent dBASE writers (the
// Python dbf module and shapelib's dbfcreate/dbfadd), compared exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"
#include "tests/common/run_program.h"
#include "tests/tools/command_fixture.h"

namespace {

using testing_support::DbfBuilder;
using testing_support::ProgramResult;

// Tests here write a table into the temporary folder, usually through DbfBuilder, run `dump` on it
// as a separate process, and hand the result to ExpectOutput or ExpectFailure. Relative names
// resolve in that folder, so "books" means books.dbf there. Expected rows spell out their CRLF
// ends and UTF-8 bytes because the text is matched exactly. RunIn is for helper programs such as
// Python or dbfcreate, which must leave their files in the same folder.
class DumpTest : public testing_support::CommandTest {
 protected:
  // Runs a program in the temporary folder.
  ProgramResult RunIn(std::vector<std::string> argv) const { return testing_support::RunProgram(argv, temp_.Path()); }

  // A table with every type; record 2 is deleted. It has no memo file, so it
  // is dumped with its memo block numbers.
  static DbfBuilder Books() {
    // The field widths add up to 12+4+7+8+1+10 = 42, and the literals of a record join into one
    // string with no separators. A piece that is a character short or long shifts the fields after
    // it.
    DbfBuilder builder(0x8B);
    builder.Field("TITLE", 'C', 12).Field("YEAR", 'N', 4).Field("PRICE", 'N', 7, 2);
    builder.Field("BORN", 'D', 8).Field("OK", 'L', 1).Field("NOTES", 'M', 10);
    builder.Record("Dune        " "1965" "  12.50" "19201008" "T" "         1");
    builder.Record("Emma        " "1815" "   7.25" "        " "F" "          ", true);
    // Asterisks and a lone "-" are no numbers, yet they must come out as stored, so numeric fields
    // are copied as trimmed text. The "?" becomes F, and a memo number of 0 stays "0" where a
    // blank one gives an empty column.
    builder.Record("            " "****" "      -" "        " "?" "         0");
    return builder;
  }
};

TEST_F(DumpTest, EveryRecordInOrderWithItsStoredValues) {
  Books().WriteTo(temp_.File("books.dbf"));
  ExpectOutput(Run({"dump", "--memo-blocks", "books"}),
            "_recno,_deleted,TITLE,YEAR,PRICE,BORN,OK,NOTES\r\n"
            "1,0,Dune,1965,12.50,19201008,T,1\r\n"
            "2,1,Emma,1815,7.25,,F,\r\n"
            "3,0,,****,-,,F,0\r\n");
}

// Lower-case t and y count as true. "?" and blank come out as F, so the CSV does not tell an unset
// logical from a false one.
TEST_F(DumpTest, LogicalsAreTOrFAsTheEngineReadsThem) {
  DbfBuilder builder(0x03);
  builder.Field("OK", 'L', 1);
  for (const char* value : {"T", "t", "Y", "y", "F", "N", "?", " "}) builder.Record(value);
  builder.WriteTo(temp_.File("flags.dbf"));
  ExpectOutput(Run({"dump", "flags"}), "_recno,_deleted,OK\r\n1,0,T\r\n2,0,T\r\n3,0,T\r\n4,0,T\r\n"
                                    "5,0,F\r\n6,0,F\r\n7,0,F\r\n8,0,F\r\n");
}

TEST_F(DumpTest, ValuesWithSeparatorsQuotesOrLineBreaksAreQuoted) {
  DbfBuilder builder(0x03);
  builder.Field("A", 'C', 8).Field("B", 'C', 8);
  // Each pair fills two 8-byte fields; "l1\r\nl2  " is 8 bytes with its line break. Trailing
  // blanks go and leading ones stay, and neither leading blanks nor apostrophes cause quoting.
  builder.Record("x,y     say \"hi\"").Record("l1\r\nl2  plain   ").Record("  lead  'q'     ");
  builder.WriteTo(temp_.File("quotes.dbf"));
  ExpectOutput(Run({"dump", "quotes"}),
            "_recno,_deleted,A,B\r\n"
            "1,0,\"x,y\",\"say \"\"hi\"\"\"\r\n"
            "2,0,\"l1\r\nl2\",plain\r\n"
            "3,0,  lead,'q'\r\n");
}

TEST_F(DumpTest, OemTextIsShownInUtf8AndAnsiTablesWithTheOption) {
  DbfBuilder builder(0x03);
  builder.Field("NAME", 'C', 6);
  builder.Record("Caf\x82").Record("\x8E\xE1\x80");  // code page 850: é, then Ä, ß and Ç
  builder.WriteTo(temp_.File("oem.dbf"));
  ExpectOutput(Run({"dump", "oem"}),
            "_recno,_deleted,NAME\r\n1,0,Caf\xC3\xA9\r\n2,0,\xC3\x84\xC3\x9F\xC3\x87\r\n");
  // The same bytes as Windows-1252: a low quotation mark, Ž, á and the euro sign.
  ExpectOutput(Run({"dump", "--ansi", "oem"}),
            "_recno,_deleted,NAME\r\n1,0,Caf\xE2\x80\x9A\r\n2,0,\xC5\xBD\xC3\xA1\xE2\x82\xAC\r\n");
  // The option is taken after the table name as well as before it, with the same result.
  ExpectOutput(Run({"dump", "oem", "--ansi"}),
            "_recno,_deleted,NAME\r\n1,0,Caf\xE2\x80\x9A\r\n2,0,\xC5\xBD\xC3\xA1\xE2\x82\xAC\r\n");
}

TEST_F(DumpTest, RecordsOnBothSidesOfEveryReadBlockComeOutWhole) {
  // 1000-byte records: 65 are read at a time, record 66 crosses the file's
  // 64 KiB mark and the last read holds 20.
  DbfBuilder builder(0x03);
  // With its deletion byte a record is 1+200+5+250+250+94 = 800 bytes, so 150 of them take 120,000
  // bytes and record 82 is the one lying across byte 65,536. The width is spread over several
  // fields because a field's length is a single byte.
  builder.Field("NAME", 'C', 200).Field("N", 'N', 5).Field("PAD", 'C', 250).Field("MORE", 'C', 250);
  builder.Field("LAST", 'C', 94);
  std::string expected = "_recno,_deleted,NAME,N,PAD,MORE,LAST\r\n";
  for (int r = 1; r <= 150; ++r) {
    const std::string name = "record " + std::to_string(r);
    const std::string n = std::to_string(r * 7);
    // Text is padded on the right and the number on the left, as dBASE stores them: for record 2,
    // N holds "   14". The condition marks records 1, 66 and 131 as deleted, so a flag read from
    // the wrong offset shows up as well.
    builder.Record(name + std::string(200 - name.size(), ' ') + std::string(5 - n.size(), ' ') + n +
                       std::string(250, ' ') + std::string(250, ' ') + "end" + std::to_string(r),
                   r % 65 == 1);
    // The blank PAD and MORE fields are the two empty columns between N and LAST, hence the three
    // commas before "end".
    expected += std::to_string(r) + (r % 65 == 1 ? ",1," : ",0,") + name + "," + n + ",,,end" + std::to_string(r) +
                "\r\n";
  }
  builder.WriteTo(temp_.File("blocks.dbf"));
  ExpectOutput(Run({"dump", "blocks"}), expected);
}

TEST_F(DumpTest, EveryWindows1252CharacterIsWrittenInUtf8) {
  // Bytes 33 to 255 in a table that stores Windows-1252; what they are in
  // UTF-8 comes from Python's code page tables (the five bytes the page
  // leaves unassigned stand for the control characters of the same number).
  std::string all;
  // Starting at 33 leaves out the blank and the control codes below it. The remaining 223 bytes
  // fit one field, whose length must not exceed 255. The last byte, 0xFF, is a letter, so no
  // trimming shortens the value.
  for (int b = 33; b < 256; ++b) all.push_back(static_cast<char>(b));
  DbfBuilder builder(0x03);
  builder.Field("ALL", 'C', static_cast<uint8_t>(all.size()));
  builder.Record(all);
  builder.WriteTo(temp_.File("bytes.dbf"));
  // The script prints a finished CSV field: the text contains a comma and a quote, so it is
  // wrapped in quotes and its own quote is doubled. It writes encoded bytes to stdout.buffer,
  // which keeps the locale's encoding out of the expectation.
  const testing_support::ProgramResult python = testing_support::RunPython(
      "import sys\n"
      "text = ''.join(bytes([b]).decode('cp1252') if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else chr(b)\n"
      "               for b in range(33, 256))\n"
      "sys.stdout.buffer.write(('\"' + text.replace('\"', '\"\"') + '\"').encode('utf-8'))\n",
      {});
  // The script's output becomes the expected text below, so a failed Python run has to stop the
  // test here.
  ASSERT_EQ(python.exit_code, 0) << python.err;
  ExpectOutput(Run({"dump", "--ansi", "bytes"}), "_recno,_deleted,ALL\r\n1,0," + python.out + "\r\n");
}

TEST_F(DumpTest, EmptyTableGivesTheHeaderRowOnly) {
  DbfBuilder builder(0x03);
  // Field names are read as Windows-1252 even without --ansi: 0xC4 gives Ä, while in code page 850
  // it is a line-drawing character. Record text in the same run would go through code page 850.
  builder.Field("N\xC4ME", 'C', 3);
  builder.WriteTo(temp_.File("empty.dbf"));
  ExpectOutput(Run({"dump", "empty"}), "_recno,_deleted,N\xC3\x84ME\r\n");
}

TEST_F(DumpTest, RecordsTheFileHoldsAreShownWhateverTheHeaderCountSays) {
  // The header claims no records while three are present; the number of rows has to follow from
  // the file's length.
  Books().RecordCount(0).WriteTo(temp_.File("books.dbf"));
  const ProgramResult result = Run({"dump", "--memo-blocks", "books"});
  EXPECT_EQ(result.exit_code, 0);
  // Taking the text from the last row that starts with 3 to the end checks both that record 3 is
  // whole and that nothing comes after it.
  EXPECT_EQ(result.out.substr(result.out.rfind("\r\n3,")), "\r\n3,0,,****,-,,F,0\r\n");
}

TEST_F(DumpTest, DumpOnlyReadsAndKeepsNoOneOut) {
  // The header count of 1 disagrees with the three records on purpose. A dump that corrected the
  // header while opening or closing the table would change these bytes and fail the last check.
  const std::vector<unsigned char> bytes = Books().RecordCount(1).Bytes();
  const std::string path = temp_.File("books.dbf");
  testing_support::WriteAllBytes(path, bytes);
  engine::Use(path);  // this process holds the table open shared meanwhile
  ExpectNoError();
  EXPECT_EQ(Run({"dump", "--memo-blocks", "books"}).exit_code, 0);
  engine::CloseDbf();
  EXPECT_EQ(testing_support::ReadAllBytes(path), bytes);
}

TEST_F(DumpTest, TableHeldExclusivelyGivesTheSharingViolation) {
  const std::string path = Books().WriteTo(temp_.File("books.dbf"));
  engine::Use(path + " exclusive");
  // The child process can only meet a sharing violation if this process really holds the table, so
  // the open is checked first.
  ASSERT_EQ(support::ErrorCode(), 0);
  ExpectFailure(Run({"dump", path}), 1,
                "Error # 32 (File sharing violation)\nFailure to open " + path + " [USE/OpenDbf]\n");
}

TEST_F(DumpTest, RecordCutShortByTheEndOfTheFileIsNoRecord) {
  std::vector<unsigned char> bytes = Books().EndMarker(false).Bytes();
  // A record takes 43 bytes with its deletion byte, and there is no end marker, so the cut leaves
  // 23 bytes of record 3. Records 1 and 2 stay whole and must still be listed.
  bytes.resize(bytes.size() - 20);  // the file ends inside record 3
  testing_support::WriteAllBytes(temp_.File("cut.dbf"), bytes);
  ExpectOutput(Run({"dump", "--memo-blocks", "cut"}),
            "_recno,_deleted,TITLE,YEAR,PRICE,BORN,OK,NOTES\r\n"
            "1,0,Dune,1965,12.50,19201008,T,1\r\n"
            "2,1,Emma,1815,7.25,,F,\r\n");
}

TEST_F(DumpTest, AccentedPathsAreFoundAndShownInUtf8) {
  // The literal is split because a hex escape takes in as many hex digits as follow, and the "c"
  // of "cher" is one.
  const std::string folder = temp_.File("b\xC3\xBC" "cher");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  Books().WriteTo(folder + "/Liste.dbf");
  // The name differs from the file's in case and has no extension; both are settled by the lookup.
  // In the failing run below, the message shows the .dbf that was added.
  const ProgramResult found = Run({"dump", "--memo-blocks", folder + "/liste"});
  EXPECT_EQ(found.exit_code, 0) << found.err;
  EXPECT_EQ(found.out.substr(0, 16), "_recno,_deleted,");
  ExpectFailure(Run({"dump", folder + "/n\xC3\xA4"}), 1,
                "Error # 2 (File not found)\nFailure to open " + folder + "/n\xC3\xA4.dbf [USE/OpenDbf]\n");
  // This name is refused by the program's own message, not by an engine error, and still exits
  // with 1 rather than the 2 of a usage error.
  const std::string name = temp_.File("\xE4\xB9\xA6.dbf");  // a character Windows-1252 lacks
  ExpectFailure(Run({"dump", name}), 1,
                "tomekeep-db: \"" + name + "\" holds \"\xE4\xB9\xA6\" (U+4E66), which Windows-1252 cannot store\n");
}

TEST_F(DumpTest, UsageErrorsExitWithTwo) {
  const std::string usage = "usage: tomekeep-db dump [--ansi] [--memo-blocks] [--for EXPRESSION] [--order TAG] TABLE\n";
  ExpectFailure(Run({"dump"}), 2, usage);
  ExpectFailure(Run({"dump", "--ansi"}), 2, usage);
  ExpectFailure(Run({"dump", "a", "b"}), 2, usage);
  // A blank table name counts as none, so it gives the usage text instead of a failure to open.
  ExpectFailure(Run({"dump", " "}), 2, usage);
}

TEST_F(DumpTest, MissingTablePrintsTheEngineError) {
  ExpectFailure(Run({"dump", "nothing"}), 1,
                "Error # 2 (File not found)\nFailure to open " + temp_.Path() + "/nothing.dbf [USE/OpenDbf]\n");
}

constexpr const char* kWriteWithDbf = R"(
import datetime, sys
import dbf
table = dbf.Table(sys.argv[1], 'title C(20); year N(4,0); price N(8,2); born D; ok L; notes M',
                  dbf_type='db3', codepage='cp850')
table.open(dbf.READ_WRITE)
table.append(('Caf\u00e9 "Le, Mans"', 1965, 12.5, datetime.date(1920, 10, 8), True, 'a memo'))
table.append(('Emma', 1815, -7.25, None, False, ''))
table.append(('\u00c4rger', None, None, None, None, 'second'))
dbf.delete(table[1])
table.close()
)";

TEST_F(DumpTest, TablesWrittenByThePythonDbfModule) {
  if (RunIn({"/usr/bin/python3", "-c", "import dbf"}).exit_code != 0) {
    GTEST_SKIP() << "the Python dbf module is not installed";
  }
  // With -c, the argument after the script arrives as sys.argv[1], the path of the table to
  // create.
  const ProgramResult written = RunIn({"/usr/bin/python3", "-c", kWriteWithDbf, temp_.File("py.dbf")});
  ASSERT_EQ(written.exit_code, 0) << written.err;
  ExpectOutput(Run({"dump", "py"}),
            "_recno,_deleted,TITLE,YEAR,PRICE,BORN,OK,NOTES\r\n"
            "1,0,\"Caf\xC3\xA9 \"\"Le, Mans\"\"\",1965,12.50,19201008,T,a memo\r\n"
            "2,1,Emma,1815,-7.25,,F,\r\n"
            "3,0,\xC3\x84rger,,,,F,second\r\n");
  // Record 2's empty memo has a block of its own, number 2. Its column is therefore empty when
  // memos are read but not when block numbers are shown.
  ExpectOutput(Run({"dump", "--memo-blocks", "py"}),
            "_recno,_deleted,TITLE,YEAR,PRICE,BORN,OK,NOTES\r\n"
            "1,0,\"Caf\xC3\xA9 \"\"Le, Mans\"\"\",1965,12.50,19201008,T,1\r\n"
            "2,1,Emma,1815,-7.25,,F,2\r\n"
            "3,0,\xC3\x84rger,,,,F,3\r\n");
}

TEST_F(DumpTest, TablesWrittenByShapelib) {
  // Exit code 127 means the command was not found. Run without arguments, an installed dbfcreate
  // ends with another code, and the test goes on.
  if (RunIn({"dbfcreate"}).exit_code == 127) GTEST_SKIP() << "shapelib's dbfcreate is not installed";
  ASSERT_EQ(RunIn({"dbfcreate", "shp", "-s", "title", "12", "-n", "year", "4", "0", "-n", "price", "9", "3"}).exit_code,
            0);
  // shapelib stores the bytes it is given: Windows-1252 here.
  ASSERT_EQ(RunIn({"dbfadd", "shp", "Caf\xE9", "1999", "3.5"}).exit_code, 0);
  // The empty title gives an empty column, while the year 0 is a stored number and is shown as 0.
  ASSERT_EQ(RunIn({"dbfadd", "shp", "", "0", "-1.25"}).exit_code, 0);
  ASSERT_EQ(RunIn({"dbfadd", "shp", "a, b", "12", "0"}).exit_code, 0);
  ExpectOutput(Run({"dump", "--ansi", "shp"}),
            "_recno,_deleted,TITLE,YEAR,PRICE\r\n"
            "1,0,Caf\xC3\xA9,1999,3.500\r\n"
            "2,0,,0,-1.250\r\n"
            "3,0,\"a, b\",12,0.000\r\n");
}

}  // namespace

// Some DOS-era writers leave bytes after the zero that ends a field name;
// the name is what comes before the zero.
TEST_F(DumpTest, FieldNameEndsAtItsFirstZeroWhateverFollows) {
  DbfBuilder builder(0x03);
  builder.Field("TITLE", 'C', 4).Field("YEAR", 'N', 4);
  builder.Record("Dune1965");
  // The finished bytes are patched before they reach the disk. A descriptor's name area is 11
  // bytes, 64 to 74 here, with the type at 75, so filling 69 to 74 leaves the zero at 68 and the
  // type untouched.
  std::vector<unsigned char> bytes = builder.Bytes();
  // The second descriptor starts at 64: "YEAR", its zero at 68, then leftovers.
  for (size_t at = 69; at < 75; ++at) bytes[at] = 'Q';
  testing_support::WriteAllBytes(temp_.File("leftover.dbf"), bytes);
  ExpectOutput(Run({"dump", "leftover"}), "_recno,_deleted,TITLE,YEAR\r\n1,0,Dune,1965\r\n");
}
