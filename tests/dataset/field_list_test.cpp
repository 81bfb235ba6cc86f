// The DbfFields text form: parsing a line and correcting the definition, with
// the warning that names both definitions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dataset/field_list.h"
#include "dataset/message_channel.h"
#include "platform/db/errors.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

using dataset::CorrectFieldDef;
using dataset::DbfFieldDef;
using dataset::ParseDbfFieldLine;

TEST(FieldListParseTest, LinesWithThreeCommas) {
  struct Case {
    const char* line;
    DbfFieldDef def;
  };
  const Case cases[] = {
      {"title, C, 80, 0", {"title", 'C', 80, 0}},
      {"  year ,N,4,0  ", {"year", 'N', 4, 0}},
      {"description, C, 10, 0", {"descriptio", 'C', 10, 0}},  // names keep 10 characters
      {"price, Numeric, 10, 2", {"price", 'N', 10, 2}},       // the type is its first character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<DbfFieldDef> def = ParseDbfFieldLine(c.line);
    // Stops the test before an empty optional would be dereferenced below.
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(*def, c.def);
  }
}

TEST(FieldListParseTest, OtherThanThreeCommasIsNoDefinition) {
  // The number of commas must be exactly three: "title, C, 80" has two and "a,b,c,d,e" has four.
  // Such a line gives an empty result and no exception.
  for (const char* line : {"", "title", "title, C, 80", "title, C, 80, 0, 1", "a,b,c,d,e"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ParseDbfFieldLine(line).has_value());
  }
}

TEST(FieldListParseTest, SizesOutsideOneByteAndAnEmptyTypeAreRangeErrors) {
  // Length and decimals must each fit 0 to 255, which 256, -1 and 300 do not. The blank type has
  // no first character to take. These lines have three commas, so they throw instead of giving an
  // empty result, and a caller has to handle both outcomes.
  for (const char* line : {"a, C, 256, 0", "a, C, -1, 0", "a, N, 10, 300", "a, , 10, 0"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(ParseDbfFieldLine(line), db::ERangeError);
  }
  // 255 passes the parser even for type C, although CorrectFieldDef later cuts such a field to
  // 254.
  EXPECT_EQ(ParseDbfFieldLine("a, C, 255, 255")->length, 255);
  EXPECT_EQ(ParseDbfFieldLine("a, C, junk, 0")->length, 0);  // no number reads as 0
}

TEST(FieldListParseTest, TypeXIsSkipped) {
  EXPECT_TRUE(dataset::IsSkippedField(*ParseDbfFieldLine("spare, X, 10, 0")));
  EXPECT_FALSE(dataset::IsSkippedField(*ParseDbfFieldLine("spare, C, 10, 0")));
}

// The correction tests need the fixture for its message-box mode and for ui_, which records the
// warnings.
class FieldCorrectionTest : public testing_dataset::DatasetTest {};

TEST_F(FieldCorrectionTest, DefinitionsAreCorrectedWithAWarning) {
  struct Case {
    DbfFieldDef given;
    DbfFieldDef corrected;
    const char* warning;  // nullptr: none
  };
  // A number is cut to length 20 and to decimals of at most its length minus 2: N 30,29 becomes
  // 20,18 and N 5,4 becomes 5,3. Text is cut to 254 with no decimals. An unknown type becomes C,
  // and a lower-case 'c' counts as a correction too.
  const Case cases[] = {
      {{"title", 'C', 80, 0}, {"title", 'C', 80, 0}, nullptr},
      {{"year", 'N', 4, 0}, {"year", 'N', 4, 0}, nullptr},
      {{"big", 'N', 30, 29},
       {"big", 'N', 20, 18},
       "Invalid field definition for dbf: big,N,30,29. Will use corrected definition: big,N,20,18"},
      {{"wide", 'C', 255, 0},
       {"wide", 'C', 254, 0},
       "Invalid field definition for dbf: wide,C,255,0. Will use corrected definition: wide,C,254,0"},
      {{"odd", 'Q', 10, 0},
       {"odd", 'C', 10, 0},
       "Invalid field definition for dbf: odd,Q,10,0. Will use corrected definition: odd,C,10,0"},
      {{"pic", 'B', 10, 0}, {"pic", 'M', 10, 0}, nullptr},  // memo kinds become M silently
      {{"ole", 'G', 10, 0}, {"ole", 'M', 10, 0}, nullptr},
      {{"pct", 'N', 5, 4},
       {"pct", 'N', 5, 3},
       "Invalid field definition for dbf: pct,N,5,4. Will use corrected definition: pct,N,5,3"},
      {{"wide", 'C', 255, 3},  // both length and decimals corrected
       {"wide", 'C', 254, 0},
       "Invalid field definition for dbf: wide,C,255,3. Will use corrected definition: wide,C,254,0"},
      {{"lower", 'c', 10, 0},
       {"lower", 'C', 10, 0},
       "Invalid field definition for dbf: lower,c,10,0. Will use corrected definition: lower,C,10,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.name + " " + c.given.type);
    // The recorder keeps adding texts, so it is emptied for each row; otherwise the count of one
    // below would include earlier warnings.
    ui_.texts.clear();
    // CorrectFieldDef changes its argument in place, so it gets a copy and the table row stays as
    // written.
    DbfFieldDef def = c.given;
    // The result tells whether a warning was due, not whether the definition changed: B and G
    // become M and still return false.
    EXPECT_EQ(CorrectFieldDef(def, "dbf"), c.warning != nullptr);
    EXPECT_EQ(def, c.corrected);
    if (c.warning == nullptr) {
      EXPECT_TRUE(ui_.texts.empty());
    } else {
      ASSERT_EQ(ui_.texts.size(), 1u);
      EXPECT_EQ(ui_.texts[0], c.warning);
    }
  }
}

TEST_F(FieldCorrectionTest, ANumberWithoutRoomForDecimalsIsARangeError) {
  // Length 1 minus 2 would leave -1 decimals, which no definition can hold, so this is refused and
  // not corrected.
  DbfFieldDef def{"tiny", 'N', 1, 1};
  EXPECT_THROW(CorrectFieldDef(def, "dbf"), db::ERangeError);
}

TEST_F(FieldCorrectionTest, WarningsStayQuietOutsideMessageMode2) {
  // The mode silences just the message box. The definition is still corrected and the result is
  // still true.
  dataset::SetMessageMode(0);
  DbfFieldDef def{"odd", 'Q', 10, 0};
  EXPECT_TRUE(CorrectFieldDef(def, "dbf"));
  EXPECT_EQ(def.type, 'C');
  EXPECT_TRUE(ui_.texts.empty());
}

}  // namespace
