// Range checks on record buffers and on the dataset's buffer window: a wrong
// offset or index raises ERangeError instead of touching foreign memory.
#include "platform/db/buffer_access.h"

#include <gtest/gtest.h>

#include "platform/db/variant.h"
#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;

// Storage is 8 bytes, so an access is in range when its offset plus its width is at most 8. The
// int32 at offset 4 ends exactly at 8 and works.
TEST(BufferAccessTest, EveryOutOfRangeAccessRaises) {
  std::vector<uint8_t> storage(8, 0);
  TRecordBuffer buffer(storage);
  WriteValue<int32_t>(buffer, 4, 0x01020304);
  EXPECT_EQ(ReadValue<int32_t>(buffer, 4), 0x01020304);
  // An empty slice may start right at the end of the buffer. The refusal of offset 9 with length 0
  // further down shows that the offset is checked even when no bytes are wanted.
  EXPECT_EQ(SubBuffer(buffer, 8, 0).size(), 0u);
  // Offsets come from outside at run time (the compiler must not fold them).
  volatile size_t five = 5;
  volatile size_t one = 1;
  // Four bytes from offset 5 would end at 9, one past the buffer, and so would the eight bytes of
  // a double from offset 1.
  EXPECT_THROW(ReadValue<int32_t>(buffer, five), ERangeError);
  EXPECT_THROW(WriteValue<double>(buffer, one, 1.0), ERangeError);
  EXPECT_THROW(SubBuffer(buffer, 9, 0), ERangeError);
  EXPECT_THROW(SubBuffer(buffer, 4, 5), ERangeError);
  // SIZE_MAX + 2 wraps to 1, so a check that simply added offset and length would accept this
  // slice.
  EXPECT_THROW(SubBuffer(buffer, SIZE_MAX, 2), ERangeError);  // no wrap-around
  std::vector<uint8_t> large(9, 1);
  EXPECT_THROW(CopyBytes(buffer, large), ERangeError);
  EXPECT_DB_ERROR(ReadValue<int16_t>(TConstBuffer(), 0), ERangeError, "Range check error");
}

class WindowRangeTest : public testing_db::DbTest {};

TEST_F(WindowRangeTest, ActiveRecordOutsideTheWindowIsRefused) {
  auto ds = testing_db::MakeNumbered(3);
  ds->Open();
  // No link is attached here, so the window holds a single buffer and only index 0 is valid,
  // although three records exist.
  EXPECT_THROW(ds->SetActiveRecord(1), ERangeError);  // one buffer, one record
  EXPECT_THROW(ds->SetActiveRecord(-1), ERangeError);
  ds->SetActiveRecord(0);
  ds->Close();
  // Closing takes the window away, so even the index that was valid a moment ago is refused.
  EXPECT_THROW(ds->SetActiveRecord(0), ERangeError);
}

TEST(VariantTest, ConversionsAndTheirErrors) {
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  // Truncation and rounding half to even both give 2 here, so this case does not tell them apart.
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(1.5).AsString(), "1.5");
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  // Dates are day counts from 30 December 1899, which makes 36526 the first day of 2000.
  EXPECT_EQ(Variant::FromDate(36526).AsString(), "01/01/2000");
  EXPECT_EQ(Variant("01/01/2000").AsDateTime(), 36526.0);
  EXPECT_EQ(Variant(7).AsFloat(), 7.0);
  EXPECT_DB_ERROR(Variant("x").AsInteger(), EVariantError, "Could not convert variant of type (String) into type (Integer)");
  EXPECT_DB_ERROR(Variant().AsFloat(), EVariantError, "Could not convert variant of type (Null) into type (Double)");
  EXPECT_DB_ERROR(Variant(true).AsDateTime(), EVariantError,
                  "Could not convert variant of type (Boolean) into type (Date)");
  Variant array(std::vector<Variant>{1, "two"});
  EXPECT_EQ(array.Count(), 2u);
  EXPECT_EQ(array[1].AsString(), "two");
  EXPECT_THROW(array[2], ERangeError);
  // A scalar acts as a one-element array of itself, so it can be counted and indexed like a real
  // array.
  EXPECT_EQ(Variant(5).Count(), 1u);
  EXPECT_EQ(Variant(5)[0], Variant(5));
  EXPECT_THROW(array.AsString(), EVariantError);
  EXPECT_NE(Variant(1), Variant(1.0));  // different kinds
}

}  // namespace
