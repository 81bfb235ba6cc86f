// tomekeep-db find and dump --order: searching a tag of the production index
// and listing records in a tag's order, on ascending and descending tags of
// every key type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

const std::string kRows =
    "TITLE,AUTHOR,YEAR,PRICE,BOUGHT,OWNED\n"
    "Dune,Herbert,1965,12.50,1990-05-01,T\n"
    "emma,Austen,1815,3.00,,F\n"
    "Anna,Tolstoy,1878,9.99,2001-02-03,T\n"
    "Dune,Herbert,1984,7.25,1999-12-31,F\n";

const std::string kHeader = "_recno,_deleted,TITLE,AUTHOR,YEAR,PRICE,BOUGHT,OWNED\r\n";
const std::vector<std::string> kDumped = {
    "",
    "1,0,Dune,Herbert,1965,12.50,19900501,T\r\n",
    "2,0,emma,Austen,1815,3.00,,F\r\n",
    "3,0,Anna,Tolstoy,1878,9.99,20010203,T\r\n",
    "4,0,Dune,Herbert,1984,7.25,19991231,F\r\n",
};

class FindTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    EmptyCatalog();
    ASSERT_EQ(Run({"append", "books"}, kRows).exit_code, 0);
    const std::vector<std::vector<std::string>> tags = {
        {"title", "UPPER(TITLE)"},
        {"--descending", "author", "AUTHOR"},
        {"--descending", "year", "YEAR"},
        {"bought", "BOUGHT"},
        {"cheap", "PRICE", "--for", "PRICE < 10"},
    };
    for (const std::vector<std::string>& tag : tags) {
      std::vector<std::string> args = {"index", "books"};
      if (tag[0] == "--descending") args.insert(args.begin() + 1, tag[0]);
      args.insert(args.end(), tag.begin() + (tag[0] == "--descending" ? 1 : 0), tag.end());
      const ProgramResult built = Run(args);
      ASSERT_EQ(built.exit_code, 0) << built.err;
    }
  }

  // The rows of the records, in this order, under the header.
  static std::string Rows(const std::vector<int>& records) {
    std::string rows = kHeader;
    for (int r : records) rows += kDumped[r];
    return rows;
  }
};

