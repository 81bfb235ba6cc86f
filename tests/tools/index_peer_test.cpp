// Tags that tomekeep-db index builds from real key expressions, walked by
// Perl's XBase::Index (an independent reader of the format) in the order
// Python sorts the records read by dbfread and in the order dump --order
// lists them; and check agreeing after tomekeep-db's own changes kept the
// index in step, after a rebuild and after a pack.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/xbase_index_peer.h"
#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

// The record numbers in the order of each tag's key expression, computed
// from dbfread's values: UPPER(TITLE); PRICE; BORN (empty dates last);
// TITLE+STR(PRICE,10,2). Equal keys keep record-number order.
constexpr char kSortRecords[] = R"(
import sys, datetime
from dbfread import DBF
table = DBF(sys.argv[1], load=True)
keys = {
    'TITLE': lambda r: r['TITLE'].upper(),
    'PRICE': lambda r: r['PRICE'],
    'BORN': lambda r: (r['BORN'] is None, r['BORN'] or datetime.date.min),
    'MIXED': lambda r: r['TITLE'].ljust(30) + '%10.2f' % r['PRICE'],
}
key = keys[sys.argv[2]]
rows = sorted(enumerate(table.records, 1), key=lambda pair: (key(pair[1]), pair[0]))
print("\n".join(str(number) for number, _ in rows))
)";

class IndexPeerTest : public CommandTest {
 protected:
  // Records with titles that repeat in both cases, prices of both signs and
  // dates, some of them empty.
  std::string MixedTable(int count) const {
    DbfBuilder table(0x03);
    table.Field("TITLE", 'C', 30).Field("PRICE", 'N', 10, 2).Field("BORN", 'D', 8);
    for (int i = 0; i < count; ++i) {
      const int mixed = (i * 7919) % 8009;
      std::string title = (i % 2 ? "book " : "Book ") + std::to_string(mixed % 3000);
      title.resize(30, ' ');
      char price[16];
      std::snprintf(price, sizeof price, "%10.2f", (mixed - 4000) / 8.0);
      char born[16];
      std::snprintf(born, sizeof born, "%04d%02d%02d", 1900 + mixed % 120, 1 + mixed % 12, 1 + mixed % 28);
      table.Record(title + price + (i % 97 == 0 ? std::string(8, ' ') : std::string(born)));
    }
    return table.WriteTo(temp_.File("books.dbf"));
  }

  // The record numbers dump --order lists, one per line.
  std::string DumpedOrder(const std::string& tag) const {
    const ProgramResult dumped = Run({"dump", "--memo-blocks", "--order", tag, "books"});
    EXPECT_EQ(dumped.exit_code, 0) << dumped.err;
    std::string numbers;
    const std::vector<std::string> rows = OutputLines(dumped.out);
    for (size_t i = 1; i < rows.size(); ++i) numbers += rows[i].substr(0, rows[i].find(',')) + "\n";
    return numbers;
  }

  // dbfread leaves records marked deleted out, so with such records in the
  // table (`with_deleted`) the peer's walk is held against dump --order alone.
  void ExpectPeerOrder(const std::string& table, int count, bool with_deleted = false) {
    for (const std::string tag : {"TITLE", "PRICE", "BORN", "MIXED"}) {
      SCOPED_TRACE(tag);
      const ProgramResult walked = PeerWalkTag(temp_.File("books.mdx"), tag);
      ASSERT_EQ(walked.exit_code, 0) << walked.err;
      const std::vector<std::string> order = OutputLines(walked.out);
      EXPECT_EQ(order.size(), static_cast<size_t>(count));
      if (!with_deleted) {
        const ProgramResult sorted = RunPython(kSortRecords, {table, tag});
        ASSERT_EQ(sorted.exit_code, 0) << sorted.err;
        EXPECT_EQ(order, OutputLines(sorted.out));
      }
      EXPECT_EQ(walked.out, DumpedOrder(tag));
    }
  }

  void ExpectSoundTags(int count) {
    const std::string sound = " keys, in order, as the records give them\n";
    const std::string n = std::to_string(count);
    ExpectOutput(Run({"check", "books"}),
                 "TITLE: " + n + sound + "PRICE: " + n + sound + "BORN: " + n + sound + "MIXED: " + n + sound);
  }
};

TEST_F(IndexPeerTest, PeerWalksTagsOfRealExpressionsInTheOrderPythonSortsTheRecords) {
  const int count = 8000;
  const std::string table = MixedTable(count);
  const std::vector<std::vector<std::string>> tags = {
      {"TITLE", "UPPER(TITLE)"}, {"PRICE", "PRICE"}, {"BORN", "BORN"}, {"MIXED", "TITLE+STR(PRICE,10,2)"}};
  for (const auto& tag : tags) {
    const ProgramResult built = Run({"index", "books", tag[0], tag[1]});
    ASSERT_EQ(built.exit_code, 0) << built.err;
  }
  ExpectPeerOrder(table, count);
  ExpectSoundTags(count);

  // New records, then a rebuild; deleted records, then a pack.
  std::string rows = "TITLE,PRICE,BORN\n";
  for (int i = 0; i < 300; ++i) rows += "Added " + std::to_string(i % 17) + "," + std::to_string(i - 150) + ".5,\n";
  ASSERT_EQ(Run({"append", "books"}, rows).exit_code, 0);
  ExpectSoundTags(count + 300);
  ExpectPeerOrder(table, count + 300);
  ExpectOutput(Run({"reindex", "books"}), "4 tags rebuilt\n");
  ExpectSoundTags(count + 300);

  std::vector<std::string> deleted = {"delete", "books"};
  for (int r = 5; r <= count + 300; r += 11) deleted.push_back(std::to_string(r));
  ASSERT_EQ(Run(deleted).exit_code, 0);
  ExpectSoundTags(count + 300);
  ExpectPeerOrder(table, count + 300, true);
  const int kept = count + 300 - static_cast<int>(deleted.size() - 2);
  ExpectOutput(Run({"pack", "books"}), std::to_string(kept) + " records kept\nindex rebuilt\n");
  ExpectSoundTags(kept);
  ExpectPeerOrder(table, kept);
}

}  // namespace
}  // namespace testing_support
