// The field buffer and its conversions to and from the record buffer: every
// type, every date type with and without century, numbers that do not fit,
// and the blank record. Buffers are compared byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/records.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/dates.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::DbfBuilder;
using Bytes = std::vector<uint8_t>;

// Machine forms of the field buffer, for the expected bytes.
Bytes Prefixed(uint8_t length, const std::string& text, size_t room) {
  // A place is one length byte plus the field's full room, with unused room zero: Prefixed(3,
  // "ABC", 5) gives 3, 'A', 'B', 'C', 0, 0. The length is passed apart from the text so that a
  // test can state one that disagrees with it, such as 200 for five characters.
  Bytes bytes(1 + room, 0);
  bytes[0] = length;
  std::memcpy(bytes.data() + 1, text.data(), std::min(text.size(), room));
  return bytes;
}

// Copies the bytes in the machine's own order, as the field buffer holds them, so whole places can
// be compared or copied back with memcpy.
Bytes Int32(int32_t value) {
  Bytes bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// The comparison is of bit patterns, with no tolerance: a number must unpack to exactly the double
// the compiler makes of the same literal.
Bytes Double(double value) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

// Works on the two buffers in memory. Unpack sets the record and reads field 1's place, Pack sets
// that place and reads the record, so a test needs a table open for its field layout but no stored
// records.
class RecordsTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // Two-digit years fall in the hundred years from 1950: 50 becomes 1950 and 49 becomes 2049.
    // The expected dates below depend on this.
    support::Settings().Epoch = 1950;
  }

  // Opens a table of one field, F, and no records.
  void OpenOneField(char type, uint8_t length, uint8_t decimals = 0) {
    DbfBuilder builder(0x03);
    builder.Field("F", type, length, decimals);
    OpenTable("t.dbf", builder);
  }

  // Unpacks a record (the bytes after the deletion flag) and returns the
  // place of field 1.
  static Bytes Unpack(const std::string& fields, char flag = ' ') {
    // The record is replaced whole, so `fields` has to be as long as all the table's fields
    // together. For a field of four, " 123" makes the five-byte record "  123".
    Area().record = flag + fields;
    engine::FieldsFromRecord();
    return Place(1);
  }

  static Bytes Place(int n) {
    const uint8_t* at = engine::FieldAddress(n);
    // A place ends where the next field's begins. The last field has no next one, so the end of
    // the buffer bounds it.
    const uint8_t* end = n < engine::FieldCount() ? engine::FieldAddress(n + 1)
                                                  : Area().field_buffer + Area().field_buffer_size;
    return Bytes(at, end);
  }

  // Packs field 1 from the given place bytes and returns the record bytes
  // after the deletion flag.
  static std::string Pack(const Bytes& place) {
    // Copies as many bytes as `place` holds, so it must be sized to field 1's room; a longer one
    // would run into what follows. The deleted flag in byte 0 is left as it was, and the substr
    // below drops its character from the result.
    std::memcpy(engine::FieldAddress(1), place.data(), place.size());
    engine::FieldsToRecord();
    return Area().record.substr(1);
  }
};

// Unpacking keeps the trailing blanks and sets the length byte to the full field length, here 5
// for "ABC  ". Packing goes by the length byte instead and fills the rest with blanks, so lengths
// 3 and 0 both give five characters.
TEST_F(RecordsTest, TextUnpacksAtFullLengthAndPacksPaddedOrCut) {
  OpenOneField('C', 5);
  EXPECT_EQ(Unpack("ABC  "), Prefixed(5, "ABC  ", 5));
  EXPECT_EQ(Unpack("\xE9t\xE9  "), Prefixed(5, "\xE9t\xE9  ", 5));
  EXPECT_EQ(Pack(Prefixed(3, "ABC", 5)), "ABC  ");
  EXPECT_EQ(Pack(Prefixed(0, "", 5)), "     ");
  // A length byte beyond the room takes no more than the field holds.
  EXPECT_EQ(Pack(Prefixed(200, "VWXYZ", 5)), "VWXYZ");
}

