// Field information of the current table, the in-use guard and bad field
// numbers, and the typed accessors of the field buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/fields.h"
#include "engine/internal/records.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::DbfBuilder;

// Checks the engine's field routines against a one-record table that is opened afresh for each
// test. The record's text is unpacked into a field buffer of machine forms. The tests read that
// buffer through typed accessors, write to it, and in one case pack it back into the record text.
// Field numbers count from 1, while the arrays behind them count from 0. A refused call returns a
// neutral value and leaves an error code with a detail text, so most tests check both. The current
// work area and the global settings are shared state that decides what the accessors see.
class FieldsTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    DbfBuilder builder(0x8B);
    // PHOTO is declared as 'G', yet the engine reports its type as 'M', so the type array in the
    // first test differs from this list on purpose.
    builder.Field("TITLE", 'C', 20)
        .Field("BORN", 'D', 8)
        .Field("YEAR", 'N', 4)
        .Field("PRICE", 'N', 8, 2)
        .Field("OK", 'L', 1)
        .Field("PHOTO", 'G', 10);
    // Each literal must fill its field's width exactly (20, 8, 4, 8, 1 and 10 characters), because
    // the record is one run of text without separators.
    builder.Record("Dune                " "19201008" "1965" "   12.50" "T" "         7");
    OpenTable("books.dbf", builder);
  }
};

TEST_F(FieldsTest, InformationOfEveryField) {
  EXPECT_EQ(engine::FieldCount(), 6);
  const char* names[] = {"TITLE", "BORN", "YEAR", "PRICE", "OK", "PHOTO"};
  const char types[] = {'C', 'D', 'N', 'N', 'L', 'M'};
  const int lengths[] = {20, 8, 4, 8, 1, 10};
  const int decimals[] = {0, 0, 0, 2, 0, 0};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(engine::Field(n), names[n - 1]);
    EXPECT_EQ(engine::FieldType(n), types[n - 1]);
    EXPECT_EQ(engine::FieldLen(n), lengths[n - 1]);
    EXPECT_EQ(engine::FieldDec(n), decimals[n - 1]);
  }
  ExpectNoError();
}

TEST_F(FieldsTest, DateLengthIsThatOfItsDisplayForm) {
  EXPECT_EQ(engine::FieldLen(2), 8);
  // The reported length of a date follows the display form: 8 for MM/DD/YY and 10 once the century
  // is on. The stored length in the work area stays 8, so record offsets must not be worked out
  // from FieldLen.
  support::Settings().CenturyOn = true;
  EXPECT_EQ(engine::FieldLen(2), 10);
  EXPECT_EQ(Area().fields[1].length, 8);
}

TEST_F(FieldsTest, FieldAddressesPointIntoTheFieldBuffer) {
  // Number 0 is valid here and gives the start of the whole buffer, unlike in FieldType or Field,
  // where 0 is a bad number.
  EXPECT_EQ(engine::FieldAddress(0), Area().field_buffer);
  // Offset 0 comes before the first field. A text takes a length byte plus its room, so TITLE
  // covers 1 to 21 and BORN, with room for ten characters, 22 to 32. YEAR takes 4 bytes, PRICE 8,
  // OK 1 and PHOTO 4, which ends the buffer at 50.
  const size_t offsets[] = {1, 22, 33, 37, 45, 46};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(engine::FieldAddress(n), Area().field_buffer + offsets[n - 1]) << n;
  EXPECT_EQ(Area().field_buffer_size, 50);
}

TEST_F(FieldsTest, FieldNoIgnoresCaseAndTrailingBlanksAndCutsAtTen) {
  EXPECT_EQ(engine::FieldNo("title"), 1);
  EXPECT_EQ(engine::FieldNo("Title  "), 1);
  EXPECT_EQ(engine::FieldNo("PHOTO"), 6);
  // An unknown name gives 0 without recording an error, so a caller can use FieldNo to test
  // whether a field exists.
  EXPECT_EQ(engine::FieldNo("photoXXXXXX"), 0);
  EXPECT_EQ(engine::FieldNo("nothing"), 0);
  EXPECT_EQ(engine::FieldNo(""), 0);
  // Only trailing blanks are dropped; a leading blank makes the name a different one.
  EXPECT_EQ(engine::FieldNo(" title"), 0);
  ExpectNoError();
}

