// What attached controls are told: data events, their counts while controls
// are disabled, and links that outlive or die before their dataset.
#include <gtest/gtest.h>

#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;
using testing_db::CountingLink;
using testing_db::DbTest;
using testing_db::MakeNumbered;
using testing_db::MemoryDataSet;

// Each test starts on record 1 of ten, with a four-row link attached before the open and its event
// list emptied afterwards, so expected lists contain only what the test itself causes. The link is
// declared after the dataset and is therefore destroyed first.
class DataLinkTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ds = MakeNumbered(10);
    link.SetDataSet(ds.get());
    ds->Open();
    link.events.clear();
  }
  std::unique_ptr<MemoryDataSet> ds;
  CountingLink link{4};
};

TEST_F(DataLinkTest, EventsOfScrollingEditingAndFieldChanges) {
  ds->Next();
  // The check for browse mode comes before the scroll, so that controls can settle pending edits
  // while the old record is still current.
  EXPECT_EQ(link.events, (std::vector<TDataEvent>{deCheckBrowseMode, deDataSetScroll}));
  link.events.clear();
  ds->Edit();
  EXPECT_EQ(link.events, (std::vector<TDataEvent>{deCheckBrowseMode, deUpdateState, deRecordChange}));
  link.events.clear();
  ds->FieldByName("title").SetAsString("x");
  EXPECT_EQ(link.events, (std::vector<TDataEvent>{deFieldChange}));
  EXPECT_EQ(link.changed_fields, (std::vector<std::string>{"title"}));
  link.events.clear();
  ds->Post();
  // From here only counts are checked, so the test does not fix the order of the events a post
  // sends.
  EXPECT_EQ(link.Count(deUpdateRecord), 1);  // controls are asked to write pending edits
  EXPECT_EQ(link.Count(deUpdateState), 1);
  EXPECT_EQ(link.Count(deDataSetChange), 1);
}

TEST_F(DataLinkTest, DisabledControlsHearOneChangeAtTheEnd) {
  ds->DisableControls();
  for (int i = 0; i < 5; ++i) ds->Next();
  ds->First();
  EXPECT_TRUE(link.events.empty());
  ds->DisableControls();  // nested
  ds->Last();
  // This only undoes the nested call and leaves one disable outstanding, so the link still hears
  // nothing.
  ds->EnableControls();
  EXPECT_TRUE(link.events.empty());
  ds->EnableControls();
  EXPECT_EQ(link.events, (std::vector<TDataEvent>{deDataSetChange}));
  EXPECT_FALSE(ds->ControlsDisabled());
  ds->EnableControls();  // one too many: ignored
  EXPECT_EQ(link.events.size(), 1u);
}

TEST_F(DataLinkTest, AStateChangeWhileDisabledIsReportedToo) {
  ds->DisableControls();
  ds->Edit();
  ds->FieldByName("title").SetAsString("quiet");
  ds->EnableControls();
  // The edit and the field change are folded into one state event followed by one general change
  // event. No separate deFieldChange is delivered afterwards.
  EXPECT_EQ(link.events, (std::vector<TDataEvent>{deUpdateState, deDataSetChange}));
  ds->Cancel();
  link.events.clear();
  ds->DisableControls();
  ds->Close();
  ds->EnableControls();
  EXPECT_EQ(link.events, (std::vector<TDataEvent>{deUpdateState}));  // closed: nothing to redraw
}

TEST_F(DataLinkTest, LinksAndDatasetsMayDieInEitherOrder) {
  {
    CountingLink shortLived(8);
    shortLived.SetDataSet(ds.get());
    // The window grows to suit the largest attached link, 8 rows against 4. When the inner link is
    // destroyed it detaches itself, and the window shrinks back to 4.
    EXPECT_EQ(ds->BufferCount(), 8);
  }
  EXPECT_EQ(ds->BufferCount(), 4);
  ds->Next();
  EXPECT_EQ(link.Count(deDataSetScroll), 1);
  // The dying dataset clears the pointer held by the link, so detaching the link afterwards is
  // harmless.
  ds.reset();
  EXPECT_EQ(link.DataSet(), nullptr);
  link.SetDataSet(nullptr);
}

TEST_F(DataLinkTest, BlockReadIsSilentAndMovesLikeNext) {
  ds->SetBlockReadSize(10);
  EXPECT_EQ(ds->State(), dsBlockRead);
  // Dropping the events of entering block read lets the last check count only the state change of
  // leaving it.
  link.events.clear();
  int sum = 0;
  for (ds->First(); !ds->Eof(); ds->Next()) sum += ds->FieldByName("id").AsInteger();
  // 1 + 2 + ... + 10 = 55, so the silent loop read each record exactly once.
  EXPECT_EQ(sum, 55);
  EXPECT_TRUE(link.events.empty());
  ds->SetBlockReadSize(0);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(link.Count(deUpdateState), 1);
}

}  // namespace