TEST_F(RecordsTest, DeletedFlagIsByteZeroBothWays) {
  OpenOneField('C', 2);
  Unpack("ab", '*');
  // The buffer holds 1 or 0 where the record holds '*' or a blank, so the flag is translated in
  // each direction, not copied.
  EXPECT_EQ(Area().field_buffer[0], 1);
  EXPECT_TRUE(engine::FieldBufferDeleted());
  Unpack("ab", ' ');
  EXPECT_EQ(Area().field_buffer[0], 0);
  Area().field_buffer[0] = 1;
  engine::FieldsToRecord();
  EXPECT_EQ(Area().record, "*ab");
  Area().field_buffer[0] = 0;
  engine::FieldsToRecord();
  EXPECT_EQ(Area().record, " ab");
}

// One date type with the texts expected for 25 December 2024 and for an empty date. The blank
// forms keep the separators where the date form has them, so type 1, with the year first, has four
// blanks in front when the century is on.
struct DateCase {
  int date_type;
  const char* short_form;    // 25 December 2024 without century
  const char* century_form;  // and with it
  const char* blank_short;
  const char* blank_century;
};

const DateCase kDateCases[] = {
    {0, "12/25/24", "12/25/2024", "  /  /  ", "  /  /    "},
    {1, "24.12.25", "2024.12.25", "  .  .  ", "    .  .  "},
    {2, "25/12/24", "25/12/2024", "  /  /  ", "  /  /    "},
    {3, "25-12-24", "25-12-2024", "  -  -  ", "  -  -    "},
    {4, "25.12.24", "25.12.2024", "  .  .  ", "  .  .    "},
    {5, "25.12.24", "25.12.2024", "  .  .  ", "  .  .    "},
    {6, "25.12.24", "25.12.2024", "  .  .  ", "  .  .    "},
    {7, "25.12.24", "25.12.2024", "  .  .  ", "  .  .    "},
    {8, "25.12.24", "25.12.2024", "  .  .  ", "  .  .    "},
};

TEST_F(RecordsTest, DatesUnpackToTheDisplayFormOfEveryDateType) {
  OpenOneField('D', 8);
  for (const DateCase& c : kDateCases) {
    for (bool century : {false, true}) {
      SCOPED_TRACE(std::to_string(c.date_type) + (century ? " with century" : " without century"));
      // The century setting comes before SetDateFormat throughout these tests; keep that order
      // when adding cases.
      support::Settings().CenturyOn = century;
      support::SetDateFormat(c.date_type);
      // The room is 10 with or without century, so field offsets do not move when the setting
      // changes. Without it the length byte is 8 and the last two bytes stay zero.
      EXPECT_EQ(Unpack("20241225"), Prefixed(century ? 10 : 8, century ? c.century_form : c.short_form, 10));
      EXPECT_EQ(Unpack("        "), Prefixed(century ? 10 : 8, century ? c.blank_century : c.blank_short, 10));
    }
  }
}

TEST_F(RecordsTest, DatesPackFromTheDisplayFormOfEveryDateType) {
  OpenOneField('D', 8);
  for (const DateCase& c : kDateCases) {
    for (bool century : {false, true}) {
      SCOPED_TRACE(std::to_string(c.date_type) + (century ? " with century" : " without century"));
      support::Settings().CenturyOn = century;
      support::SetDateFormat(c.date_type);
      const std::string form = century ? c.century_form : c.short_form;
      // The short form carries only "24", which the 1950 epoch turns into 2024, so both forms must
      // store the same eight digits.
      EXPECT_EQ(Pack(Prefixed(static_cast<uint8_t>(form.size()), form, 10)), "20241225");
      const std::string blank = century ? c.blank_century : c.blank_short;
      EXPECT_EQ(Pack(Prefixed(static_cast<uint8_t>(blank.size()), blank, 10)), "        ");
    }
  }
}

// The templates include separators that do not belong to the date type in force, as well as an
// empty text and plain blanks. An empty date left over from another format must still be stored as
// empty.
TEST_F(RecordsTest, EveryBlankDateTemplateStoresEightBlanksWhateverTheDateType) {
  OpenOneField('D', 8);
  const char* templates[] = {"",         "        ", "          ", "  /  /  ", "  /  /    ",
                             "  -  -  ", "  -  -    ", "  .  .  ", "  .  .    "};
  for (int date_type : {0, 1, 2, 5}) {
    support::SetDateFormat(date_type);
    for (const char* text : templates) {
      SCOPED_TRACE(std::to_string(date_type) + " '" + text + "'");
      EXPECT_EQ(Pack(Prefixed(static_cast<uint8_t>(std::strlen(text)), text, 10)), "        ");
    }
  }
}

