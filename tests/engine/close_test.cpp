// CloseDbf, CloseAll and the engine's shutdown: what reaches the file, and
// what is left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/internal/hooks.h"
#include "engine/settings.h"
#include "engine/startup.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::DbfBuilder;
using testing_support::ReadAllBytes;
using Bytes = std::vector<unsigned char>;

// Today is fixed at 2026-03-09 (testing_support::kTestToday).
class CloseTest : public testing_support::TableTest {
 protected:
  std::string Books() const { return temp_.File("books.dbf"); }

  // The header takes 32 + 2 * 32 + 1 = 97 bytes and a record 1 + 6 + 4 = 11, so a second record
  // starts at 108. The old date of 2001 makes a rewritten header easy to tell. Record gets the
  // field text without the deletion flag, whereas AppendRecordBytes needs it as the leading blank.
  static DbfBuilder OneBook(uint8_t version = 0x03) {
    DbfBuilder builder(version);
    builder.Field("TITLE", 'C', 6).Field("YEAR", 'N', 4).Record("Dune  1965").LastUpdate(2001, 2, 3);
    return builder;
  }

  // What appending a record leaves behind: the record written after the last
  // one, the count raised and the header marked for rewriting.
  static void AppendRecordBytes(engine::WorkArea& area, const std::string& record) {
    // For one book this is 97 + 1 * 11 = 108, where the old end marker stood. Both factors are
    // widened first, so the product is computed in 64 bits.
    const uint64_t at = static_cast<uint64_t>(area.header_length) +
                        static_cast<uint64_t>(area.record_count) * area.record_length;
    // A failed ASSERT leaves only this helper; the calling test runs on with count and state
    // unchanged.
    ASSERT_EQ(area.file.WriteAt(at, record.data(), record.size()), 0);
    area.record_count += 1;
    area.header_state = engine::kRecordsAppended;
  }

  // Changes bytes of the file the way another program would.
  void PatchFile(uint64_t at, const Bytes& bytes) {
    platform::File file;
    // Opened shared because the engine still has the file open.
    ASSERT_EQ(file.Open(Books(), platform::kModeShared), 0);
    ASSERT_EQ(file.WriteAt(at, bytes.data(), bytes.size()), 0);
  }
};

TEST_F(CloseTest, ClosingAfterAppendWritesCountDateAndEndMarker) {
  Bytes original = OneBook().Bytes();
  // Each reserved byte gets a different value, from 0xAC at 12 to 0xBF at 31, so a lost or shifted
  // byte would show.
  for (size_t i = 12; i < 32; ++i) original[i] = static_cast<unsigned char>(0xA0 + i);  // reserved bytes
  // Byte 28 is the production index flag, and this table has no index.
  original[28] = 0;
  engine::WorkArea& area = OpenTable("books.dbf", original);
  AppendRecordBytes(area, " Emma  1815");
  engine::CloseDbf();
  EXPECT_EQ(support::ErrorCode(), 0);
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);

  const Bytes bytes = ReadAllBytes(Books());
  const size_t header_length = 32 + 2 * 32 + 1;
  // 97 + 22 + 1 = 120: the new record overwrote the old marker and a new one follows it.
  ASSERT_EQ(bytes.size(), header_length + 2 * 11 + 1);
  EXPECT_EQ(bytes[1], 126);  // 2026 - 1900
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 9);
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[6], 0);
  EXPECT_EQ(bytes[7], 0);
  EXPECT_EQ(bytes[header_length + 2 * 11], 0x1A);
  // Everything else is as it was, reserved bytes included.
  Bytes expected = original;
  // Cuts off the original end marker at byte 108, so the appended record can follow directly.
  expected.resize(header_length + 11);
  const std::string appended = " Emma  1815";
  expected.insert(expected.end(), appended.begin(), appended.end());
  expected.push_back(0x1A);
  // Date and count were checked one by one above. Byte 0 is left out of the copy, so the version
  // is still compared with the original.
  for (size_t i = 1; i < 8; ++i) expected[i] = bytes[i];
  EXPECT_EQ(bytes, expected);
}

TEST_F(CloseTest, AppendingToAnEmptyTableGivesCountOneAndTheMarkerAfterTheRecord) {
  DbfBuilder builder(0x03);
  builder.Field("TITLE", 'C', 6);
  engine::WorkArea& area = OpenTable("books.dbf", builder);
  AppendRecordBytes(area, " Dune  ");
  engine::CloseDbf();
  const Bytes bytes = ReadAllBytes(Books());
  EXPECT_EQ(bytes[4], 1);
  // The header is 65 bytes and the only record 7, which puts the marker at byte 72.
  EXPECT_EQ(bytes[32 + 32 + 1 + 7], 0x1A);
}

