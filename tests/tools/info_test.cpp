// tomekeep-db info, run as the real program.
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

// Tests put a table into temp_, start the program through the inherited Run and compare its exit
// code and output. A bare name such as "books" is looked up in the temp folder, and ".dbf" is
// added to a name given without an extension.
class InfoTest : public testing_support::CommandTest {
 protected:
  // The widths add up to 20 + 4 + 8 + 8 + 1 + 10 = 51; the deletion flag in front makes the record
  // length 52. Changing a field here changes the lengths expected in
  // PrintsTheHeaderAndOneLinePerField.
  static DbfBuilder Books() {
    DbfBuilder builder(0x8B);
    builder.Field("TITLE", 'C', 20).Field("YEAR", 'N', 4).Field("PRICE", 'N', 8, 2);
    builder.Field("BORN", 'D', 8).Field("OK", 'L', 1).Field("PHOTO", 'G', 10);
    builder.Record("Dune").Record("Emma").Record("Zola");
    return builder;
  }

};

TEST_F(InfoTest, PrintsTheHeaderAndOneLinePerField) {
  Books().ProductionIndex(1).WriteTo(temp_.File("books.dbf"));
  // The header length is 32 bytes, six descriptors of 32 and one terminator: 225. PHOTO is built
  // as type G but must be listed as M.
  ExpectOutput(Run({"info", "books"}),
               "Version byte:     0x8B\n"
               "Header form:      standard\n"
               "Record count:     3\n"
               "Header length:    225\n"
               "Record length:    52\n"
               "Production index: yes\n"
               "Fields:           6\n"
               "  TITLE      C  20   0\n"
               "  YEAR       N   4   0\n"
               "  PRICE      N   8   2\n"
               "  BORN       D   8   0\n"
               "  OK         L   1   0\n"
               "  PHOTO      M  10   0\n");
}

TEST_F(InfoTest, NamesEveryHeaderForm) {
  // A dBASE II header has a fixed size whatever the number of fields: 8 bytes, 32 descriptor slots
  // of 16 and one terminator make 521.
  DbfBuilder dbase2(0x02);
  dbase2.Field("NAME", 'C', 10);
  dbase2.WriteTo(temp_.File("old.dbf"));
  // The upper-case argument has to find old.dbf, which is lower-case on disk.
  ExpectOutput(Run({"info", "OLD.DBF"}),
               "Version byte:     0x02\n"
               "Header form:      dBASE II\n"
               "Record count:     0\n"
               "Header length:    521\n"
               "Record length:    11\n"
               "Production index: no\n"
               "Fields:           1\n"
               "  NAME       C  10   0\n");

  // Level 7 uses a 68-byte prolog and 48-byte descriptors, so one field gives 68 + 48 + 1 = 117.
  DbfBuilder level7(0x8C);
  level7.Field("AMOUNT", 'F', 12, 4).Record("1").Record("2");
  level7.WriteTo(temp_.File("new.dbf"));
  ExpectOutput(Run({"info", temp_.File("new.dbf")}),
               "Version byte:     0x8C\n"
               "Header form:      level 7\n"
               "Record count:     2\n"
               "Header length:    117\n"
               "Record length:    13\n"
               "Production index: no\n"
               "Fields:           1\n"
               "  AMOUNT     F  12   4\n");
}

TEST_F(InfoTest, FieldNamesAreShownInUtf8) {
  DbfBuilder builder(0x03);
  // The names are stored in Windows-1252, where 0xC4 is Ä and 0x80 is the euro sign.
  builder.Field("N\xC4ME", 'C', 5).Field("\x80URO", 'N', 6, 2);
  builder.WriteTo(temp_.File("names.dbf"));
  const ProgramResult result = Run({"info", "names"});
  EXPECT_EQ(result.exit_code, 0);
  // Padding must count characters, not bytes: both names are four characters long and get seven
  // spaces, though they take five and six bytes in UTF-8.
  EXPECT_NE(result.out.find("\n  N\xC3\x84ME       C   5   0\n  \xE2\x82\xACURO       N   6   2\n"), std::string::npos)
      << result.out;
}

TEST_F(InfoTest, Utf8PathIsPassedThroughAndFoundWithoutRegardToCase) {
  // The literal is split because "c" is a hex digit and would otherwise be read as part of the
  // \xBC escape.
  const std::string folder = temp_.File("b\xC3\xBC" "cher");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  Books().WriteTo(folder + "/Liste.dbf");
  // Both the missing extension and the lower-case "l" must be resolved to reach Liste.dbf, below a
  // folder whose name is not ASCII.
  const ProgramResult result = Run({"info", folder + "/liste"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, 22), "Version byte:     0x8B");
}

