// The work-area table: selecting work areas, the in-use guard, aliases.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/records.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::EnginePath;

class WorkAreasTest : public testing_support::TableTest {
 protected:
  // Marks slots as in use without opening files.
  static void Occupy(uint8_t first, uint8_t last) {
    // Slots are indexed by work area number, and last is included. A default WorkArea is enough,
    // since a slot counts as in use as soon as its pointer is set.
    for (int n = first; n <= last; ++n) engine::WorkAreas().slots[n] = std::make_unique<engine::WorkArea>();
  }

  std::string WriteCustomers() {
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 8).Record("Ada");
    return WriteTable("customers.dbf", builder);
  }
};

TEST_F(WorkAreasTest, EngineStartsInWorkAreaOneWithEverySlotEmpty) {
  EXPECT_EQ(engine::CurrentArea(), 1);
  // Numbers 1 to 35 are real slots; 0 and 36 lie just outside and must give null, not reach past
  // the table.
  for (uint8_t n = 1; n <= 35; ++n) EXPECT_EQ(engine::AreaInSlot(n), nullptr);
  EXPECT_EQ(engine::AreaInSlot(0), nullptr);
  EXPECT_EQ(engine::AreaInSlot(36), nullptr);
}

TEST_F(WorkAreasTest, SelectTakesTheCallersWorkAreas) {
  for (uint8_t n : {1, 17, 33}) {
    engine::Select(n);
    ExpectNoError();
    EXPECT_EQ(engine::CurrentArea(), n);
  }
}

TEST_F(WorkAreasTest, SelectRefusesReservedAndOutOfRangeNumbers) {
  engine::Select(5);
  // 34 and 35 exist but are reserved, while 36 and 255 do not exist. All are refused with the same
  // error, and the selection stays at 5.
  for (uint8_t n : {34, 35, 36, 255}) {
    engine::Select(n);
    ExpectError(220, "Invalid workarea selected = [Select(" + std::to_string(n) + ")]");
    EXPECT_EQ(engine::CurrentArea(), 5);
  }
}

// With 1, 2 and 4 in use the gap at 3 is taken, not the number after the highest one in use.
TEST_F(WorkAreasTest, SelectZeroTakesTheLowestEmptySlot) {
  Occupy(1, 2);
  Occupy(4, 4);
  engine::Select(0);
  ExpectNoError();
  EXPECT_EQ(engine::CurrentArea(), 3);
}

TEST_F(WorkAreasTest, SelectZeroWithSlotsOneTo32InUseSelects33) {
  Occupy(1, 32);
  engine::Select(0);
  ExpectNoError();
  EXPECT_EQ(engine::CurrentArea(), 33);
}

TEST_F(WorkAreasTest, SelectZeroNeverHandsOutTheReservedSlots) {
  // 34 and 35 are still empty here, so the error shows that the search ends at 33. The failure
  // must also leave area 7 selected.
  Occupy(1, 33);
  engine::Select(7);
  engine::Select(0);
  ExpectError(220, "No free workarea available [Select(0)]");
  EXPECT_EQ(engine::CurrentArea(), 7);
}

TEST_F(WorkAreasTest, InUseGuardNamesTheRoutineAndTheWorkArea) {
  engine::Select(5);
  // Area 5 is selected but holds no table, so each routine must stop at its guard and put its own
  // name in the message.
  engine::GoTop();
  ExpectError(215, "No database in use [GoTop]  WorkArea = 5");
  engine::ClearRecord();
  ExpectError(215, "No database in use [ClearRecord]  WorkArea = 5");
  engine::Unlock();
  ExpectError(215, "No database in use [Unlock]  WorkArea = 5");
}

TEST_F(WorkAreasTest, AreaTextSlotBelongsToTheOpenTable) {
  EXPECT_EQ(engine::AreaTextSlot(), nullptr);
  engine::Use(WriteCustomers());
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  // The pointer leads into the WorkArea object itself, so it is valid only as long as that table
  // stays open.
  EXPECT_EQ(engine::AreaTextSlot(), &engine::CurrentWorkArea()->text_slot);
  engine::Select(2);
  EXPECT_EQ(engine::AreaTextSlot(), nullptr);
}

// Both opens are shared, so the file itself is no obstacle. The alias taken from the file name is
// what clashes, and the failure leaves only the second area empty.
TEST_F(WorkAreasTest, SameFileTwiceWithoutAliasFailsInTheSecondWorkArea) {
  const std::string path = WriteCustomers();
  engine::Use(path);
  engine::Select(2);
  engine::Use(path);
  ExpectError(220, "Alias name \"CUSTOMERS\" already in use. [USE]");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
  EXPECT_NE(engine::AreaInSlot(1), nullptr);

  engine::Use(path + " alias second");
  ExpectNoError();
  EXPECT_EQ(engine::CurrentWorkArea()->alias, "SECOND");
}

TEST_F(WorkAreasTest, AliasesAreCheckedInTheCallersWorkAreasOnly) {
  const std::string path = WriteCustomers();
  // Select refuses 34, so the reserved area is reached through MakeAreaCurrent. The alias
  // CUSTOMERS in use there must not block the same alias in area 1.
  engine::MakeAreaCurrent(34);
  engine::Use(path);
  ExpectNoError();
  engine::Select(1);
  engine::Use(path);
  ExpectNoError();
  EXPECT_EQ(engine::CurrentWorkArea()->alias, "CUSTOMERS");
}

TEST_F(WorkAreasTest, ReopeningInTheSameWorkAreaKeepsItsAlias) {
  const std::string path = WriteCustomers();
  engine::Use(path);
  // The alias of the table being replaced must not count as taken, or a table could not be
  // reopened in place.
  engine::Use(path);
  ExpectNoError();
  EXPECT_EQ(engine::CurrentWorkArea()->path, EnginePath(path));
}

}  // namespace
