// IndexList lines as tag definitions, and the comparison with the lines read
// back from an index file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/index_list.h"

namespace {

// The tag line holds a name, two flags and the key expression, separated by commas; the second
// line holds the FOR expression or is empty. The text in `what` names the row when a check fails.
struct ListCase {
  const char* what;
  std::string tagLine;
  std::string forLine;
  mdx::IndexTagDef expected;
};

TEST(IndexListTest, EachPairOfLinesIsOneTagDefinition) {
  // The key has 236 characters, to show that the cut to 10 applies to names and not to keys.
  const std::string longKey = "TITLE+" + std::string(230, 'X');
  // Parts that are missing get plain defaults: a flag that is not there is false and a key that is
  // not there is empty, so "NAME" alone still makes a definition.
  const ListCase cases[] = {
      {"plain", "TITLE,F,F,UPPER(TITLE)", "", {"TITLE", "UPPER(TITLE)", "", false, false}},
      {"both flags", "YEAR,T,T,YEAR", "YEAR > 1990", {"YEAR", "YEAR", "YEAR > 1990", true, true}},
      {"only an upper-case T is true", "YEAR,t,x,YEAR", "", {"YEAR", "YEAR", "", false, false}},
      {"the name is cut to 10", "ABCDEFGHIJKL,F,T,NAME", "", {"ABCDEFGHIJ", "NAME", "", false, true}},
      {"lines are not trimmed", " NAME ,T,F, NAME ", " DELETED() ", {" NAME ", " NAME ", " DELETED() ", true, false}},
      {"a long key is kept whole", "LONG,F,F," + longKey, "", {"LONG", longKey, "", false, false}},
      {"a name alone", "NAME", "", {"NAME", "", "", false, false}},
      {"flags cut short", "NAME,T", "", {"NAME", "", "", true, false}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    const mdx::IndexTagDefs definitions = dataset::IndexTagDefsFromList({c.tagLine, c.forLine});
    // Stops the test before definitions[0] would be read from an empty list.
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions[0].name, c.expected.name);
    EXPECT_EQ(definitions[0].key_expression, c.expected.key_expression);
    EXPECT_EQ(definitions[0].for_expression, c.expected.for_expression);
    EXPECT_EQ(definitions[0].descending, c.expected.descending);
    EXPECT_EQ(definitions[0].unique, c.expected.unique);
  }
}

TEST(IndexListTest, AnUnpairedLastLineDefinesNoTag) {
  EXPECT_EQ(dataset::IndexListTagCount({}), 0u);
  EXPECT_EQ(dataset::IndexListTagCount({"NAME,F,F,NAME"}), 0u);
  // Five lines make two pairs, and the line for C is dropped without an error. A tag with no FOR
  // expression therefore still needs its empty second line.
  const mdx::IndexTagDefs definitions = dataset::IndexTagDefsFromList({"A,F,F,A", "", "B,F,F,B", "", "C,F,F,C"});
  ASSERT_EQ(definitions.size(), 2u);
  EXPECT_EQ(definitions[1].name, "B");
}

TEST(IndexListTest, LinesCompareWithoutLetterCaseButLineForLine) {
  // The bytes C4 and E4 are the upper and lower case of one accented letter in Windows-1252, so
  // the comparison has to fold more than the ASCII letters.
  const std::vector<std::string> stored = {"TITLE,F,F,UPPER(TITLE)", "", "\xC4,T,F,NAME", "YEAR > 1990"};
  EXPECT_TRUE(dataset::SameIndexListLines({"title,f,f,upper(title)", "", "\xE4,t,f,name", "year > 1990"}, stored));
  EXPECT_FALSE(dataset::SameIndexListLines({"TITLE,F,F,UPPER(TITLE)", "", "\xC4,T,F,NAME"}, stored));
  // An extra empty line at the end already makes the lists differ, as does a missing line in the
  // check above.
  EXPECT_FALSE(dataset::SameIndexListLines({"TITLE,F,F,UPPER(TITLE)", "", "\xC4,T,F,NAME", "YEAR > 1990", ""}, stored));
  // The blank after the first line counts: letter case is ignored, but spaces are not.
  EXPECT_FALSE(dataset::SameIndexListLines({"TITLE,F,F,UPPER(TITLE) ", "", "\xC4,T,F,NAME", "YEAR > 1990"}, stored));
}

}  // namespace
