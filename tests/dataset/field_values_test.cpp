// Field definitions made from a table, values between the engine's field
// buffer and the dataset, and the fixed-width texts of GetFieldStr.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dataset/vx_fields.h"
#include "platform/db/errors.h"
#include "platform/format_settings.h"
#include "support/dates.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

using testing_dataset::MessageOf;

// title C(10), year N(4,0), price N(8,1), done L, seen D.
class FieldValuesTest : public testing_dataset::DatasetTest {
 protected:
  // The base set-up runs first so that it cannot replace the epoch set after it. With 1950,
  // "12/31/99" in the tests below means 1999.
  void SetUp() override {
    DatasetTest::SetUp();
    support::Settings().Epoch = 1950;
    // Each record is one text of 31 characters, cut by the field widths 10, 4, 8, 1 and 8. The
    // first has 1.26 in a field declared with one decimal; the second has a blank title, price and
    // date but a written 0 for the year. Changing a width means spacing both records anew.
    testing_support::DbfBuilder()
        .Field("TITLE", 'C', 10)
        .Field("YEAR", 'N', 4)
        .Field("PRICE", 'N', 8, 1)
        .Field("DONE", 'L', 1)
        .Field("SEEN", 'D', 8)
        .Record("Dune         7    1.26T20240517")
        .Record("             0        F        ")
        .WriteTo(PathOf("items.dbf"));
  }
};

TEST_F(FieldValuesTest, TheTableGivesFieldDefinitionsAndFieldClasses) {
  auto dbf = OpenDbf("items.dbf");
  struct Case {
    const char* name;
    db::TFieldType type;
    int size;
  };
  // An N field without decimals becomes an integer and one with decimals a float. Their size is
  // the width in the table, 4 and 8, not a number of bytes; logical and date fields have size 0.
  const Case cases[] = {{"TITLE", db::ftString, 10},
                        {"YEAR", db::ftInteger, 4},
                        {"PRICE", db::ftFloat, 8},
                        {"DONE", db::ftBoolean, 0},
                        {"SEEN", db::ftDate, 0}};
  // Stops the test here if the count is wrong, as the loop indexes five definitions.
  ASSERT_EQ(dbf->FieldDefs().Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(dbf->FieldDefs()[i].Name(), cases[i].name);
    EXPECT_EQ(dbf->FieldDefs()[i].DataType(), cases[i].type);
    EXPECT_EQ(dbf->FieldDefs()[i].Size(), cases[i].size);
    EXPECT_FALSE(dbf->FieldDefs()[i].Required());
    EXPECT_EQ(dbf->Fields()[i].Size(), cases[i].size);
  }
  // The cast gives null for any other class, so these checks prove that the dataset's own field
  // classes were created.
  EXPECT_NE(dynamic_cast<dataset::TVxIntegerField*>(&dbf->FieldByName("year")), nullptr);
  EXPECT_NE(dynamic_cast<dataset::TVxFloatField*>(&dbf->FieldByName("price")), nullptr);
  EXPECT_NE(dynamic_cast<dataset::TVxDateField*>(&dbf->FieldByName("seen")), nullptr);
  // Record part: flag, C 11, N 4, N 8, L 2, D 8.
  EXPECT_EQ(dbf->FieldOffsets(), (std::vector<uint16_t>{1, 12, 16, 24, 26}));
  // The last field starts at 26 and takes 8 bytes, which gives 34. The offsets add up the same way
  // from the flag byte: 1, 1+11=12, 12+4=16, 16+8=24, 24+2=26.
  EXPECT_EQ(dbf->Layout().record_size, 34);
}

TEST_F(FieldValuesTest, ValuesReadInTheirNativeForms) {
  auto dbf = OpenDbf("items.dbf");
  EXPECT_EQ(dbf->FieldByName("title").AsString(), "Dune");
  EXPECT_EQ(dbf->FieldByName("year").AsInteger(), 7);
  EXPECT_DOUBLE_EQ(dbf->FieldByName("price").AsFloat(), 1.3);  // rounded to its decimal
  EXPECT_TRUE(dbf->FieldByName("done").AsBoolean());
  EXPECT_EQ(dbf->FieldByName("seen").AsDateTime(), db::EncodeDate(2024, 5, 17));
  dbf->Next();
  EXPECT_FALSE(dbf->FieldByName("year").IsNull());  // 0 is a value, not blank
  EXPECT_EQ(dbf->FieldByName("year").AsInteger(), 0);
  EXPECT_FALSE(dbf->FieldByName("done").AsBoolean());
  EXPECT_TRUE(dbf->FieldByName("seen").IsNull());
}

TEST_F(FieldValuesTest, GetFieldStrGivesFixedWidthTexts) {
  auto dbf = OpenDbf("items.dbf");
  // GetFieldStr keeps the full field width, where AsString above gives "Dune" without the blanks.
  EXPECT_EQ(dbf->GetFieldStr("title"), "Dune      ");
  EXPECT_EQ(dbf->GetFieldStr("year"), "   7");
  // The stored 1.26 is rounded to one decimal and set to the right in eight characters.
  EXPECT_EQ(dbf->GetFieldStr("price"), "     1.3");
  EXPECT_EQ(dbf->GetFieldStr("done"), "T");
  EXPECT_EQ(dbf->GetFieldStr("seen"), "05/17/24");
  EXPECT_EQ(dbf->GetFieldInt("year"), 7);
  dbf->Next();
  EXPECT_EQ(dbf->GetFieldStr("title"), std::string(10, ' '));
  EXPECT_EQ(dbf->GetFieldStr("year"), "   0");
  EXPECT_EQ(dbf->GetFieldStr("done"), "F");
  EXPECT_EQ(dbf->GetFieldStr("seen"), "  /  /  ");
  // The settings change while the table is open. The text is made at each call, so the same blank
  // date grows from eight to ten characters and changes its separator.
  support::Settings().CenturyOn = true;
  support::SetDateFormat(5);
  EXPECT_EQ(dbf->GetFieldStr("seen"), "  .  .    ");
  EXPECT_EQ(MessageOf([&] { dbf->GetFieldStr("nosuch"); }), "Field 'nosuch' not found");
}