TEST_F(CloseTest, ReadOnlyUseWritesNothing) {
  // Even a header whose count disagrees with the file stays as it is.
  const Bytes original = OneBook().RecordCount(1).Bytes();
  OpenTable("books.dbf", original);
  engine::CloseDbf();
  EXPECT_EQ(ReadAllBytes(Books()), original);

  const Bytes wrong_count = OneBook().RecordCount(7).EndMarker(false).Bytes();
  // The header claims 7 records but the file holds one. A recount at open may correct the count in
  // memory, but it must not mark the header as changed, or a mere reader would write to the file.
  engine::OpeningSettings().RecountOnOpen = true;
  OpenTable("books.dbf", wrong_count);
  engine::CloseDbf();
  EXPECT_EQ(ReadAllBytes(Books()), wrong_count);
}

TEST_F(CloseTest, ReservedBytesChangedOnDiskByAnotherProgramSurviveTheRewrite) {
  engine::WorkArea& area = OpenTable("books.dbf", OneBook());
  const Bytes theirs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Written after the engine has read the header. The bytes can only survive if the close does not
  // put back its own older copy of them.
  PatchFile(16, theirs);
  AppendRecordBytes(area, " Emma  1815");
  engine::CloseDbf();
  const Bytes bytes = ReadAllBytes(Books());
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 28), theirs);
  EXPECT_EQ(bytes[4], 2);
}

TEST_F(CloseTest, SharedTableTakesItsCountFromTheFileSizeAtClose) {
  OpenTable("books.dbf", OneBook());
  // Another program appended a record; this work area still believes in one.
  PatchFile(97 + 11, {' ', 'E', 'm', 'm', 'a', ' ', ' ', '1', '8', '1', '5', 0x1A});
  // This work area has appended nothing, so the flag is what makes the close write the header at
  // all.
  engine::SetProductionIndex(true);
  engine::CloseDbf();
  // The file now has 120 bytes: (120 - 97) / 11 gives 2 whole records, and the end marker is lost
  // in the remainder.
  EXPECT_EQ(ReadAllBytes(Books())[4], 2);
}

TEST_F(CloseTest, ExclusiveTableKeepsItsOwnCountAtClose) {
  const Bytes two_records = OneBook().Record("Emma  1815").Bytes();
  OpenTable("books.dbf", OneBook(), {.exclusive = true});
  testing_support::WriteAllBytes(Books(), two_records);  // behind the engine's back
  // Again only a means to have the header written. With exclusive use no other program is expected
  // to append, so the close trusts its own count of 1 and does not look at the file size.
  engine::SetProductionIndex(true);
  engine::CloseDbf();
  const Bytes bytes = ReadAllBytes(Books());
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes.size(), two_records.size());  // no marker written for a changed header
}

TEST_F(CloseTest, Dbase2HeaderIsRewrittenInItsEightByteForm) {
  DbfBuilder builder(0x02);
  builder.Field("NAME", 'C', 4).Record("Ada ").LastUpdate(1983, 7, 1);
  const Bytes original = builder.Bytes();
  engine::WorkArea& area = OpenTable("books.dbf", original);
  AppendRecordBytes(area, " Bob ");
  engine::CloseDbf();
  EXPECT_EQ(support::ErrorCode(), 0);
  const Bytes bytes = ReadAllBytes(Books());
  // A header of this version has a fixed length of 521 bytes, whatever the number of fields; a
  // record here is 1 + 4 = 5 bytes.
  ASSERT_EQ(bytes.size(), 521u + 2 * 5 + 1);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[1], 2);  // count, 16-bit
  EXPECT_EQ(bytes[2], 0);
  // The date is stored as month, day, year here, while the later header form has the year first.
  EXPECT_EQ(bytes[3], 3);    // month
  EXPECT_EQ(bytes[4], 9);    // day
  EXPECT_EQ(bytes[5], 126);  // year - 1900
  EXPECT_EQ(bytes[6], 5);    // record length untouched
  // The field descriptors must come through the rewrite unchanged, up to the end of the header.
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 521), Bytes(original.begin() + 8, original.begin() + 521));
  EXPECT_EQ(bytes[521 + 2 * 5], 0x1A);
}