TEST_F(FindTest, FindsTheFirstRecordInTheTagsOrder) {
  struct Case {
    std::vector<std::string> args;
    std::string found;  // the record number printed, or empty when not found
    std::string err;
  };
  const std::string none = "tomekeep-db find: tag ";
  const std::vector<Case> cases = {
      // Character keys by their beginning; equal keys in record order.
      {{"books", "title", "DU"}, "1", ""},
      {{"books", "TITLE", "E"}, "2", ""},
      {{"books", "title", "DUNE "}, "1", ""},
      {{"books", "title", "dune"}, "", none + "title holds no key beginning with \"dune\"\n"},
      {{"books", "title", "Z"}, "", none + "title holds no key beginning with \"Z\"\n"},
      {{"--exact", "books", "title", "DUNE"}, "1", ""},
      {{"--exact", "books", "title", "DU"}, "", none + "title holds no key equal to \"DU\"\n"},
      // A descending character key.
      {{"books", "author", "T"}, "3", ""},
      {{"books", "author", "He"}, "1", ""},
      {{"books", "Author", "A"}, "2", ""},
      {{"--exact", "books", "author", "Austen"}, "2", ""},
      {{"books", "author", "B"}, "", none + "author holds no key beginning with \"B\"\n"},
      // Numbers, descending, and dates: the whole key.
      {{"books", "year", "1878"}, "3", ""},
      {{"books", "year", "1878.0"}, "3", ""},
      {{"books", "year", "187"}, "", none + "year holds no key equal to \"187\"\n"},
      {{"books", "bought", "1999-12-31"}, "4", ""},
      {{"books", "bought", "19900501"}, "1", ""},
      {{"books", "bought", "1990-05-02"}, "", none + "bought holds no key equal to \"1990-05-02\"\n"},
      {{"books", "bought", "1999-13-01"}, "", "tomekeep-db find: \"1999-13-01\" is no date: write YYYY-MM-DD or YYYYMMDD\n"},
      // A tag with a FOR expression holds only the records that pass it.
      {{"books", "cheap", "3"}, "2", ""},
      {{"books", "cheap", "12.5"}, "", none + "cheap holds no key equal to \"12.5\"\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProgramResult result = Run(args);
    if (c.found.empty()) {
      ExpectFailure(result, 1, c.err);
    } else {
      ExpectOutput(result, c.found + "\n");
    }
  }
}

TEST_F(FindTest, UnknownTagsTablesWithoutAnIndexAndUsageErrors) {
  const std::string usage = "usage: tomekeep-db find [--exact] [--ansi] TABLE TAG KEY\n";
  // A tag is named whole: the beginning of a name is no name.
  ExpectFailure(Run({"find", "books", "ti", "DU"}), 1, "tomekeep-db find: books has no tag \"ti\"\n");
  ExpectFailure(Run({"find", "books", "titles", "DU"}), 1, "tomekeep-db find: books has no tag \"titles\"\n");
  ExpectFailure(Run({"dump", "--order", "nope", "books"}), 1, "tomekeep-db dump: books has no tag \"nope\"\n");
  EmptyCatalog("plain.dbf");
  ExpectFailure(Run({"find", "plain", "title", "DU"}), 1, "tomekeep-db find: plain has no index file\n");
  ExpectFailure(Run({"dump", "--order", "title", "plain"}), 1, "tomekeep-db dump: plain has no index file\n");
  ExpectFailure(Run({"find", "nothing", "title", "DU"}), 1,
                "Error # 2 (File not found)\nFailure to open " + temp_.File("nothing.dbf") + " [USE/OpenDbf]\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"find", "books", "title"}, {"find", "books", "", "DU"}, {"find", "--down", "books", "title", "DU"},
           {"find", "books", "title", "DU", "more"}}) {
    ExpectFailure(Run(args), 2, usage);
  }
  const std::string dump_usage = "usage: tomekeep-db dump [--ansi] [--memo-blocks] [--for EXPRESSION] [--order TAG] TABLE\n";
  ExpectFailure(Run({"dump", "books", "--order"}), 2, dump_usage);
  ExpectFailure(Run({"dump", "--order", "title", "--order", "year", "books"}), 2, dump_usage);
}

TEST_F(FindTest, DumpListsTheRecordsInTheTagsOrder) {
  ExpectOutput(Run({"dump", "--order", "title", "books"}), Rows({3, 1, 4, 2}));
  ExpectOutput(Run({"dump", "--order", "AUTHOR", "books"}), Rows({3, 1, 4, 2}));
  ExpectOutput(Run({"dump", "--order", "year", "books"}), Rows({4, 1, 3, 2}));
  // Blank dates come last.
  ExpectOutput(Run({"dump", "--order", "bought", "books"}), Rows({1, 4, 3, 2}));
  // The tag's FOR expression and the dump's own --for both choose records.
  ExpectOutput(Run({"dump", "--order", "cheap", "books"}), Rows({2, 4, 3}));
  ExpectOutput(Run({"dump", "--order", "cheap", "--for", "YEAR > 1850", "books"}), Rows({4, 3}));
  // Deleted records are listed, marked, as in record order.
  ASSERT_EQ(Run({"delete", "books", "1"}).exit_code, 0);
  std::string rows = Rows({4, 1, 3, 2});
  rows.replace(rows.find("1,0,Dune"), 8, "1,1,Dune");
  ExpectOutput(Run({"dump", "--order", "year", "--memo-blocks", "books"}), rows);
}

}  // namespace
}  // namespace testing_support
