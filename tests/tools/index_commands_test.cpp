// tomekeep-db index, reindex, check and pack with an index file, run as the
// real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

// Builds index tags on a table of four books, changes the table with other commands, and lets
// check compare the tags with the records. The table and its index file in the temporary folder
// carry the state from one run of the program to the next, so the steps of a test build on each
// other. Expected key counts follow from these rows: records 1 and 3 are owned, Herbert appears
// twice, and one purchase date is empty. The remaining tests cover refused definitions, the limit
// on tags, and missing or damaged index files.
const std::string kRows =
    "TITLE,AUTHOR,YEAR,PRICE,BOUGHT,OWNED\n"
    "Dune,Herbert,1965,12.50,1990-05-01,T\n"
    "emma,Austen,1815,3.00,,F\n"
    "Anna,Tolstoy,1878,9.99,2001-02-03,T\n"
    "Dune,Herbert,1984,7.25,1999-12-31,F\n";

class IndexCommandsTest : public CommandTest {
 protected:
  // Each test starts with records 1 to 4 in the order of kRows and with no index file.
  void SetUp() override {
    CommandTest::SetUp();
    table_ = EmptyCatalog();
    ASSERT_EQ(Run({"append", "books"}, kRows).exit_code, 0);
  }

  std::string IndexPath() const { return temp_.File("books.mdx"); }

  std::string table_;
};

TEST_F(IndexCommandsTest, IndexAddsOrReplacesTagsAndMarksTheTable) {
  // Byte 28 of a dBASE table header is the flag for a production index file. It must turn from 0
  // to 1 with the first tag, so that programs opening the table know to look for the index.
  EXPECT_EQ(ReadAllBytes(table_)[28], 0);
  ExpectOutput(Run({"index", "books", "title", "UPPER(TITLE)"}), "1 tags built\n");
  EXPECT_EQ(ReadAllBytes(table_)[28], 1);
  // The condition takes records 1 and 3 as owned and record 2 for its price of 3.00; record 4 is
  // neither, which leaves the 3 keys that check reports below. The count printed is of all tags in
  // the file, not of the new ones.
  ExpectOutput(Run({"index", "--descending", "books", "Year", "YEAR", "--for", "OWNED .OR. PRICE < 5"}),
               "2 tags built\n");
  // The four dates, one of them empty, all differ, so a unique tag still holds 4 keys.
  ExpectOutput(Run({"index", "books", "bought", "BOUGHT", "--unique"}), "3 tags built\n");
  // The same name again replaces the tag in its place; a name that begins
  // another tag's name goes before it, so that both stay.
  ExpectOutput(Run({"index", "books", "TITLE", "TITLE+STR(PRICE,8,2)"}), "3 tags built\n");
  ExpectOutput(Run({"index", "books", "Ti", "AUTHOR"}), "4 tags built\n");
  // A tag prints as its name, the descending flag, the unique flag and the key, then its FOR
  // condition on a line of its own, which is empty when there is none.
  ExpectOutput(Run({"tags", "books"}),
               "TI,F,F,AUTHOR\n\nTITLE,F,F,TITLE+STR(PRICE,8,2)\n\nYEAR,T,F,YEAR\nOWNED .OR. PRICE < 5\n"
               "BOUGHT,F,T,BOUGHT\n\n");
  ExpectOutput(Run({"check", "books"}),
               "TI: 4 keys, in order, as the records give them\n"
               "TITLE: 4 keys, in order, as the records give them\n"
               "YEAR: 3 keys, in order, as the records give them\n"
               "BOUGHT: 4 keys, in order, as the records give them\n");
}