TEST_F(FieldValuesTest, WrittenValuesReachTheEngineFieldBufferAtOnce) {
  auto dbf = OpenDbf("items.dbf");
  dbf->SetFieldStr("title", "A Very Long Title");
  // No Edit call came before this: SetFieldStr puts the dataset into edit state by itself.
  EXPECT_EQ(dbf->State(), db::dsEdit);
  // The 17 characters given are cut to the field's ten.
  EXPECT_EQ(dbf->GetFieldStr("title"), "A Very Lon");
  dbf->SetFieldInt("year", 1965);
  dbf->SetFieldStr("price", "12.25");
  dbf->SetFieldStr("done", "False");
  dbf->SetFieldStr("seen", "12/31/99");
  // The engine's field buffer: flag, C(10) with its length, int, double, L, D text.
  const dataset::TDbfFieldProps* props = dbf->FieldProps();
  ASSERT_NE(props, nullptr);
  // Reads a text value from the buffer: the byte at ValueOffset is the length and the characters
  // follow it, hence the +1. The length is passed on explicitly, so no closing zero is needed.
  auto text = [&](int field) {
    size_t at = props->Fields[field].ValueOffset;
    return std::string(reinterpret_cast<const char*>(&props->Buffer[at + 1]), props->Buffer[at]);
  };
  EXPECT_EQ(text(0), "A Very Lon");
  EXPECT_EQ(db::ReadValue<int32_t>(props->Buffer, props->Fields[1].ValueOffset), 1965);
  // The buffer holds 12.25 in full although PRICE has one decimal, so rounding is not part of the
  // write.
  EXPECT_EQ(db::ReadValue<double>(props->Buffer, props->Fields[2].ValueOffset), 12.25);
  EXPECT_EQ(props->Buffer[props->Fields[3].ValueOffset], 0);
  // Unlike the numbers, a date lies in the buffer as its display text.
  EXPECT_EQ(text(4), "12/31/99");
  EXPECT_EQ(dbf->FieldByName("seen").AsDateTime(), db::EncodeDate(1999, 12, 31));
}

TEST_F(FieldValuesTest, TheBlankDateTextClearsADate) {
  auto dbf = OpenDbf("items.dbf");
  dbf->SetFieldStr("seen", "  /  /  ");
  EXPECT_TRUE(dbf->FieldByName("seen").IsNull());
  EXPECT_EQ(dbf->GetFieldStr("seen"), "  /  /  ");
  const dataset::TDbfFieldProps* props = dbf->FieldProps();
  size_t at = props->Fields[4].ValueOffset;
  // Clearing a date still writes a text of eight characters, with its separators, into the buffer;
  // the field reads as null all the same.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&props->Buffer[at + 1]), props->Buffer[at]), "  /  /  ");
  // Blank text clears the field, but text that is no date throws.
  EXPECT_EQ(MessageOf([&] { dbf->SetFieldStr("seen", "junk"); }), "'junk' is not a valid date");
}

TEST_F(FieldValuesTest, ADateTheEngineRefusesIsStoredBlankWithAMessage) {
  auto dbf = OpenDbf("items.dbf");
  dbf->Edit();
  // A short date pattern that prints no date the engine reads.
  platform::FormatSettings().ShortDateFormat = "dd mmm yyyy";
  // The value travels to the engine as text made with the short date pattern. When the engine
  // cannot read that text, the user gets a message and the field becomes blank; no exception
  // reaches the caller.
  dbf->FieldByName("seen").SetAsDateTime(db::EncodeDate(2001, 2, 3));
  EXPECT_EQ(ui_.texts, (std::vector<std::string>{"        Invalid date       "}));
  const dataset::TDbfFieldProps* props = dbf->FieldProps();
  size_t at = props->Fields[4].ValueOffset;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&props->Buffer[at + 1]), props->Buffer[at]), "  /  /  ");
}

TEST_F(FieldValuesTest, SizesUpToTwentyAreKeptByTheNumberFields) {
  dataset::TVxIntegerField integer;
  // The accepted range is 0 to 20. Both ends are tried here, along with 21 and -1 just outside
  // them.
  EXPECT_NO_THROW(integer.SetSize(20));
  EXPECT_EQ(integer.Size(), 20);
  EXPECT_THROW(integer.SetSize(21), db::EDatabaseError);
  dataset::TVxFloatField real;
  EXPECT_NO_THROW(real.SetSize(0));
  EXPECT_THROW(real.SetSize(-1), db::EDatabaseError);
}

TEST_F(FieldValuesTest, FieldDefinitionsNeedAnOpenTable) {
  // InternalInitFieldDefs is not reachable from a test, so a local class opens it up. The object
  // has no field list and is never opened.
  class Exposed : public dataset::TVxDbf {
   public:
    using dataset::TVxDbf::InternalInitFieldDefs;
  } dbf;
  dbf.SetName("dbf");
  EXPECT_EQ(MessageOf([&] { dbf.InternalInitFieldDefs(); }), "dbf.DbfFields undefined. Set Active to TRUE");
}

}  // namespace