TEST_F(FieldsTest, BadFieldNumbersRecord220WithTheirRoutine) {
  // The detail names the routine and the number it was given, so each routine has to pass on its
  // own name. The neutral result depends on the return type: a blank, 0, a null pointer or an
  // empty text.
  EXPECT_EQ(engine::FieldType(0), ' ');
  ExpectError(220, "Invalid field number. [FieldType(0)]");
  EXPECT_EQ(engine::FieldType(7), ' ');
  ExpectError(220, "Invalid field number. [FieldType(7)]");
  EXPECT_EQ(engine::FieldLen(7), 0);
  ExpectError(220, "Invalid field number. [FieldLen(7)]");
  EXPECT_EQ(engine::FieldDec(-1), 0);
  ExpectError(220, "Invalid field number. [FieldDec(-1)]");
  EXPECT_EQ(engine::FieldAddress(7), nullptr);
  ExpectError(220, "Invalid field number. [FieldAddress(7)]");
  EXPECT_EQ(engine::Field(0), "");
  ExpectError(220, "Invalid field number. [Field(0)]");
  EXPECT_EQ(engine::FieldText(9), "");
  ExpectError(220, "Invalid field number. [FieldText(9)]");
}

TEST_F(FieldsTest, WithoutATableEveryRoutineRecords215AndReturnsItsNeutralResult) {
  // Area 1 still holds the table, but the routines look only at the selected area, and area 2 is
  // empty.
  engine::Select(2);
  EXPECT_EQ(engine::FieldType(1), ' ');
  ExpectError(215, "No database in use [FieldType()]  WorkArea = 2");
  EXPECT_EQ(engine::FieldLen(1), 0);
  ExpectError(215, "No database in use [FieldLen()]  WorkArea = 2");
  EXPECT_EQ(engine::FieldDec(1), 0);
  ExpectError(215, "No database in use [FieldDec()]  WorkArea = 2");
  // Even number 0, which is valid with a table open, gives null here, so the in-use check comes
  // before the number is accepted.
  EXPECT_EQ(engine::FieldAddress(0), nullptr);
  ExpectError(215, "No database in use [FieldAddress()]  WorkArea = 2");
  EXPECT_EQ(engine::Field(1), "");
  ExpectError(215, "No database in use [Field()]  WorkArea = 2");
  EXPECT_EQ(engine::FieldNo("TITLE"), 0);
  ExpectError(215, "No database in use [FieldNo()]  WorkArea = 2");
  EXPECT_EQ(engine::FieldCount(), 0);
  ExpectError(215, "No database in use [FieldCount()]  WorkArea = 2");
  EXPECT_FALSE(engine::SetFieldLogical(5, true));
  ExpectError(215, "No database in use [SetFieldLogical()]  WorkArea = 2");
}

TEST_F(FieldsTest, TypedAccessorsReadTheUnpackedRecord) {
  EXPECT_EQ(engine::FieldText(1), "Dune                ");
  // The stored 19201008 comes out with a two-digit year because the century is off.
  EXPECT_EQ(engine::FieldText(2), "10/08/20");
  EXPECT_EQ(engine::FieldInteger(3), 1965);
  // A numeric field without decimals can be read as an integer or as a floating-point number.
  EXPECT_EQ(engine::FieldNumber(3), 1965.0);
  EXPECT_EQ(engine::FieldNumber(4), 12.5);
  EXPECT_TRUE(engine::FieldLogical(5));
  // A memo field is read as a whole number, here the 7 held in its ten characters.
  EXPECT_EQ(engine::FieldInteger(6), 7);
  EXPECT_FALSE(engine::FieldBufferDeleted());
  ExpectNoError();
}

