// The record-buffer base: buffer layout and its range checks, the result
// codes of the cursor operations and their messages, record numbers,
// bookmarks, searching and field values in the calc part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/field_classes.h"
#include "tests/dataset/dataset_fixture.h"
#include "tests/dataset/scripted_dataset.h"

namespace {

using dataset::BufferLayout;
using dataset::ComputeBufferLayout;
using testing_dataset::MessageOf;
using testing_dataset::ScriptedDataset;

// With 100 record bytes, 9 calc bytes and two blob slots of 4 bytes, the info part starts at 117.
// It takes 6 bytes, so the bookmark starts at 123 and its 4 bytes end the buffer at 127.
TEST(BufferLayoutTest, PartsFollowEachOther) {
  BufferLayout layout = ComputeBufferLayout(100, 9, 2, 4);
  EXPECT_EQ(layout.record_size, 100);
  EXPECT_EQ(layout.info_offset, 100 + 9 + 8);
  EXPECT_EQ(layout.bookmark_offset, 117 + 6);
  EXPECT_EQ(layout.buffer_size, 123 + 4);
}

// Two limits apply separately: the info offset must stay below 65530, and the whole buffer may not
// exceed 65535 bytes. A record of 65529 with a bookmark of 1 meets the first and breaks the
// second, since 65529 + 6 + 1 is 65536. The 133 blob slots add 532 bytes, which puts the info
// offset at 65532.
TEST(BufferLayoutTest, SizesAtTheSixteenBitLimitsAreRangeErrors) {
  struct Case {
    int record, calc, blobs, bookmark;
    bool fits;
  };
  const Case cases[] = {
      {65529, 0, 0, 0, true},       // info at 65529, buffer 65535
      {65530, 0, 0, 0, false},      // info offset must stay below 65530
      {65000, 529, 0, 0, true},     //
      {65000, 530, 0, 0, false},    // the calc part pushes the info offset too far
      {65000, 0, 133, 0, false},    // blob slots likewise (4 bytes each)
      {65529, 0, 0, 1, false},      // the whole buffer would be 65536
      {65536, 0, 0, 0, false},      // the record part alone
      {-1, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Names the failing row in the test output, for example "65000+0+133*4+0".
    SCOPED_TRACE(std::to_string(c.record) + "+" + std::to_string(c.calc) + "+" + std::to_string(c.blobs) + "*4+" +
                 std::to_string(c.bookmark));
    if (c.fits) {
      EXPECT_NO_THROW(ComputeBufferLayout(c.record, c.calc, c.blobs, c.bookmark));
    } else {
      EXPECT_THROW(ComputeBufferLayout(c.record, c.calc, c.blobs, c.bookmark), db::ERangeError);
    }
  }
}

TEST(PrimDatasetTest, OpenComputesTheLayoutAndZeroFilledBuffers) {
  ScriptedDataset ds({7, 8});
  ds.Open();
  // The scripted record has 5 bytes and there are no calc or blob parts, so the info part follows
  // directly at 5. Within it the record number takes bytes 5 to 8, the spare byte is 9 and the
  // flag is 10; the bookmark then fills 11 to 14.
  EXPECT_EQ(ds.Layout().record_size, 5);
  EXPECT_EQ(ds.Layout().info_offset, 5);
  EXPECT_EQ(ds.Layout().bookmark_offset, 11);
  EXPECT_EQ(ds.Layout().buffer_size, 15);
  db::TRecordBuffer buffer = ds.ActiveBuffer();
  ASSERT_EQ(buffer.size(), 15u);
  EXPECT_EQ(db::ReadValue<int32_t>(buffer, 5), 1);  // record number
  EXPECT_EQ(buffer[9], 0);                          // spare
  EXPECT_EQ(buffer[10], db::bfCurrent);             // bookmark flag
  EXPECT_EQ(db::ReadValue<int32_t>(buffer, 11), 1);  // bookmark: the record number
}

TEST(PrimDatasetTest, OpenResultCodesRaiseTheirMessagesAndLeaveTheDatasetClosed) {
  struct Case {
    int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {1401, "Dataset error: 1401"},
      {1402, "Dataset error: 1402"},
      {1403, "Dataset error: 1403"},
      {1404, "Missing DbfFilename property"},
      {5, "Dataset error: 5"},  // the base's error text is the code itself
  };
  // A fresh dataset for each code, so no case starts from the state a failed open left behind.
  for (const Case& c : cases) {
    ScriptedDataset ds({1});
    ds.open_code = c.code;
    EXPECT_EQ(MessageOf([&] { ds.Open(); }), c.message);
    EXPECT_FALSE(ds.Active());
  }
}

TEST(PrimDatasetTest, ReadingPastEitherEndIsNoError) {
  ScriptedDataset ds({1, 2});
  ds.Open();
  ds.Next();
  // The first Next reaches record 2; this one finds nothing more, sets Eof and keeps record 2 as
  // the active record.
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 2);
  ds.First();
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 1);
}

