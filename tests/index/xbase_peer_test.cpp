/*
 * Compares the key order of built tags with two independent readers of the same files. A table of
 * 8000 records is generated and indexed by text, number and date. For each tag, a peer program
 * walks the index while a Python script sorts the records from the table alone, and the two lists
 * of record numbers must agree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/run_program.h"
#include "tests/common/xbase_index_peer.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

// The record numbers of the table in the order of one field's values (and of
// record numbers among equal values), as Python sorts them from dbfread's
// reading of the table; empty dates last.
constexpr char kSortRecords[] = R"(
import sys, datetime
from dbfread import DBF
table = DBF(sys.argv[1], raw=False, ignore_missing_memofile=True, load=True)
field = sys.argv[2]
def key(pair):
    number, record = pair
    value = record[field]
    if field == 'TITLE':
        return value.upper()
    if field == 'BORN':
        return (value is None, value or datetime.date.min)
    return value
rows = sorted(enumerate(table.records, 1), key=lambda pair: (key(pair), pair[0]))
print("\n".join(str(number) for number, _ in rows))
)";

using XBasePeerTest = IndexTest;

TEST_F(XBasePeerTest, PeerWalksOurTagsInTheOrderPythonSortsTheRecords) {
  DbfBuilder table;
  table.Field("TITLE", 'C', 30).Field("PRICE", 'N', 10, 2).Field("BORN", 'D', 8);
  const int count = 8000;
  for (int i = 0; i < count; ++i) {
    // The factor and the prime 8009 share no divisor, so the 8000 values are all different but
    // come in scattered order.
    const int mixed = (i * 7919) % 8009;
    // Numbers repeat after 3000 and the case of the first letter alternates, so the tag needs both
    // UPPER and the tie-break by record number.
    std::string title = (i % 2 ? "book " : "Book ") + std::to_string(mixed % 3000);
    title.resize(30, ' ');
    char price[16];
    // Prices run from -500.00 to 501.00, which covers negative keys and zero.
    std::snprintf(price, sizeof price, "%10.2f", (mixed - 4000) / 8.0);
    char born[16];
    // Days stop at 28 so that the date is valid in any month; 7919 gives 20191224.
    std::snprintf(born, sizeof born, "%04d%02d%02d", 1900 + mixed % 120, 1 + mixed % 12, 1 + mixed % 28);
    // Every 97th record has a blank date, which must sort last.
    table.Record(title + price + (i % 97 == 0 ? std::string(8, ' ') : std::string(born)));
  }
  OpenTable(table);
  ASSERT_TRUE(Build({Tag("TITLE", "UPPER(TITLE)"), Tag("PRICE", "PRICE"), Tag("BORN", "BORN")}))
      << support::TakeErrorDetail();
  // Closes the files before other programs read them.
  engine::CloseDbf();

  // Each tag bears the name of its field, so one string serves both programs.
  for (const std::string tag : {"TITLE", "PRICE", "BORN"}) {
    SCOPED_TRACE(tag);
    const ProgramResult walked = PeerWalkTag(IndexPath(), tag);
    ASSERT_EQ(walked.exit_code, 0) << walked.err;
    const ProgramResult sorted = RunPython(kSortRecords, {table_path_, tag});
    ASSERT_EQ(sorted.exit_code, 0) << sorted.err;
    const std::vector<std::string> order = OutputLines(walked.out);
    // Two equally short lists would match each other, so the length is checked on its own.
    EXPECT_EQ(order.size(), static_cast<size_t>(count));
    EXPECT_EQ(order, OutputLines(sorted.out));
  }
}

}  // namespace
}  // namespace testing_support