TEST_F(FieldsTest, TypedAccessorsWriteTheMachineFormsThatFieldsToRecordStores) {
  // The epoch decides the century of a two-digit year: with 1950, "75" becomes 1975 and is stored
  // as 19751216.
  support::Settings().Epoch = 1950;
  EXPECT_TRUE(engine::SetFieldText(1, "Emma"));
  EXPECT_TRUE(engine::SetFieldText(2, "12/16/75"));
  EXPECT_TRUE(engine::SetFieldInteger(3, 1815));
  EXPECT_TRUE(engine::SetFieldNumber(4, 7.256));
  EXPECT_TRUE(engine::SetFieldLogical(5, false));
  EXPECT_TRUE(engine::SetFieldInteger(6, 0));
  const uint8_t* title = engine::FieldAddress(1);
  // A text is kept as a length byte followed by its characters, so the address of the field is not
  // the address of its first character.
  EXPECT_EQ(title[0], 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), 4), "Emma");
  EXPECT_EQ(title[5], 0);  // the rest of the room is zeroed
  engine::FieldsToRecord();
  // The leading blank is the record's deletion mark. Packing pads the text with blanks, rounds
  // 7.256 to the field's two decimals and right-aligns numbers in their widths.
  EXPECT_EQ(Area().record, " Emma                " "19751216" "1815" "    7.26" "F" "         0");
}

TEST_F(FieldsTest, TextsAreCutToTheirRoom) {
  // 300 is more than a single length byte can hold, so the text has to be cut to the field's 20
  // characters before its length is stored.
  EXPECT_TRUE(engine::SetFieldText(1, std::string(300, 'x')));
  EXPECT_EQ(engine::FieldText(1), std::string(20, 'x'));
  EXPECT_TRUE(engine::SetFieldText(2, "12/16/1975 and more"));
  EXPECT_EQ(engine::FieldText(2), "12/16/1975");
  // YEAR begins right after the ten characters of the date, so an overrun of the date text would
  // show up here.
  EXPECT_EQ(engine::FieldInteger(3), 1965);
}

TEST_F(FieldsTest, WholeNumbersInADecimalsFreeFieldAreRoundedAndRangeChecked) {
  EXPECT_TRUE(engine::SetFieldNumber(3, 1964.6));
  EXPECT_EQ(engine::FieldInteger(3), 1965);
  // 3e9 is beyond the largest 32-bit signed integer, 2147483647. NaN is refused in the same way,
  // and after both refusals the earlier value is still in place.
  EXPECT_FALSE(engine::SetFieldNumber(3, 3e9));
  ExpectError(220, "Value out of range for field 3. [SetFieldNumber(3)]");
  EXPECT_FALSE(engine::SetFieldNumber(3, std::nan("")));
  ExpectError(220, "Value out of range for field 3. [SetFieldNumber(3)]");
  EXPECT_EQ(engine::FieldInteger(3), 1965);
}

TEST_F(FieldsTest, AccessorsOfAnotherKindRecord211AndChangeNothing) {
  EXPECT_EQ(engine::FieldText(3), "");
  ExpectError(211, "Field 3 (N) is not a text or date field. [FieldText(3)]");
  EXPECT_FALSE(engine::SetFieldLogical(1, true));
  ExpectError(211, "Field 1 (C) is not a logical field. [SetFieldLogical(1)]");
  // PRICE has two decimals, so integer access is refused even though its type is N; the decimals
  // count as well as the type.
  EXPECT_EQ(engine::FieldInteger(4), 0);
  ExpectError(211, "Field 4 (N) is not a whole-number field. [FieldInteger(4)]");
  EXPECT_FALSE(engine::SetFieldInteger(4, 3));
  ExpectError(211, "Field 4 (N) is not a whole-number field. [SetFieldInteger(4)]");
  // The memo field takes SetFieldInteger but not SetFieldNumber, so the two setters do not accept
  // the same fields.
  EXPECT_FALSE(engine::SetFieldNumber(6, 3));
  ExpectError(211, "Field 6 (M) is not a numeric field. [SetFieldNumber(6)]");
  EXPECT_EQ(engine::FieldNumber(4), 12.5);
  EXPECT_EQ(engine::FieldText(1), "Dune                ");
}

}  // namespace