TEST(PrimDatasetTest, AnErrorCodeWhileReadingIsRaised) {
  ScriptedDataset ds({1, 2});
  ds.Open();
  // Set after Open so that the forced code can only meet the Next below. It is not the end-of-data
  // code, so it must come out as an exception instead of setting Eof.
  ds.next_code = 77;
  EXPECT_EQ(MessageOf([&] { ds.Next(); }), "Dataset error: 77");
}

TEST(PrimDatasetTest, SetRecNoToTheCurrentNumberDoesNothing) {
  ScriptedDataset ds({1, 2, 3});
  ds.Open();
  ds.Next();
  int scrolls = 0;
  ds.BeforeScroll = [&](db::TDataSet&) { ++scrolls; };
  // Record 2 is already current, so the call returns before the scroll event and before the cursor
  // slot, which the two zero counts show.
  ds.SetRecNo(2);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(ds.set_recno_calls, 0);
  ds.SetRecNo(3);
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 3);
}

TEST(PrimDatasetTest, ARefusedRecordNumberLeavesThePositionWithoutAnException) {
  ScriptedDataset ds({1, 2, 3});
  ds.Open();
  // The slot answers 1 without moving its cursor, and the dataset has to stay on record 1 with its
  // value still readable.
  ds.set_recno_code = 1;
  EXPECT_NO_THROW(ds.SetRecNo(3));
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 1);
}

TEST(PrimDatasetTest, CompareBookmarksOrdersAbsentBookmarksLast) {
  ScriptedDataset ds({1, 2});
  ds.Open();
  db::TBookmark first = ds.GetBookmark();
  ds.Next();
  db::TBookmark second = ds.GetBookmark();
  EXPECT_EQ(ds.CompareBookmarks({}, {}), 0);
  EXPECT_EQ(ds.CompareBookmarks({}, first), 1);
  EXPECT_EQ(ds.CompareBookmarks(first, {}), -1);
  EXPECT_EQ(ds.CompareBookmarks(first, second), -1);
  EXPECT_EQ(ds.CompareBookmarks(second, first), 1);
  ds.Close();
  // A closed dataset answers 0 even for two bookmarks that compared as different while it was
  // open.
  EXPECT_EQ(ds.CompareBookmarks(first, second), 0);
}

TEST(PrimDatasetTest, BookmarkValidOnlyForRecordsThatExist) {
  ScriptedDataset ds({1, 2});
  // The bookmark is built by hand, as four bytes holding a record number, because a closed dataset
  // has no record to take one from.
  db::TBookmark bookmark(4, 0);
  db::WriteValue<int32_t>(bookmark, 0, 2);
  EXPECT_FALSE(ds.BookmarkValid(bookmark));  // closed
  ds.Open();
  EXPECT_TRUE(ds.BookmarkValid(bookmark));
  db::WriteValue<int32_t>(bookmark, 0, 3);
  EXPECT_FALSE(ds.BookmarkValid(bookmark));
}

TEST(PrimDatasetTest, FindRecordOnAnEmptyDatasetAnswersFalse) {
  ScriptedDataset ds;
  ds.Open();
  // Starts as true, so the false checked below must come from the call itself.
  bool found = true;
  EXPECT_NO_THROW(found = ds.FindFirst());
  EXPECT_FALSE(found);
  EXPECT_NO_THROW(found = ds.FindLast());
  EXPECT_FALSE(found);
}

TEST(PrimDatasetTest, FindRecordMovesInBothDirections) {
  ScriptedDataset ds({10, 20, 30});
  ds.Open();
  EXPECT_TRUE(ds.FindLast());
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 30);
  EXPECT_TRUE(ds.FindPrior());
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 20);
  EXPECT_TRUE(ds.FindFirst());
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 10);
  // Record 1 is current again, so there is no earlier record to find.
  EXPECT_FALSE(ds.FindPrior());
}

