// Table handles and table components keep to their own work areas: opening,
// moving, changing, searching and closing them never moves the work area a
// procedural caller has made current, nor the record it stands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/navigation.h"
#include "engine/table.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

using testing_dataset::DatasetTest;

// SetUp plays the procedural caller: it fills films.dbf with three records, opens it in work area
// 7 and stands on record 2. Each test then works through table handles or components, partly on
// the same file, and calls ExpectProceduralAreaUntouched between steps. That check reads the
// current area and its record, so a test that selects areas itself must return to 7 first.
class WorkAreaIndependenceTest : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    std::vector<engine::FieldEntry> fields = {{"TITLE", 'C', 10, 0, 0}, {"YEAR", 'N', 4, 0, 0}};
    ASSERT_TRUE(engine::Table::Create(PathOf("films.dbf"), fields)) << engine::Table::TakeErrorMessage();
    {
      engine::Table films;
      // Opened exclusively, the table takes appends without an append lock. The inner block ends
      // the handle before Use opens the file again below.
      ASSERT_TRUE(films.Open(PathOf("films.dbf"), Exclusive())) << engine::Table::TakeErrorMessage();
      for (const char* title : {"Alien", "Brazil", "Casablanca"}) {
        ASSERT_TRUE(films.ClearRecord() && films.SetText(1, title) && films.Append());
      }
    }
    // The procedural caller: films in work area 7, current, on record 2.
    engine::Select(7);
    engine::Use(PathOf("films.dbf"));
    ExpectNoError();
    // Record 2 is neither the first nor the last of three, so a stray move to the top or the end
    // would be noticed.
    engine::GO(2);
    ExpectNoError();
  }

  static engine::TableOptions Exclusive() {
    engine::TableOptions options;
    options.exclusive = true;
    return options;
  }

  // The procedural caller's work area is still current and on its record.
  static void ExpectProceduralAreaUntouched() {
    EXPECT_EQ(engine::CurrentArea(), 7);
    EXPECT_EQ(engine::RecNo(), 2);
  }
};

TEST_F(WorkAreaIndependenceTest, TableHandlesWorkWithoutMovingTheCurrentArea) {
  std::vector<engine::FieldEntry> fields = {{"NAME", 'C', 8, 0, 0}};
  ASSERT_TRUE(engine::Table::Create(PathOf("names.dbf"), fields));
  engine::Table names;
  ASSERT_TRUE(names.Open(PathOf("names.dbf"))) << engine::Table::TakeErrorMessage();
  EXPECT_NE(names.Area(), 7);
  // This handle was opened shared, so it takes the append lock before appending and gives it back
  // afterwards.
  ASSERT_TRUE(names.AppendLock() && names.ClearRecord() && names.SetText(1, "Ada") && names.Append());
  ASSERT_TRUE(names.Unlock());
  ASSERT_TRUE(names.GoTop());
  // The stored text is padded to the field width of 8, yet Locate finds it by the bare "Ada".
  EXPECT_EQ(names.StoredText(1), "Ada     ");
  EXPECT_TRUE(names.Locate("NAME", std::string("Ada"), false, false));
  ExpectProceduralAreaUntouched();

  engine::Table films;
  // The same file is already open in area 7; this second opening gets an alias of its own.
  ASSERT_TRUE(films.Open(PathOf("films.dbf"), {.alias = "OTHER"})) << engine::Table::TakeErrorMessage();
  ASSERT_TRUE(films.Go(3));
  EXPECT_EQ(films.StoredText(1), "Casablanca");
  ASSERT_TRUE(films.Skip(-1));
  EXPECT_EQ(films.RecNo(), 2);
  ASSERT_TRUE(films.Close());
  ASSERT_TRUE(names.Close());
  ExpectProceduralAreaUntouched();
}

TEST_F(WorkAreaIndependenceTest, TableComponentsWorkWithoutMovingTheCurrentArea) {
  // The file exists, so it is opened with its three records and not created from this list.
  auto dbf = OpenDbf("films.dbf", {"title, C, 10, 0", "year, N, 4, 0"});
  ASSERT_TRUE(dbf->Active());
  EXPECT_NE(dbf->WorkArea(), 7);
  ExpectProceduralAreaUntouched();
  dbf->Last();
  EXPECT_EQ(dbf->FieldByName("title").AsString(), "Casablanca");
  dbf->Append();
  dbf->FieldByName("title").SetAsString("Dune");
  dbf->Post();
  EXPECT_EQ(dbf->RecCount(), 4);
  // "Braz" matches only the start of "Brazil", which loPartialKey allows.
  EXPECT_TRUE(dbf->Locate("TITLE", std::string("Braz"), db::loPartialKey));
  EXPECT_EQ(dbf->FieldByName("title").AsString(), "Brazil");
  ExpectProceduralAreaUntouched();
  dbf->Close();
  ExpectProceduralAreaUntouched();
  EXPECT_EQ(engine::RecCount(), 4);  // the procedural caller sees the new record
}

TEST_F(WorkAreaIndependenceTest, AHandleFindsNoFreeWorkAreaWhenEveryCallersSlotIsTaken) {
  // The slots 1 to 33 belong to callers. SetUp already holds 7, and each of the others opens the
  // same file under its own alias, F1 to F33.
  for (uint8_t n = 1; n <= 33; ++n) {
    if (n == 7) continue;
    engine::Select(n);
    engine::Use(PathOf("films.dbf") + " ALIAS F" + std::to_string(n));
  }
  // Back to the area of SetUp, since the loop left 33 current. Its record has not moved, so the
  // final check can demand area 7 and record 2.
  engine::Select(7);
  engine::Table table;
  EXPECT_FALSE(table.Open(PathOf("films.dbf"), {.alias = "ONE_TOO_MANY"}));
  EXPECT_EQ(engine::Table::ErrorCode(), 220);
  EXPECT_EQ(engine::Table::TakeErrorMessage(),
            "Error # 220 (Invalid parameter)\r\nNo free workarea available [Select(0)]");
  ExpectProceduralAreaUntouched();
}

}  // namespace