TEST_F(InfoTest, ErrorTextsShowAccentedPathsInUtf8) {
  // Nothing by this name is created here, so the open fails and the path comes back in the error
  // text, with ".dbf" added.
  const ProgramResult result = Run({"info", temp_.File("b\xC3\xBC" "cher")});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("Failure to open " + temp_.Path() + "/b\xC3\xBC" "cher.dbf [USE/OpenDbf]"),
            std::string::npos)
      << result.err;
}

TEST_F(InfoTest, ArgumentWindows1252CannotHoldIsRefused) {
  // The character has no Windows-1252 form, so the argument itself is refused, with exit code 1
  // rather than the 2 of a usage error.
  const std::string name = temp_.File("\xE4\xB9\xA6.dbf");  // a CJK character
  ExpectFailure(Run({"info", name}), 1,
                "tomekeep-db: \"" + name + "\" holds \"\xE4\xB9\xA6\" (U+4E66), which Windows-1252 cannot store\n");
}

TEST_F(InfoTest, MissingTablePrintsTheEngineErrorAndExitsWithOne) {
  ExpectFailure(Run({"info", "nothing"}), 1,
                "Error # 2 (File not found)\nFailure to open " + temp_.Path() + "/nothing.dbf [USE/OpenDbf]\n");
}

TEST_F(InfoTest, MalformedTablePrintsTheEngineError) {
  // 31 bytes is one short of the 32-byte minimum, the nearest length that must still be rejected.
  testing_support::WriteAllBytes(temp_.File("bad.dbf"), std::vector<unsigned char>(31, 0x03));
  ExpectFailure(Run({"info", "bad"}), 1,
                "Error # 210 (Not a dBASE data file)\n" + temp_.Path() +
                    "/bad.dbf is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]\n");
}

TEST_F(InfoTest, TableHeldExclusivelyByAnotherProgramGivesTheSharingViolation) {
  const std::string path = Books().WriteTo(temp_.File("books.dbf"));
  // The test process itself plays the other program: it holds the table through the engine while
  // Run starts a separate process.
  engine::Use(path + " exclusive");
  ASSERT_EQ(support::ErrorCode(), 0);
  ExpectFailure(Run({"info", path}), 1,
                "Error # 32 (File sharing violation)\nFailure to open " + path + " [USE/OpenDbf]\n");
  // Once the table is closed the same command must succeed, which shows that the open table alone
  // caused the failure.
  engine::CloseDbf();
  EXPECT_EQ(Run({"info", path}).exit_code, 0);
}

TEST_F(InfoTest, InfoLeavesTheFileAsItWas) {
  // The count is set to 9 although Books adds three records. Even then info must only read, so the
  // bytes are compared whole.
  const std::vector<unsigned char> bytes = Books().RecordCount(9).Bytes();
  testing_support::WriteAllBytes(temp_.File("books.dbf"), bytes);
  EXPECT_EQ(Run({"info", "books"}).exit_code, 0);
  EXPECT_EQ(testing_support::ReadAllBytes(temp_.File("books.dbf")), bytes);
}

// A known command with wrong arguments prints its own usage line; a missing or unknown command
// prints the full list. Both exit with 2, while failures on a table exit with 1.
TEST_F(InfoTest, UsageErrorsExitWithTwo) {
  const std::string info_usage = "usage: tomekeep-db info TABLE\n";
  ExpectFailure(Run({"info"}), 2, info_usage);
  ExpectFailure(Run({"info", "a", "b"}), 2, info_usage);
  // A table name of blanks only counts as no name.
  ExpectFailure(Run({"info", "  "}), 2, info_usage);
  const std::string general = "usage: tomekeep-db COMMAND ARGUMENTS...\ncommands:\n  info TABLE\n"
                              "  create [--force] [--memo dbase3|dbase4|foxpro] TABLE FIELD...\n"
                              "  dump [--ansi] [--memo-blocks] [--for EXPRESSION] [--order TAG] TABLE\n"
                              "  append [--ansi] TABLE < CSV\n  delete [--ansi] TABLE RECNO...\n"
                              "  recall [--ansi] TABLE RECNO...\n  pack [--ansi] TABLE\n"
                              "  locate [--nocase] [--exact] [--ansi] TABLE FIELD VALUE\n"
                              "  eval [--ansi] TABLE RECNO EXPRESSION\n"
                              "  memo [--set] [--ansi] TABLE RECNO FIELD\n"
                              "  tags TABLE\n"
                              "  index [--ansi] [--for EXPRESSION] [--descending] [--unique] TABLE TAG KEY\n"
                              "  reindex [--ansi] TABLE\n  check [--ansi] TABLE\n"
                              "  find [--exact] [--ansi] TABLE TAG KEY\n"
                              "  import [--map FIELD=COLUMN]... [--fix] [--keep-duplicates] CATALOG FILE\n"
                              "  import-music [--fix] [--keep-duplicates] CATALOG FOLDER...\n"
                              "  export [--bom] CATALOG [FILE]\n";
  ExpectFailure(Run({}), 2, general);
  ExpectFailure(Run({"nonsense"}), 2, general);
}

}  // namespace
