// Black-box checks against independent dBASE tools: tables written by the
// Python dbf module open here, and tables this engine closed read back with
// dbfread. Skipped only when the Python module is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/run_program.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::RunProgram;

// The Python interpreter that can import `module`, or empty when none can.
// The system interpreter comes first: the Debian packages install there.
std::string PythonWith(const std::string& module) {
  for (const char* candidate : {testing_support::kPeerPython, "python3"}) {
    // Trying the import itself is the test: an interpreter that is missing and one that lacks the
    // module both fail to give exit code 0.
    if (RunProgram({candidate, "-c", "import " + module}).exit_code == 0) return candidate;
  }
  // An empty result is the callers' sign to skip the test.
  return {};
}

// Today is fixed at 2026-03-09 (testing_support::kTestToday).
class PeerToolsTest : public testing_support::TableTest {
 protected:
  // Runs a Python script with the given arguments; fails the test on errors.
  std::string RunPython(const std::string& python, const std::string& script,
                        const std::vector<std::string>& args) {
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A failing
    // script is therefore reported with its error output, and the caller carries on with whatever
    // was printed.
    const testing_support::ProgramResult result = testing_support::RunPython(script, args, temp_.Path(), python);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }
};

// Takes the path and the module's name for the table type as arguments, so one script serves the
// accepted types and the refused one. The second row leaves date and memo empty.
constexpr const char* kWriteWithDbf = R"(
import datetime, sys
import dbf
table = dbf.Table(sys.argv[1], 'title C(20); year N(4,0); price N(8,2); born D; ok L; notes M',
                  dbf_type=sys.argv[2], codepage='cp850')
table.open(dbf.READ_WRITE)
table.append(('Dune', 1965, 12.5, datetime.date(1920, 10, 8), True, 'a memo'))
table.append(('Emma', 1815, 7.25, None, False, ''))
table.close()
)";

TEST_F(PeerToolsTest, TablesWrittenByTheDbfModuleOpen) {
  const std::string python = PythonWith("dbf");
  if (python.empty()) GTEST_SKIP() << "the Python dbf module is not installed";
  struct Kind {
    const char* type;
    uint8_t version;
  };
  // The types db3 and clp give the same version byte and fp another one. The layout checked below
  // is the same for all three, notes being a memo field in each.
  for (const Kind kind : {Kind{"db3", 0x83}, Kind{"clp", 0x83}, Kind{"fp", 0xF5}}) {
    SCOPED_TRACE(kind.type);
    // Each type gets a file name of its own, so no round can open the table of the one before.
    const std::string path = temp_.File(std::string("books_") + kind.type + ".dbf");
    RunPython(python, kWriteWithDbf, {path, kind.type});
    engine::Use(path);
    ExpectNoError();
    engine::WorkArea* area = engine::CurrentWorkArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->version_byte(), kind.version);
    EXPECT_TRUE(area->has_memo);
    EXPECT_EQ(area->record_count, 2);
    ASSERT_EQ(area->field_count(), 6);
    // The script names the columns in lower case, but the header holds them in upper case.
    const char* names[] = {"TITLE", "YEAR", "PRICE", "BORN", "OK", "NOTES"};
    const char types[] = {'C', 'N', 'N', 'D', 'L', 'M'};
    const int lengths[] = {20, 4, 8, 8, 1, 10};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(area->fields[i].name, names[i]);
      EXPECT_EQ(area->fields[i].type, types[i]);
      EXPECT_EQ(area->fields[i].length, lengths[i]);
    }
    EXPECT_EQ(area->fields[2].decimals, 2);
    // The first 33 characters are the deletion flag, 20 of title, 4 of year and 8 of price. The
    // price 12.5 is stored with its two decimals and aligned to the right, "   12.50".
    EXPECT_EQ(area->record.substr(0, 33), " Dune                1965   12.50");
    // The date takes the 8 characters from 33 on, and the logical value follows at 41.
    EXPECT_EQ(area->record.substr(33, 9), "19201008T");
    engine::CloseDbf();
  }
}

// The table has the same columns as the accepted ones, so it is the version byte that decides. The
// refusal must come as error 210 naming the file.
TEST_F(PeerToolsTest, VisualFoxProTablesAreRefused) {
  const std::string python = PythonWith("dbf");
  if (python.empty()) GTEST_SKIP() << "the Python dbf module is not installed";
  const std::string path = temp_.File("vfp.dbf");
  RunPython(python, kWriteWithDbf, {path, "vfp"});
  engine::Use(path);
  ExpectError(210, path + " is not a dBASE database.(Invalid version byte)+ [USE/OpenDBF]");
}

// The first line printed comes from the header: version byte, date of last update and number of
// records. The rows follow in Python's notation, where a blank date reads None.
constexpr const char* kReadWithDbfread = R"(
import sys
import dbfread
table = dbfread.DBF(sys.argv[1], encoding='cp850')
print(hex(table.header.dbversion), table.date.isoformat(), len(table))
for record in table:
    print(repr(record['TITLE']), record['YEAR'], record['BORN'], record['OK'])
)";

TEST_F(PeerToolsTest, TableClosedAfterAnAppendReadsBackWithDbfread) {
  const std::string python = PythonWith("dbfread");
  if (python.empty()) GTEST_SKIP() << "the Python dbfread module is not installed";
  testing_support::DbfBuilder builder(0x03);
  builder.Field("TITLE", 'C', 8).Field("YEAR", 'N', 4).Field("BORN", 'D', 8).Field("OK", 'L', 1);
  // The old date of 1999 makes it visible that closing the table writes today's date.
  builder.Record("Dune    196519201008T").LastUpdate(1999, 1, 1);
  const std::string path = WriteTable("books.dbf", builder);
  OpenTable();
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  // One flag byte and 8 + 4 + 8 + 1 characters of fields, 22 in all, with the date left blank.
  const std::string record = " Emma    1815        F";
  // The record goes straight into the file behind the first one, past the engine's append. What is
  // under test is the closing, not the writing of records.
  ASSERT_EQ(area->file.WriteAt(area->header_length + area->record_length, record.data(), record.size()), 0);
  // Count and state are set as they stand after an append. CloseDbf goes by them when it brings
  // the header up to date, and without them dbfread would still be told of one record.
  area->record_count = 2;
  area->header_state = engine::kRecordsAppended;
  engine::CloseDbf();
  ExpectNoError();

  // The count of 2 and the date 2026-03-09 can only have come from the close, as the file was
  // built with one record and the date 1999-01-01.
  EXPECT_EQ(RunPython(python, kReadWithDbfread, {path}),
            "0x3 2026-03-09 2\n"
            "'Dune' 1965 1920-10-08 True\n"
            "'Emma' 1815 None False\n");
}

}  // namespace
