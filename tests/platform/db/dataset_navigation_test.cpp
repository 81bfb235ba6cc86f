// Moving through a dataset: the buffer window at both ends, MoveBy across and
// beyond the window, Resync, record numbers and the cursor kept in step.
#include <gtest/gtest.h>

#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;
using testing_db::CountingLink;
using testing_db::DbTest;
using testing_db::MakeNumbered;
using testing_db::MemoryDataSet;
using testing_db::Range;
using testing_db::Window;

// A dataset of `rows` records shown by a control of `buffers` rows.
class NavigationTest : public DbTest {
 protected:
  // Attaching the link before the open sets the window size, so Open fills all rows at once.
  void OpenWith(int rows, int buffers) {
    ds = MakeNumbered(rows);
    link = std::make_unique<CountingLink>(buffers);
    link->SetDataSet(ds.get());
    ds->Open();
  }
  int Id() { return ds->FieldByName("id").AsInteger(); }

  std::unique_ptr<MemoryDataSet> ds;
  std::unique_ptr<CountingLink> link;
};

TEST_F(NavigationTest, OpenFillsTheWindowFromTheFirstRecord) {
  OpenWith(20, 5);
  EXPECT_EQ(ds->BufferCount(), 5);
  EXPECT_EQ(Window(*ds), Range(1, 5));
  EXPECT_EQ(ds->ActiveRecord(), 0);
  // Opening sets Bof but not Eof, even though no move has been tried yet. Loops testing Eof can
  // therefore start right away.
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(ds->RecordCount(), 20);
}

TEST_F(NavigationTest, NextWalksEveryRecordAndStopsAtTheEnd) {
  OpenWith(20, 5);
  for (int expected = 1; expected <= 20; ++expected) {
    // Eof must still be false on record 20. Only the twentieth Next, which has nowhere to go,
    // raises it, so a loop of this form does not lose the last record.
    ASSERT_FALSE(ds->Eof());
    ASSERT_EQ(Id(), expected);
    ASSERT_EQ(ds->RecNo(), expected);
    std::vector<int> window = Window(*ds);
    ASSERT_EQ(window[static_cast<size_t>(ds->ActiveRecord())], expected);
    ds->Next();
  }
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(Id(), 20);
  EXPECT_EQ(Window(*ds), Range(16, 20));
  // MoveBy returns the distance really covered, which is 0 at the end.
  EXPECT_EQ(ds->MoveBy(1), 0);
  EXPECT_EQ(Id(), 20);
}

TEST_F(NavigationTest, PriorWalksBackFromTheLast) {
  OpenWith(20, 5);
  ds->Last();
  EXPECT_TRUE(ds->Eof());
  EXPECT_FALSE(ds->Bof());
  EXPECT_EQ(Window(*ds), Range(16, 20));
  EXPECT_EQ(ds->ActiveRecord(), 4);
  for (int expected = 20; expected >= 1; --expected) {
    ASSERT_FALSE(ds->Bof());
    ASSERT_EQ(Id(), expected);
    ds->Prior();
  }
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(Window(*ds), Range(1, 5));
}

TEST_F(NavigationTest, MoveByInsideTheWindowDoesNotTouchTheCursor) {
  OpenWith(20, 5);
  // Remembers how often the storage cursor had been positioned. Moves within the window only
  // change the active row, so the count must not grow.
  int gotos = ds->goto_count;
  EXPECT_EQ(ds->MoveBy(3), 3);
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(ds->MoveBy(-2), -2);
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(ds->goto_count, gotos);
  EXPECT_EQ(link->Count(deDataSetScroll), 2);
  // Two scroll events arrive, but their reported window shift is zero, so a control needs to move
  // only its row marker.
  EXPECT_EQ(link->scrolled, 0);
}