TEST_F(RecordsTest, TwoDigitYearsTakeTheirCenturyFromTheEpoch) {
  OpenOneField('D', 8);
  support::SetDateFormat(2);
  EXPECT_EQ(Pack(Prefixed(8, "25/12/24", 10)), "20241225");  // CenturyDigits of 24 is 20
  // 61 is not below the epoch's 50, so it stays in the 1900s.
  EXPECT_EQ(Pack(Prefixed(8, "01/02/61", 10)), "19610201");
  support::Settings().Epoch = 1900;
  // The new epoch counts at the next pack without another SetDateFormat: from 1900 on, 24 means
  // 1924.
  EXPECT_EQ(Pack(Prefixed(8, "25/12/24", 10)), "19241225");
}

TEST_F(RecordsTest, DateTextsOfAnotherLengthAreValidatedFirst) {
  OpenOneField('D', 8);
  support::SetDateFormat(0);
  EXPECT_EQ(Pack(Prefixed(10, "12/25/1999", 10)), "19991225");  // century given, but CenturyOn is off
  // Six characters match neither the short nor the long form. Month and day are completed with
  // zeros, and 03 becomes 2003.
  EXPECT_EQ(Pack(Prefixed(6, "1/2/03", 10)), "20030102");
  support::Settings().CenturyOn = true;
  support::SetDateFormat(0);
  // An eight-character text while the format has ten. 49 and 50 lie on the two sides of the epoch,
  // so they come out a century apart: 2049 and 1950.
  EXPECT_EQ(Pack(Prefixed(8, "12/25/49", 10)), "20491225");
  EXPECT_EQ(Pack(Prefixed(8, "12/25/50", 10)), "19501225");
}

TEST_F(RecordsTest, TextsThatAreNoDateStoreABlankDate) {
  OpenOneField('D', 8);
  support::SetDateFormat(0);
  // Each text fails differently: month 13, a 30 February, letters between the separators, a
  // trailing character, no separators, and a missing day. Several have the format's own length of
  // 8, so a fitting length must not be enough to store them.
  for (const char* text : {"13/25/24", "02/30/24", "ab/cd/ef", "12.25.24x", "nonsense", "1//24"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Pack(Prefixed(static_cast<uint8_t>(std::strlen(text)), text, 10)), "        ");
  }
}

// With no decimals the machine form is a 32-bit integer. Blanks on either side are ignored, while
// text that is not a number as a whole gives 0: " 1x2" does not become 1.
TEST_F(RecordsTest, WholeNumbersUnpackFromTrimmedTextAndPackRightAligned) {
  OpenOneField('N', 4);
  EXPECT_EQ(Unpack(" 123"), Int32(123));
  EXPECT_EQ(Unpack("-12 "), Int32(-12));
  EXPECT_EQ(Unpack("    "), Int32(0));
  // Asterisks are what packing writes for a number that does not fit, so such a field reads back
  // as 0 and the number is lost.
  EXPECT_EQ(Unpack("****"), Int32(0));
  EXPECT_EQ(Unpack(" 1x2"), Int32(0));
  EXPECT_EQ(Unpack("  +7"), Int32(7));
  EXPECT_EQ(Pack(Int32(123)), " 123");
  EXPECT_EQ(Pack(Int32(-123)), "-123");
  EXPECT_EQ(Pack(Int32(0)), "   0");
  EXPECT_EQ(Pack(Int32(9999)), "9999");
  EXPECT_EQ(Pack(Int32(12345)), "****");
  // The sign takes up a position: -1234 needs five characters in a field of four, although its
  // digits alone would fit.
  EXPECT_EQ(Pack(Int32(-1234)), "****");
}