TEST_F(CloseTest, ProductionIndexFlagReachesTheFileAtClose) {
  OpenTable("books.dbf", OneBook());
  EXPECT_FALSE(engine::HasProductionIndex());
  engine::SetProductionIndex(true);
  EXPECT_TRUE(engine::HasProductionIndex());
  EXPECT_EQ(engine::CurrentWorkArea()->header_state, engine::kHeaderChanged);
  engine::CloseDbf();
  Bytes bytes = ReadAllBytes(Books());
  EXPECT_EQ(bytes[28], 1);
  // A changed header alone adds no end marker, so the size stays the same.
  EXPECT_EQ(bytes.size(), OneBook().Bytes().size());

  // Any value but zero reads as set, here 0x7F. Setting it to true again is therefore no change,
  // and the header stays clean.
  OpenTable("books.dbf", OneBook().ProductionIndex(0x7F));
  EXPECT_TRUE(engine::HasProductionIndex());
  engine::SetProductionIndex(true);  // unchanged: nothing to write
  EXPECT_EQ(engine::CurrentWorkArea()->header_state, engine::kHeaderClean);
  // This is a real change, so the close writes a zero over the 0x7F.
  engine::SetProductionIndex(false);
  engine::CloseDbf();
  EXPECT_EQ(ReadAllBytes(Books())[28], 0);
}

TEST_F(CloseTest, ProductionIndexChangeKeepsAnAppendPending) {
  engine::WorkArea& area = OpenTable("books.dbf", OneBook());
  AppendRecordBytes(area, " Emma  1815");
  // The header is already marked for an append. Lowering that to a plain header change would make
  // the close leave out the end marker, as the last check would show.
  engine::SetProductionIndex(true);
  EXPECT_EQ(area.header_state, engine::kRecordsAppended);
  engine::CloseDbf();
  EXPECT_EQ(ReadAllBytes(Books()).back(), 0x1A);
}

TEST_F(CloseTest, Dbase2TablesHaveNoProductionIndex) {
  DbfBuilder builder(0x02);
  builder.Field("NAME", 'C', 4).Field("TOWNSHIP", 'C', 4);  // byte 28 lies in the second slot's name
  OpenTable("books.dbf", builder);
  // Descriptors start at byte 8 and take 16 bytes each, so the second starts at 24 and byte 28 is
  // the S of TOWNSHIP. It is not zero, so the answer below must come from the version and not from
  // the byte.
  ASSERT_NE(engine::CurrentWorkArea()->header[28], 0);
  EXPECT_FALSE(engine::HasProductionIndex());
  engine::SetProductionIndex(true);
  EXPECT_EQ(engine::CurrentWorkArea()->header_state, engine::kHeaderClean);
}

TEST_F(CloseTest, NoTableMeansNoProductionIndexAndNothingToClose) {
  EXPECT_FALSE(engine::HasProductionIndex());
  // Without a table in the work area both calls do nothing and record no error.
  engine::SetProductionIndex(true);
  engine::CloseDbf();
  ExpectNoError();
}

TEST_F(CloseTest, FailedHeaderWriteIsRecordedAndTheSlotStillEmpties) {
  // Read-only mode lets the open succeed and makes the header write at close fail.
  engine::OpeningSettings().OpenModeOverride = platform::kModeReadOnlyShared;
  engine::WorkArea& area = OpenTable("books.dbf", OneBook());
  // Set by hand, so the close has something to write.
  area.header_state = engine::kHeaderChanged;
  // Copied before the close, because the work area is gone afterwards and its name with it.
  const std::string path = area.name;
  engine::CloseDbf();
  ExpectError(5, "File:  " + path + " [CloseDbf(" + path + ")]");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
}

TEST_F(CloseTest, CloseAllClosesTheCallersWorkAreasAndSelectsOne) {
  const Bytes bytes = OneBook().Bytes();
  WriteTable("books.dbf", bytes);
  // 1 and 33 are the ends of the callers' range.
  for (uint8_t n : {1, 7, 33}) {
    engine::Select(n);
    engine::Use(Books() + " alias a" + std::to_string(n));
  }
  // Select refuses 34, so a reserved area is entered through MakeAreaCurrent.
  engine::MakeAreaCurrent(34);
  engine::Use(Books() + " alias reserved");
  // An empty area other than 1, so that ending on 1 must be the work of CloseAll.
  engine::Select(12);
  engine::CloseAll();
  EXPECT_EQ(engine::CurrentArea(), 1);
  for (uint8_t n = 1; n <= 33; ++n) EXPECT_EQ(engine::AreaInSlot(n), nullptr) << int(n);
  EXPECT_NE(engine::AreaInSlot(34), nullptr);
}