TEST_F(NavigationTest, MoveByAcrossAndBeyondTheWindow) {
  OpenWith(20, 5);
  EXPECT_EQ(ds->MoveBy(7), 7);
  EXPECT_EQ(Id(), 8);
  // The window shifts no further than needed: going from 1 to 8 brings 8 into the last row, giving
  // 4 to 8.
  EXPECT_EQ(Window(*ds), Range(4, 8));
  // Only 12 records lie between 8 and 20, so the request for 100 is cut to 12 and Eof is set.
  EXPECT_EQ(ds->MoveBy(100), 12);
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(Id(), 20);
  EXPECT_EQ(ds->MoveBy(-4), -4);
  EXPECT_EQ(Id(), 16);
  // Record 16 was already in the first row, so the window does not move.
  EXPECT_EQ(Window(*ds), Range(16, 20));
  EXPECT_EQ(ds->MoveBy(-100), -15);
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(ds->MoveBy(-1), 0);
  EXPECT_EQ(ds->MoveBy(0), 0);
}

TEST_F(NavigationTest, FewerRecordsThanBuffers) {
  OpenWith(3, 5);
  EXPECT_EQ(Window(*ds), Range(1, 3));
  ds->Last();
  EXPECT_EQ(Window(*ds), Range(1, 3));
  EXPECT_EQ(ds->ActiveRecord(), 2);
  // Only two records precede record 3, so the move is cut to -2 and sets Bof.
  EXPECT_EQ(ds->MoveBy(-5), -2);
  EXPECT_TRUE(ds->Bof());
}

TEST_F(NavigationTest, EmptyDataset) {
  OpenWith(0, 5);
  EXPECT_TRUE(ds->IsEmpty());
  // Bof and Eof are both true when there is no record, so loops in either direction end before
  // their first pass.
  EXPECT_TRUE(ds->Bof());
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), -1);
  EXPECT_EQ(ds->MoveBy(3), 0);
  ds->First();
  ds->Last();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->FieldByName("id").AsString(), "");
  EXPECT_TRUE(ds->FieldByName("id").IsNull());
}

TEST_F(NavigationTest, SingleBufferWithoutControls) {
  // Without a link the window has one row, so each step has to replace its content. Both loops
  // must still see every record once.
  ds = MakeNumbered(6);
  ds->Open();
  EXPECT_EQ(ds->BufferCount(), 1);
  std::vector<int> seen;
  for (ds->First(); !ds->Eof(); ds->Next()) seen.push_back(Id());
  EXPECT_EQ(seen, Range(1, 6));
  seen.clear();
  for (ds->Last(); !ds->Bof(); ds->Prior()) seen.push_back(Id());
  EXPECT_EQ(seen, (std::vector<int>{6, 5, 4, 3, 2, 1}));
}

TEST_F(NavigationTest, RecNoJumpsAndCentresTheRecord) {
  OpenWith(20, 5);
  ds->SetRecNo(10);
  EXPECT_EQ(Id(), 10);
  // Five rows around record 10 put two on each side, 8 to 12, with 10 in row 2. At records 1 and
  // 20 there are no neighbours on one side, so the window stays full and the active row moves to
  // the edge instead.
  EXPECT_EQ(Window(*ds), Range(8, 12));
  EXPECT_EQ(ds->ActiveRecord(), 2);
  ds->SetRecNo(1);
  EXPECT_EQ(Window(*ds), Range(1, 5));
  EXPECT_EQ(ds->ActiveRecord(), 0);
  ds->SetRecNo(20);
  EXPECT_EQ(Window(*ds), Range(16, 20));
  EXPECT_EQ(ds->ActiveRecord(), 4);
}