TEST_F(IndexCommandsTest, DefinitionsThatCannotBeBuiltLeaveTheFileAlone) {
  // A good tag comes first, so that there is an index file whose bytes the refused commands could
  // damage.
  ASSERT_EQ(Run({"index", "books", "title", "TITLE"}).exit_code, 0);
  const std::vector<unsigned char> before = ReadAllBytes(IndexPath());
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  const std::string usage =
      "usage: tomekeep-db index [--ansi] [--for EXPRESSION] [--descending] [--unique] TABLE TAG KEY\n";
  const std::string name_rule = "\" is no tag name: 1 to 10 letters, digits or _, starting with a letter\n";
  // The first three names break the rule by a leading digit, by 11 letters and by a hyphen. A
  // logical value cannot be a key, and a number cannot be a condition. TRIM gives 4 characters for
  // "Dune" but none for a blank record, while keys need a fixed length. The long expression comes
  // to 7 + 214 + 1 = 222 bytes. Exit code 2 marks wrong arguments, 1 a definition that was
  // understood but refused.
  const std::vector<Case> cases = {
      {{"books", "9lives", "TITLE"}, 1, "tomekeep-db index: \"9lives" + name_rule},
      {{"books", "elevenchars", "TITLE"}, 1, "tomekeep-db index: \"elevenchars" + name_rule},
      {{"books", "a-b", "TITLE"}, 1, "tomekeep-db index: \"a-b" + name_rule},
      {{"books", "owned", "OWNED"}, 1, "Error # 254 (Vexal internal error)\nWrong parser return type [AddIndexTag()]\n"},
      {{"books", "wide", "TITLE+TITLE+TITLE+TITLE"}, 1,
       "Error # 266 (Invalid size)\nIncorrect key length: Must be 1 to 100. [AddIndexTag()]\n"},
      {{"books", "trimmed", "TRIM(TITLE)"}, 1,
       "Error # 266 (Invalid size)\nThe key of TRIMMED is 4 characters long here but 0 on a blank record; its length "
       "must not vary [AddIndexTag()]\n"},
      {{"books", "cheap", "TITLE", "--for", "PRICE"}, 1,
       "Error # 362 (FOR condition not logical)\nInvalid FOR expression for CHEAP [AddIndexTag()]\n"},
      {{"books", "broken", "UPPER(TITLE"}, 1,
       "Error # 351 (Error in expression)\nError in expression : Syntax error\n[UPPER(TITLE]\n [AssignExpr]\n"},
      {{"books", "long", "TITLE+\"" + std::string(214, 'x') + "\""}, 1,
       "Error # 300 (Expression too long)\nExpression length exceeds 100 bytes [AddIndexTag()]\n"},
      {{"books", "title"}, 2, usage},
      {{"books", "title", "TITLE", "--for"}, 2, usage},
      {{"books", "title", "TITLE", "--down"}, 2, usage},
      {{"books", "title", "TITLE", "--for", "OWNED", "--for", "OWNED"}, 2, usage},
      {{"books", "title", "TITLE+\"\xE2\x80\xBD\""}, 1,
       "tomekeep-db: \"TITLE+\"\xE2\x80\xBD\"\" holds \"\xE2\x80\xBD\" (U+203D), which Windows-1252 cannot store\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"index"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ExpectFailure(Run(args), c.exit_code, c.err);
    // Compared after each case, so that a damaged file points to the definition that did it.
    EXPECT_EQ(ReadAllBytes(IndexPath()), before) << c.args[1];
  }
  ExpectFailure(Run({"index", "nothing", "title", "TITLE"}), 1,
                "Error # 2 (File not found)\nFailure to open " + temp_.File("nothing.dbf") +
                    " [USE/OpenDbf]\n");
}

TEST_F(IndexCommandsTest, AFileHoldsAtMost47Tags) {
  // All 47 tags must go in, or the refusal of the next one would not show the limit.
  for (int n = 1; n <= 47; ++n) {
    const ProgramResult result = Run({"index", "books", "T" + std::to_string(n), "YEAR"});
    ASSERT_EQ(result.exit_code, 0) << n << result.err;
  }
  const std::vector<unsigned char> before = ReadAllBytes(IndexPath());
  ExpectFailure(Run({"index", "books", "T48", "YEAR"}), 1, "tomekeep-db index: the index file holds 47 tags already\n");
  EXPECT_EQ(ReadAllBytes(IndexPath()), before);
  // Replacing one of them is still allowed.
  ExpectOutput(Run({"index", "books", "T47", "TITLE"}), "47 tags built\n");
}

TEST_F(IndexCommandsTest, CheckFindsRecordsTheIndexDoesNotKnowAndReindexMendsIt) {
  ASSERT_EQ(Run({"index", "books", "title", "UPPER(TITLE)"}).exit_code, 0);
  ASSERT_EQ(Run({"index", "books", "owned", "YEAR", "--for", "OWNED"}).exit_code, 0);
  // Records appended while the index file was away are not in it.
  const std::string aside = temp_.File("aside.mdx");
  ASSERT_EQ(std::rename(IndexPath().c_str(), aside.c_str()), 0);
  // The new records are 5 and 6, and only record 5 is owned. So the title tag lacks both, while
  // the tag with the condition lacks one: it holds 2 keys where 3 are expected.
  ASSERT_EQ(Run({"append", "books"}, "TITLE,YEAR,OWNED\nBible,1611,T\nZen,1974,F\n").exit_code, 0);
  ASSERT_EQ(std::rename(aside.c_str(), IndexPath().c_str()), 0);
  // Faults in the index are the result of check, so they go to standard output and only the exit
  // code tells of failure.
  const ProgramResult check = Run({"check", "books"});
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_EQ(check.out,
            "TITLE: 4 keys, 6 expected, 2 faults\n"
            "TITLE: record 5 is missing\n"
            "TITLE: record 6 is missing\n"
            "OWNED: 2 keys, 3 expected, 1 faults\n"
            "OWNED: record 5 is missing\n");
  EXPECT_EQ(check.err, "");
  ExpectOutput(Run({"reindex", "books"}), "2 tags rebuilt\n");
  ExpectOutput(Run({"check", "books"}),
               "TITLE: 6 keys, in order, as the records give them\n"
               "OWNED: 3 keys, in order, as the records give them\n");
}

TEST_F(IndexCommandsTest, CommandsThatChangeRecordsKeepEveryTagInStep) {
  ASSERT_EQ(Run({"index", "books", "title", "UPPER(TITLE)"}).exit_code, 0);
  ASSERT_EQ(Run({"index", "--descending", "books", "year", "YEAR", "--for", "OWNED"}).exit_code, 0);
  // Herbert wrote two of the four books, so the unique tag starts with 3 keys.
  ASSERT_EQ(Run({"index", "--unique", "books", "author", "AUTHOR"}).exit_code, 0);
  const std::string sound = " keys, in order, as the records give them\n";
  auto expect_sound = [&](int titles, int years, int authors) {
    ExpectOutput(Run({"check", "books"}), "TITLE: " + std::to_string(titles) + sound + "YEAR: " +
                                              std::to_string(years) + sound + "AUTHOR: " + std::to_string(authors) +
                                              sound);
  };
  expect_sound(4, 2, 3);
  // Enough new records to split the tags' nodes.
  std::string rows = "TITLE,AUTHOR,YEAR,OWNED\n";
  // 37 and 300 share no factor, so i * 37 % 300 gives each number from 0 to 299 once, out of
  // order, and the title keys arrive scattered. The rows add 300 titles, 50 different authors and
  // 200 owned books, since every third is not owned: 4 + 300, 2 + 200 and 3 + 50 keys.
  for (int i = 0; i < 300; ++i) {
    rows += "New " + std::to_string(i * 37 % 300) + ",A" + std::to_string(i % 50) + "," + std::to_string(1700 + i) +
            "," + (i % 3 ? "T" : "F") + "\n";
  }
  ExpectOutput(Run({"append", "books"}, rows), "300 records appended\n");
  expect_sound(304, 202, 53);
  // "New 37" is the row with i = 1, the second one appended after 4 records, hence record 6.
  ExpectOutput(Run({"find", "--exact", "books", "title", "NEW 37"}), "6\n");
  // Deleting only marks a record. None of these tags tests DELETED(), so the key counts must not
  // move.
  ExpectOutput(Run({"delete", "books", "1", "3", "6"}), "");
  expect_sound(304, 202, 53);
  ExpectOutput(Run({"recall", "books", "3"}), "");
  expect_sound(304, 202, 53);
  // Record 183, the row with i = 178, is owned and has the year 1878 too; find must give the lower
  // record number.
  ExpectOutput(Run({"find", "books", "year", "1878"}), "3\n");
  // Only the deleted records are packed away, and the index is rebuilt once.
  ExpectOutput(Run({"pack", "books"}), "302 records kept\nindex rebuilt\n");
  // Records 1 and 6 are gone, both owned, so titles and years lose two keys each. The authors stay
  // at 53 because Herbert and A1 still have other records.
  expect_sound(302, 200, 53);
  // "New 74" was record 7 and moves up two places, as both packed records stood before it.
  ExpectOutput(Run({"find", "--exact", "books", "title", "NEW 74"}), "5\n");
}

TEST_F(IndexCommandsTest, ATagOfTheRecordsNotDeletedFollowsDeleteAndRecall) {
  // The two conditions are opposites, so a record must move from one tag to the other whenever its
  // deletion mark changes, and the counts add up to 4.
  ASSERT_EQ(Run({"index", "books", "live", "UPPER(TITLE)", "--for", ".NOT. DELETED()"}).exit_code, 0);
  ASSERT_EQ(Run({"index", "books", "gone", "YEAR", "--for", "DELETED()"}).exit_code, 0);
  auto expect_sound = [&](int live, int gone) {
    ExpectOutput(Run({"check", "books"}), "LIVE: " + std::to_string(live) +
                                              " keys, in order, as the records give them\nGONE: " +
                                              std::to_string(gone) + " keys, in order, as the records give them\n");
  };
  expect_sound(4, 0);
  ExpectOutput(Run({"delete", "books", "2", "3"}), "");
  expect_sound(2, 2);
  // Record 2 is marked deleted, so its title must no longer be found through this tag.
  ExpectFailure(Run({"find", "books", "live", "EMMA"}), 1,
                "tomekeep-db find: tag live holds no key beginning with \"EMMA\"\n");
  ExpectOutput(Run({"find", "books", "gone", "1878"}), "3\n");
  ExpectOutput(Run({"recall", "books", "2"}), "");
  expect_sound(3, 1);
  ExpectOutput(Run({"find", "books", "live", "EMMA"}), "2\n");
}

TEST_F(IndexCommandsTest, ANewMemoTextKeepsTheIndexInStep) {
  ASSERT_EQ(Run({"create", "notes", "TITLE, C, 20, 0", "NOTES, M, 10, 0"}).exit_code, 0);
  ASSERT_EQ(Run({"append", "notes"}, "TITLE,NOTES\nb,first\na,second\n").exit_code, 0);
  ASSERT_EQ(Run({"index", "notes", "title", "TITLE"}).exit_code, 0);
  ASSERT_EQ(Run({"index", "notes", "owned", "UPPER(TITLE)", "--descending"}).exit_code, 0);
  // Only the memo changes, not the field that both tags are built on, so each must keep its 2
  // keys.
  ExpectOutput(Run({"memo", "--set", "notes", "1", "NOTES"}, "a longer text"), "");
  ExpectOutput(Run({"check", "notes"}),
               "TITLE: 2 keys, in order, as the records give them\n"
               "OWNED: 2 keys, in order, as the records give them\n");
  // In title order "a" comes first, so record 2 is listed before record 1, which now shows the new
  // memo text.
  ExpectOutput(Run({"dump", "--order", "title", "notes"}),
               "_recno,_deleted,TITLE,NOTES\r\n2,0,a,second\r\n1,0,b,a longer text\r\n");
}

TEST_F(IndexCommandsTest, PackRebuildsTheIndex) {
  ASSERT_EQ(Run({"index", "books", "title", "UPPER(TITLE)"}).exit_code, 0);
  ASSERT_EQ(Run({"delete", "books", "1", "3"}).exit_code, 0);
  ExpectOutput(Run({"pack", "books"}), "2 records kept\nindex rebuilt\n");
  ExpectOutput(Run({"check", "books"}), "TITLE: 2 keys, in order, as the records give them\n");
  // Without an index file pack says nothing of one.
  std::remove(IndexPath().c_str());
  // Nothing is left to remove, so both records stay.
  ExpectOutput(Run({"pack", "books"}), "2 records kept\n");
}

TEST_F(IndexCommandsTest, TablesWithoutOrWithADamagedIndexFile) {
  ExpectFailure(Run({"reindex", "books"}), 1, "tomekeep-db reindex: books has no index file\n");
  ExpectFailure(Run({"check", "books"}), 1, "tomekeep-db check: books has no index file\n");
  // A file of the right name filled with the letter A, so the commands find an index file but no
  // valid contents.
  WriteAllBytes(IndexPath(), std::vector<unsigned char>(4096, 0x41));
  ExpectFailure(Run({"check", "books"}), 1,
                "Error # 222 (Corrupted index file)\nInvalid dBASE key expression or corrupted index file " +
                    IndexPath() + " [OpenIndex/Set_Index_To]\n");
  // reindex fails at a different step from check: it reads the tag definitions, and the filler
  // turns up as a tag name of ten letters.
  ExpectFailure(Run({"reindex", "books"}), 1,
                "Error # 222 (Corrupted index file)\nInvalid dBASE key expression or corrupted index file " +
                    IndexPath() + " [tag: AAAAAAAAAA] [ReadTagDefinitions]\n");
  // Both commands take exactly one table; none or two is a usage error.
  for (const char* command : {"reindex", "check"}) {
    ExpectFailure(Run({command}), 2, "usage: tomekeep-db " + std::string(command) + " [--ansi] TABLE\n");
    ExpectFailure(Run({command, "books", "more"}), 2, "usage: tomekeep-db " + std::string(command) + " [--ansi] TABLE\n");
  }
}

}  // namespace
}  // namespace testing_support