// Index hooks that record in which work area the indexes were closed.
std::vector<int> closed_in;
// The hooks are plain function pointers and cannot capture a test's state, so this flag and the
// list are shared and SetUp must reset them.
bool raise_in_34 = false;
// Reports an index in every work area, so the close of each table goes through CloseIndexes.
bool IndexIsOpen(engine::WorkArea&) { return true; }
bool CloseIndexes(engine::WorkArea& area) {
  closed_in.push_back(area.number);
  // Fails only for the first area the shutdown reaches, and only after its number has been
  // recorded.
  if (raise_in_34 && area.number == 34) support::SetError(221, "cannot close [test]");
  return support::ErrorCode() == 0;
}

// Installs the recording index hooks before any table is opened, then opens the same file in two
// reserved and two caller areas. The order of the closes can then be read from closed_in.
class ShutdownTest : public CloseTest {
 protected:
  void SetUp() override {
    CloseTest::SetUp();
    closed_in.clear();
    raise_in_34 = false;
    engine::Hooks().IndexLinked = true;
    engine::Hooks().index.IndexOpen = &IndexIsOpen;
    engine::Hooks().index.CloseIndexes = &CloseIndexes;
    WriteTable("books.dbf", OneBook());
    // Opened out of order, so the sequence 34, 35, 1, 2 can come neither from the order of opening
    // nor from plain ascending numbers.
    for (uint8_t n : {35, 2, 34, 1}) {
      engine::MakeAreaCurrent(n);
      engine::Use(Books() + " alias a" + std::to_string(n));
    }
  }
};

TEST_F(ShutdownTest, ReservedWorkAreasCloseFirst) {
  engine::EngineShutdown();
  EXPECT_EQ(closed_in, (std::vector<int>{34, 35, 1, 2}));
  for (uint8_t n = 1; n <= 35; ++n) EXPECT_EQ(engine::AreaInSlot(n), nullptr);
  engine::EngineShutdown();  // a second shutdown does nothing
  EXPECT_EQ(closed_in.size(), 4u);
}

TEST_F(ShutdownTest, RaisedErrorStopsTheShutdownAfterClosingThatTable) {
  raise_in_34 = true;
  support::SetAutoReport(true);
  support::SetRaiseOnError(true);
  // The error raised inside must not leave this call, as nothing here catches it.
  engine::EngineShutdown();
  EXPECT_EQ(closed_in, (std::vector<int>{34}));
  EXPECT_EQ(engine::AreaInSlot(34), nullptr);  // its file was still closed
  EXPECT_NE(engine::AreaInSlot(35), nullptr);
  EXPECT_NE(engine::AreaInSlot(1), nullptr);
  // Reporting and raising go off before the cleanup. CloseAll covers only areas 1 to 33, so 35 has
  // to be made current and closed by itself.
  support::SetRaiseOnError(false);
  support::SetAutoReport(false);
  engine::CloseAll();
  engine::MakeAreaCurrent(35);
  engine::CloseDbf();
}

using FatalReportDeathTest = CloseTest;

// EXPECT_EXIT runs its block in a child process, which opens the table, appends and dies on the
// refused Select with exit code 220. The block never closes the table itself, so the count, date
// and marker that the parent reads afterwards were written on the way out.
TEST_F(FatalReportDeathTest, FatalErrorClosesOpenTablesSoTheirHeadersReachTheDisk) {
  EXPECT_EXIT(
      {
        engine::WorkArea& area = OpenTable("books.dbf", OneBook());
        AppendRecordBytes(area, " Emma  1815");
        support::SetAutoReport(true);
        engine::Select(34);  // refused: the report ends the program
      },
      testing::ExitedWithCode(220), "Program halted.\nError # 220 \\(Invalid parameter\\)");
  const Bytes bytes = ReadAllBytes(Books());
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes[1], 126);
  EXPECT_EQ(bytes.back(), 0x1A);
  // 32 + 65 is the header of 97 bytes, followed by two records of 11 and the marker: 120.
  EXPECT_EQ(bytes.size(), 32u + 65 + 2 * 11 + 1);
}

}  // namespace