TEST_F(RecordsTest, WholeNumbersBeyondThirtyTwoBitsAreHeldAtItsEnds) {
  OpenOneField('N', 15);
  // The text has more digits than 32 bits can hold. The result stops at the nearest limit and does
  // not wrap round to an unrelated number.
  EXPECT_EQ(Unpack("    12345678901"), Int32(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(Unpack("   -12345678901"), Int32(std::numeric_limits<int32_t>::min()));
  // A fraction in a field without decimals is cut off, not rounded, so 12.7 gives 12.
  EXPECT_EQ(Unpack("           12.7"), Int32(12));
  EXPECT_EQ(Pack(Int32(std::numeric_limits<int32_t>::min())), "    -2147483648");
}

TEST_F(RecordsTest, NumbersWithDecimalsAreDoublesWrittenWithExactlyThatManyDecimals) {
  OpenOneField('N', 8, 2);
  EXPECT_EQ(Unpack("    3.14"), Double(3.14));
  EXPECT_EQ(Unpack("  -0.5  "), Double(-0.5));
  EXPECT_EQ(Unpack("        "), Double(0));
  // A comma is no decimal point in a stored number, so the whole text counts as invalid and gives
  // 0, not 3.
  EXPECT_EQ(Unpack("   3,14 "), Double(0));
  EXPECT_EQ(Unpack("    1e3 "), Double(1000));
  EXPECT_EQ(Pack(Double(3.14159)), "    3.14");
  EXPECT_EQ(Pack(Double(-0.5)), "   -0.50");
  EXPECT_EQ(Pack(Double(2.005)), "    2.00");  // 2.005 lies just below, as a double
  // Exactly eight characters, the widest that fits. The next value needs nine, as 123456.79, and
  // becomes asterisks; digits are not dropped to make it fit.
  EXPECT_EQ(Pack(Double(99999.99)), "99999.99");
  EXPECT_EQ(Pack(Double(123456.789)), "********");
  EXPECT_EQ(Pack(Double(1e300)), "********");
  // NaN and infinity have no stored form and are treated like a number that is too wide.
  EXPECT_EQ(Pack(Double(std::nan(""))), "********");
  EXPECT_EQ(Pack(Double(-std::numeric_limits<double>::infinity())), "********");
}

TEST_F(RecordsTest, StoredNumbersUseAPointWhateverTheDecimalCharacter) {
  // The display setting must not reach the file: with a comma set, packing still writes "2.500"
  // and unpacking still reads it.
  support::Settings().DecimalChar = ',';
  OpenOneField('F', 10, 3);
  EXPECT_EQ(Pack(Double(2.5)), "     2.500");
  EXPECT_EQ(Unpack("     2.500"), Double(2.5));
}

TEST_F(RecordsTest, LogicalsReadTtYyAsTrueAndWriteTOrF) {
  OpenOneField('L', 1);
  for (const char* text : {"T", "t", "Y", "y"}) EXPECT_EQ(Unpack(text), Bytes{1}) << text;
  for (const char* text : {"F", "f", "N", "n", "?", " "}) EXPECT_EQ(Unpack(text), Bytes{0}) << text;
  EXPECT_EQ(Pack(Bytes{1}), "T");
  EXPECT_EQ(Pack(Bytes{0}), "F");
  // Any byte other than 0 packs as true, so code that sets the place need not use exactly 1.
  EXPECT_EQ(Pack(Bytes{7}), "T");
}

TEST_F(RecordsTest, MemoBlockNumbersAreRightAlignedIntegers) {
  OpenOneField('M', 10);
  EXPECT_EQ(Unpack("        12"), Int32(12));
  EXPECT_EQ(Unpack("          "), Int32(0));
  // A block number written at the left of the field is read as well, but packing puts it at the
  // right.
  EXPECT_EQ(Unpack("12        "), Int32(12));
  EXPECT_EQ(Pack(Int32(12)), "        12");
  EXPECT_EQ(Pack(Int32(0)), "         0");
  EXPECT_EQ(Pack(Int32(2147483647)), "2147483647");
}

// A memo number too wide for its field is cut at the right, unlike an 'N' field, which fills with
// asterisks: 123456 in four characters leaves "1234".
TEST_F(RecordsTest, LongMemoNumbersKeepTheirFirstCharacters) {
  DbfBuilder builder(0x03);
  builder.Field("SHORT", 'C', 1).Field("M", 'M', 4);
  OpenTable("t.dbf", builder);
  std::memcpy(engine::FieldAddress(2), Int32(123456).data(), 4);
  engine::FieldsToRecord();
  // Skips the deletion flag and the one byte of SHORT, so that just the memo field is compared.
  EXPECT_EQ(Area().record.substr(2), "1234");
}

// A table with every type, to see the whole buffers side by side.
DbfBuilder EveryType() {
  // The record takes 48 bytes: the flag and fields of 4, 8, 3, 6, 5, 1, 10 and 10. The same fields
  // take 46 bytes in the field buffer, because their machine forms have other sizes.
  DbfBuilder builder(0x8B);
  builder.Field("NAME", 'C', 4)
      .Field("BORN", 'D', 8)
      .Field("COUNT", 'N', 3)
      .Field("PRICE", 'N', 6, 2)
      .Field("RATE", 'F', 5, 1)
      .Field("OK", 'L', 1)
      .Field("NOTES", 'M', 10)
      .Field("PHOTO", 'G', 10);
  return builder;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(RecordsTest, WholeRecordUnpacksFieldByFieldWithoutGaps) {
  OpenTable("t.dbf", EveryType());
  Area().record = "*Ada 19601231 42 12.50  7.5T         3        17";
  engine::FieldsFromRecord();
  // The date shows two year digits because the century is off. Packing it below restores 1960 only
  // because 60 falls within the 1950 epoch.
  const Bytes expected = Join({Bytes{1}, Prefixed(4, "Ada ", 4), Prefixed(8, "12/31/60", 10), Int32(42),
                               Double(12.5), Double(7.5), Bytes{1}, Int32(3), Int32(17)});
  ASSERT_EQ(Area().field_buffer_size, expected.size());
  EXPECT_EQ(Bytes(Area().field_buffer, Area().field_buffer + Area().field_buffer_size), expected);
  engine::FieldsToRecord();
  EXPECT_EQ(Area().record, "*Ada 19601231 42 12.50  7.5T         3        17");
}

TEST_F(RecordsTest, ClearRecordBlanksTheRecordAndUnpacksIt) {
  OpenTable("t.dbf", EveryType());
  support::Settings().CenturyOn = true;
  Area().record = "*Ada 19601231 42 12.50  7.5T         3        17";
  // Fills the buffer with real values first, so that blanks and zeros afterwards can come only
  // from ClearRecord.
  engine::FieldsFromRecord();
  engine::ClearRecord();
  ExpectNoError();
  EXPECT_EQ(Area().record, std::string(Area().record_length, ' '));
  const Bytes expected = Join({Bytes{0}, Prefixed(4, "    ", 4), Prefixed(10, "  /  /    ", 10), Int32(0),
                               Double(0), Double(0), Bytes{0}, Int32(0), Int32(0)});
  EXPECT_EQ(Bytes(Area().field_buffer, Area().field_buffer + Area().field_buffer_size), expected);
  // Packed again, the blank record gets the stored forms of empty values.
  engine::FieldsToRecord();
  // The 15 blanks are the flag, NAME, BORN and the first two characters of COUNT. Numbers become
  // zeros and the logical becomes F, so a cleared record is not all blanks once it has been
  // packed.
  EXPECT_EQ(Area().record, std::string(15, ' ') + "0  0.00  0.0F         0         0");
}

TEST_F(RecordsTest, ClearRecordWithoutATableRecords215) {
  engine::ClearRecord();
  ExpectError(215, "No database in use [ClearRecord]  WorkArea = 1");
}

TEST_F(RecordsTest, FieldPlacesFollowTheMachineForms) {
  OpenTable("t.dbf", EveryType());
  // Each offset adds the size of the place before it: NAME takes 1 + 4 bytes, BORN 1 + 10, COUNT
  // 4, PRICE and RATE 8 each, OK 1, NOTES 4. Byte 0 is the deleted flag, so the first field starts
  // at 1. The index counts from 0 here, while FieldAddress counts from 1.
  const size_t expected_offsets[] = {1, 6, 17, 21, 29, 37, 38, 42};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(engine::FieldPlaceOffset(Area().fields, i), expected_offsets[i]) << i;
  }
  EXPECT_EQ(engine::FieldBufferSize(Area().fields), 46);
}

}  // namespace