TEST_F(NavigationTest, ResyncKeepsTheActiveRowAndRefreshSeesNewRows) {
  OpenWith(20, 5);
  ds->MoveBy(9);  // record 10 in the last row of the window 6..10
  EXPECT_EQ(Window(*ds), Range(6, 10));
  // Resync rebuilds around the cursor's record: bring the cursor there first.
  ds->UpdateCursorPos();
  // Without rmCenter the record keeps its row, here the last one, so the rebuilt window is the
  // same as before.
  ds->Resync(0);
  EXPECT_EQ(Window(*ds), Range(6, 10));
  EXPECT_EQ(Id(), 10);
  ds->UpdateCursorPos();
  ds->Resync(rmCenter);
  EXPECT_EQ(Window(*ds), Range(8, 12));
  EXPECT_EQ(Id(), 10);

  ds->Last();
  // Adds a row behind the end while the dataset stands on its last record. After Refresh it is
  // still on 20, and Next can go on to 21 although Last had set Eof.
  ds->AddRow({21, "late"});
  ds->Refresh();
  EXPECT_EQ(Id(), 20);
  ds->Next();
  EXPECT_EQ(Id(), 21);
  EXPECT_EQ(ds->RecordCount(), 21);
}

TEST_F(NavigationTest, RandomWalkKeepsWindowAndCursorConsistent) {
  OpenWith(57, 7);
  int position = 1;
  // A fixed seed makes the walk identical on every run, so the step number in a failure message
  // can be reproduced. The unsigned arithmetic wraps by definition.
  uint32_t seed = 12345;
  for (int step = 0; step < 400; ++step) {
    seed = seed * 1103515245 + 12345;
    // The remainder is 0 to 30, giving distances from -15 to 15, about two windows of seven rows
    // either way.
    int distance = static_cast<int>((seed >> 16) % 31) - 15;
    // Every fiftieth step asks for more than the 57 records there are, so it has to be cut short.
    if (step % 50 == 0) distance = (seed & 1) ? 100 : -100;
    int moved = ds->MoveBy(distance);
    // This simple model of the position is what the dataset is compared with. From 50, a distance
    // of 15 is clamped to 57, so MoveBy must return 7.
    int target = std::clamp(position + distance, 1, 57);
    ASSERT_EQ(moved, target - position) << "step " << step;
    position = target;
    ASSERT_EQ(Id(), position);
    ASSERT_EQ(ds->RecNo(), position);
    std::vector<int> window = Window(*ds);
    ASSERT_EQ(static_cast<int>(window.size()), 7);
    // Whatever the move, the window must be full and its ids consecutive, with the active row on
    // the expected record.
    for (size_t i = 1; i < window.size(); ++i) ASSERT_EQ(window[i], window[0] + static_cast<int>(i));
    ASSERT_EQ(window[static_cast<size_t>(ds->ActiveRecord())], position);
  }
}

TEST_F(NavigationTest, ChangingTheBufferCountKeepsTheActiveRecord) {
  OpenWith(30, 5);
  ds->MoveBy(12);  // record 13, last row of 9..13
  // Shrinking drops rows from the top, because the active record in the last row has to stay
  // inside: 12 and 13 remain.
  link->SetBufferCount(2);
  EXPECT_EQ(ds->BufferCount(), 2);
  EXPECT_EQ(Id(), 13);
  EXPECT_EQ(Window(*ds), Range(12, 13));
  link->SetBufferCount(8);
  EXPECT_EQ(Id(), 13);
  // Growing keeps the first row at 12 and adds rows below, so eight rows reach to 19.
  EXPECT_EQ(Window(*ds), Range(12, 19));
  ds->Next();
  EXPECT_EQ(Id(), 14);
  // With its only link gone, the dataset falls back to a single row holding the current record.
  link->SetDataSet(nullptr);
  EXPECT_EQ(ds->BufferCount(), 1);
  EXPECT_EQ(Id(), 14);
  ds->Prior();
  EXPECT_EQ(Id(), 13);
}

TEST_F(NavigationTest, ReopeningStartsAgainAtTheFirstRecord) {
  OpenWith(10, 3);
  ds->Last();
  ds->Close();
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(ds->FieldCount(), 0);  // default fields go with the cursor
  ds->Open();
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(Window(*ds), Range(1, 3));
}

}  // namespace
