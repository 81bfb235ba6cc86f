// Tables made by CreateDbf, read and written by independent dBASE tools: the
// Python modules dbfread and dbf (Debian's python3-dbfread and python3-dbf,
// which the build's dependencies install, so these checks always run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/create.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "tests/common/run_program.h"
#include "tests/common/table_fixture.h"

namespace {

using engine::FieldEntry;

// Debian's interpreter, where the packaged modules live.

// Today is fixed at 2026-03-09 (testing_support::kTestToday).
class CreatePeersTest : public testing_support::TableTest {
 protected:
  // Runs a Python script with the arguments in the temporary folder; what it
  // printed. A failing script fails the test.
  std::string RunPython(const std::string& script, const std::vector<std::string>& args) {
    const testing_support::ProgramResult result = testing_support::RunPython(script, args, temp_.Path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  std::string CreateCatalog() {
    std::vector<FieldEntry> fields = {{"title", 'C', 80, 0}, {"author", 'C', 80, 0}, {"publisher", 'C', 80, 0},
                                      {"year", 'N', 4, 0},   {"genre", 'C', 80, 0},  {"tags", 'C', 254, 0},
                                      {"file", 'C', 254, 0}};
    const std::string path = temp_.File("catalog.dbf");
    engine::CreateDbf(path, fields);
    ExpectNoError();
    return path;
  }
};

constexpr const char* kDescribeWithDbfread = R"(
import sys
import dbfread
table = dbfread.DBF(sys.argv[1], encoding='cp850')
print(hex(table.header.dbversion), table.date.isoformat(), table.header.headerlen, table.header.recordlen, len(table))
print(' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in table.fields))
for record in table:
    print(sorted(record.items()))
)";

TEST_F(CreatePeersTest, DbfreadReadsTheNewCatalogTable) {
  const std::string path = CreateCatalog();
  EXPECT_EQ(RunPython(kDescribeWithDbfread, {path}),
            "0x3 2026-03-09 257 833 0\n"
            "TITLE:C:80:0 AUTHOR:C:80:0 PUBLISHER:C:80:0 YEAR:N:4:0 GENRE:C:80:0 TAGS:C:254:0 FILE:C:254:0\n");
}

TEST_F(CreatePeersTest, DbfreadReadsTheNewMemoTableAndItsMemoFile) {
  std::vector<FieldEntry> fields = {{"title", 'C', 8, 0}, {"notes", 'M', 0, 0}, {"price", 'N', 6, 2}};
  const std::string path = temp_.File("books.dbf");
  engine::CreateDbf(path, fields);
  ExpectNoError();
  EXPECT_EQ(RunPython(kDescribeWithDbfread, {path}),
            "0x8b 2026-03-09 129 25 0\n"
            "TITLE:C:8:0 NOTES:M:10:0 PRICE:N:6:2\n");

  // A record without a memo, as the engine appends it, reads back through
  // the memo file.
  engine::Use(path);
  engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  const std::string record = " Dune    " + std::string(10, ' ') + " 12.50";
  ASSERT_EQ(record.size(), area->record_length);
  ASSERT_EQ(area->file.WriteAt(area->header_length, record.data(), record.size()), 0);
  area->record_count = 1;
  area->header_state = engine::kRecordsAppended;
  engine::CloseDbf();
  ExpectNoError();
  EXPECT_EQ(RunPython(kDescribeWithDbfread, {path}),
            "0x8b 2026-03-09 129 25 1\n"
            "TITLE:C:8:0 NOTES:M:10:0 PRICE:N:6:2\n"
            "[('NOTES', None), ('PRICE', 12.5), ('TITLE', 'Dune')]\n");
}

constexpr const char* kAppendWithDbf = R"(
import sys
import dbf
table = dbf.Table(sys.argv[1], codepage='cp850')
table.open(dbf.READ_WRITE)
print(table.structure(), len(table))
table.append(('Dune', 'Herbert', 'Chilton', 1965, 'SF', 'classic', '/books/dune.pdf'))
table.close()
)";

TEST_F(CreatePeersTest, DbfModuleOpensTheNewTableAndAppendsToIt) {
  const std::string path = CreateCatalog();
  EXPECT_EQ(RunPython(kAppendWithDbf, {path}),
            "['title C(80)', 'author C(80)', 'publisher C(80)', 'year N(4,0)', 'genre C(80)', 'tags C(254)', "
            "'file C(254)'] 0\n");
  engine::Use(path);
  ExpectNoError();
  const engine::WorkArea* area = engine::CurrentWorkArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->record_count, 1);
  EXPECT_EQ(area->record.substr(0, 5), " Dune");
  EXPECT_EQ(area->record.substr(241, 4), "1965");
  EXPECT_EQ(area->record.substr(579, 15), "/books/dune.pdf");
}

}  // namespace