// Fixture with two fields created before the dataset opens: the stored "n" and the calculated
// "twice". Rows 5, 6 and 7 give 10, unset and 14.
class CalcFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto n = std::make_unique<db::TIntegerField>();
    n->SetFieldName("n");
    ds_.AddField(std::move(n));
    auto twice = std::make_unique<db::TIntegerField>();
    twice->SetFieldName("twice");
    twice->SetFieldKind(db::fkCalculated);
    ds_.AddField(std::move(twice));
    // Odd numbers get a doubled value; even ones leave it unset.
    ds_.OnCalcFields = [this](db::TDataSet& ds) {
      // Notes which record the dataset claims to be on during each calculation.
      calc_recnos_.push_back(ds.RecNo());
      int32_t n = ds.FieldByName("n").AsInteger();
      if (n % 2 != 0) ds.FieldByName("twice").SetAsInteger(n * 2);
    };
  }

  ScriptedDataset ds_{{5, 6, 7}};
  // Record numbers seen by the calc handler, in call order.
  std::vector<int> calc_recnos_;
};

TEST_F(CalcFieldTest, CalculatedValuesLiveInTheCalcPartAndUnsetOnesAreNull) {
  ds_.Open();
  EXPECT_EQ(ds_.FieldByName("twice").AsInteger(), 10);
  ds_.Next();
  // The handler sets nothing for 6, so null here also shows that the 10 calculated for the record
  // before is not carried over.
  EXPECT_TRUE(ds_.FieldByName("twice").IsNull());
  ds_.Next();
  EXPECT_EQ(ds_.FieldByName("twice").AsInteger(), 14);
  EXPECT_EQ(ds_.Layout().info_offset, 5 + 5);  // presence byte + 4 bytes
}

TEST_F(CalcFieldTest, RecNoWhileCalculatingIsTheRecordBeingCalculated) {
  ds_.Open();
  ds_.SetRecNo(3);
  // Drops the numbers noted by Open and SetRecNo, so the last entry can only come from Prior.
  calc_recnos_.clear();
  ds_.Prior();  // reads record 2 into a new buffer while record 3 stays active
  ASSERT_FALSE(calc_recnos_.empty());
  EXPECT_EQ(calc_recnos_.back(), 2);
}

TEST(PrimDatasetFieldsTest, WritingOutsideAnEditingStateIsRefused) {
  ScriptedDataset ds({1});
  ds.Open();
  EXPECT_EQ(MessageOf([&] { ds.FieldByName("n").SetAsInteger(3); }), "Dataset not in edit or insert mode");
  // Made read-only only after the first check, so that the first message is due to the state
  // alone. Edit then removes that obstacle and the field's own refusal shows.
  ds.FieldByName("n").SetReadOnly(true);
  ds.Edit();
  EXPECT_EQ(MessageOf([&] { ds.FieldByName("n").SetAsInteger(3); }), "Field 'n' cannot be modified");
}

// Each Post is checked in the rows behind the slots: an edit replaces the row at the cursor, an
// append adds one at the end. The appended record stays current after its Post, so Delete removes
// the 9 and not the 42.
TEST(PrimDatasetFieldsTest, EditAndPostGoThroughTheSlots) {
  ScriptedDataset ds({1, 2});
  ds.Open();
  ds.Next();
  ds.Edit();
  ds.FieldByName("n").SetAsInteger(42);
  ds.Post();
  EXPECT_EQ(ds.rows_, (std::vector<int32_t>{1, 42}));
  ds.Append();
  ds.FieldByName("n").SetAsInteger(9);
  ds.Post();
  EXPECT_EQ(ds.rows_, (std::vector<int32_t>{1, 42, 9}));
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.Delete();
  EXPECT_EQ(ds.rows_, (std::vector<int32_t>{1, 42}));
}

TEST(PrimDatasetFieldsTest, AnEmptyDatasetHasNoValues) {
  ScriptedDataset ds;
  ds.Open();
  // With no record to read, the field is null and not 0.
  EXPECT_TRUE(ds.FieldByName("n").IsNull());
  EXPECT_EQ(ds.RecordCount(), 0);
}

}  // namespace
