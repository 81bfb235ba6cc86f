// Pack: the records that stay, the file's length and end, the header, the
// position afterwards, the exclusive re-open and the memo and index hooks.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/hooks.h"
#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/records.h"
#include "engine/pack.h"
#include "engine/table.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "engine/internal/work_areas.h"
#include "platform/io_result.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::DbfBuilder;
using testing_support::ReadAllBytes;
using testing_support::SecondProcess;
using testing_support::WriteAllBytes;

// Each test builds a table.dbf whose single field NAME is 4 wide, so a record takes 5 bytes,
// deletion flag included. Packing goes through the engine, while the checks mostly read the file's
// raw bytes afterwards, so a mistake in the engine's own reading cannot hide a wrong file.
class PackTest : public testing_support::TableTest {
 protected:
  // With AnsiTables set, a table opens as ANSI unless a test asks for kOem. The fixed date is what
  // the header checks look for as the bytes 126, 3, 14, the year being counted from 1900.
  void SetUp() override {
    TableTest::SetUp();
    support::Settings().AnsiTables = true;
    FixToday({2026, 3, 14});
  }

  // A table of single-letter records; an upper-case letter marks a deleted one.
  std::string Build(const std::string& letters) {
    DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 4);
    // Three copies of the letter in a field of 4 leave one blank, so 'B' becomes the deleted
    // record "bbb ".
    for (char c : letters) builder.Record(std::string(3, static_cast<char>(std::tolower(c))), std::isupper(c) != 0);
    return WriteTable("table.dbf", builder);
  }

  // The records the file holds after its header, as "aaa |ccc |..." .
  std::string StoredRecords() const {
    const std::vector<unsigned char> bytes = ReadAllBytes(path_);
    std::string records;
    // The bound asks for a whole record, so the single end byte after the last one is not taken
    // for data. Starting at + 1 leaves out the deletion flag, which means a deleted record still
    // in the file would show up here like any other.
    for (size_t at = header_length_; at + record_length_ <= bytes.size(); at += record_length_) {
      records += std::string(bytes.begin() + static_cast<long>(at + 1),
                             bytes.begin() + static_cast<long>(at + record_length_)) + "|";
    }
    return records;
  }

  // The lambda takes its own copy of the path, as it runs in the other process and must not reach
  // back into the fixture. The table stays open there until Release is called or the object goes
  // away.
  SecondProcess HoldingTheTableOpen() const {
    const std::string path = path_;
    return SecondProcess([path](platform::File& held) { return held.Open(path, platform::kModeShared); });
  }
};

// Records 2 and 4 of five go, so the file must shrink to the header, 3 * 5 = 15 bytes of records
// and one end byte. Comparing the exact size catches a pack that moves the records but leaves the
// old tail behind.
TEST_F(PackTest, DeletedRecordsGoAndTheRestMoveTogether) {
  Build("aBcDe");
  engine::WorkArea& area = OpenTable();
  EXPECT_TRUE(engine::Pack());
  ExpectNoError();
  EXPECT_EQ(StoredRecords(), "aaa |ccc |eee |");
  const std::vector<unsigned char> bytes = ReadAllBytes(path_);
  ASSERT_EQ(bytes.size(), header_length_ + 3 * record_length_ + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(bytes[4], 3);  // the header's count is written at once
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 1, bytes.begin() + 4),
            (std::vector<unsigned char>{126, 3, 14}));
  EXPECT_EQ(area.record_count, 3);
  // The pack ends on the first record with its fields loaded, not only with a reset record number.
  EXPECT_EQ(engine::RecNo(), 1);
  EXPECT_EQ(engine::FieldText(1), "aaa ");
  EXPECT_FALSE(engine::dEOF());
  EXPECT_FALSE(engine::dBOF());
  EXPECT_FALSE(area.exclusive);  // shared again
}

TEST_F(PackTest, RecordsMoveAcrossManyBlocks) {
  // 40,000 records of 7 bytes: several blocks of reading; every third record
  // and a run in the middle are deleted.
  DbfBuilder builder(0x03);
  builder.Field("N", 'C', 6);
  std::string expected;
  for (int i = 1; i <= 40000; ++i) {
    const std::string text = std::to_string(i);
    // The two conditions overlap. There are 13,333 multiples of three and 5,999 numbers from 20001
    // to 25999, of which 2,000 are counted twice, so 17,332 records go and 22,668 stay. The long
    // run makes the gap between reading and writing position jump in the middle of the file.
    const bool deleted = i % 3 == 0 || (i > 20000 && i < 26000);
    builder.Record(text, deleted);
    // Padded to the field's 6 characters plus the bar, as StoredRecords gives it: 1 becomes "1
    // |".
    if (!deleted) expected += text + std::string(6 - text.size(), ' ') + "|";
  }
  OpenTable("table.dbf", builder);
  EXPECT_TRUE(engine::Pack());
  ExpectNoError();
  EXPECT_EQ(StoredRecords(), expected);
  // Each kept record added 7 characters to expected, 6 of text and the bar, so the division gives
  // the number of records.
  EXPECT_EQ(engine::RecCount(), static_cast<int32_t>(expected.size() / 7));
}

// With no record left to stand on, both the end and the beginning are reported, and the file is
// cut down to its header and the end byte.
TEST_F(PackTest, ATableOfDeletedRecordsOnlyEndsEmpty) {
  Build("ABC");
  engine::WorkArea& area = OpenTable();
  EXPECT_TRUE(engine::Pack());
  EXPECT_EQ(area.record_count, 0);
  EXPECT_TRUE(engine::dEOF());
  EXPECT_TRUE(engine::dBOF());
  const std::vector<unsigned char> bytes = ReadAllBytes(path_);
  ASSERT_EQ(bytes.size(), header_length_ + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(bytes[4], 0);
}

// Only the three date bytes differ. The count stays 3, and comparing the whole file shows that
// records and end byte are as they were.
TEST_F(PackTest, WithoutDeletedRecordsOnlyTheHeaderChanges) {
  Build("abc");
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable();
  EXPECT_TRUE(engine::Pack());
  std::vector<unsigned char> expected = before;
  expected[1] = 126;
  expected[2] = 3;
  expected[3] = 14;
  EXPECT_EQ(ReadAllBytes(path_), expected);
}

// A refused pack returns false without recording an error, and it must leave the file byte for
// byte as it was and the work area open in shared mode. The steps after the refusal use the table
// for real, since the attempt at an exclusive re-open could have left a handle or lock unusable.
TEST_F(PackTest, AnotherProgramHavingTheTableOpenRefusesThePack) {
  Build("aBc");
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  engine::WorkArea& area = OpenTable();
  engine::GO(3);
  SecondProcess other = HoldingTheTableOpen();
  ASSERT_EQ(other.SetupResult(), 0);
  EXPECT_FALSE(engine::Pack());
  ExpectNoError();
  EXPECT_EQ(ReadAllBytes(path_), before);
  EXPECT_FALSE(area.exclusive);
  // Still open and usable in shared mode.
  EXPECT_EQ(engine::RecCount(), 3);
  engine::GO(2);
  ExpectNoError();
  ASSERT_TRUE(engine::RLock());
  engine::RecallRec();
  ExpectNoError();
  // Record 2 was the deleted one, so its flag going from '*' to a blank shows that writing still
  // works. Its flag byte lies one record length after the header.
  EXPECT_EQ(ReadAllBytes(path_)[header_length_ + record_length_], ' ');
  other.Release();
  // With the other process gone the same call succeeds, so the refusal leaves nothing behind that
  // blocks a later pack.
  EXPECT_TRUE(engine::Pack());
}

// The other process would make an exclusive re-open fail, as in the test above. Success therefore
// shows that a table without records is answered before that step.
TEST_F(PackTest, AnEmptyTablePacksAtOnceWithoutReopening) {
  Build("");
  OpenTable();
  SecondProcess other = HoldingTheTableOpen();
  EXPECT_TRUE(engine::Pack());
  ExpectNoError();
}

TEST_F(PackTest, ATableOpenedExclusivelyIsPackedWithoutReopening) {
  Build("Ab");
  engine::WorkArea& area = OpenTable({.exclusive = true});
  // On a table that is already exclusive the re-open gives 5 instead of 0. Pack succeeding right
  // after it shows that it does not depend on that call here.
  EXPECT_EQ(engine::ReopenExclusive(false), 5);
  EXPECT_TRUE(engine::Pack());
  EXPECT_TRUE(area.exclusive);
  EXPECT_EQ(StoredRecords(), "bbb |");
  // The packed file is held as the table was: others stay out.
  platform::File other;
  // The area's flag alone would not prove that the file is really held, so a second handle tries
  // to open it and must be turned away.
  EXPECT_EQ(other.Open(path_, platform::kModeShared), platform::kIoSharingViolation);
}

// The parent's count of 2 is out of date once the child has appended. A pack that trusted it would
// keep only "bbb " and lose "ccc ". The final count is again 2, three records less the deleted
// one, so it is the stored records that tell the two cases apart.
TEST_F(PackTest, RecordsAnotherProgramAppendedMeanwhileAreKept) {
  Build("Ab");
  OpenTable();  // counts 2 records
  const std::string path = path_;
  ASSERT_EQ(testing_support::RunInChild([path] {
              // The child starts with work areas of its own state, so that its Use and CloseDbf do
              // not act on the table the parent has open.
              engine::ResetWorkAreas();
              engine::Use(path);
              // Returning 1 makes a failed append lock visible to the parent, which expects 0.
              // Otherwise the child's last error code is the result.
              if (!engine::ALock()) return 1;
              engine::ClearRecord();
              engine::SetFieldText(1, "ccc");
              engine::Append();
              engine::CloseDbf();
              return static_cast<int>(support::ErrorCode());
            }),
            0);
  EXPECT_TRUE(engine::Pack());
  EXPECT_EQ(StoredRecords(), "bbb |ccc |");
  EXPECT_EQ(engine::RecCount(), 2);
}

TEST_F(PackTest, RecordsMoveByteForByteInAnOemTable) {
  DbfBuilder builder(0x03);
  builder.Field("NAME", 'C', 4);
  // The deleted record in front forces this one to move from slot 2 to slot 1. A translation to
  // ANSI and back on the way could change its bytes, which is why the check is on the raw codes.
  builder.Record("old", true).Record("\xB3\xC4\xDB\x81");  // box drawing and u-umlaut in code page 850
  OpenTable("table.dbf", builder, {.text = engine::TableText::kOem});
  EXPECT_TRUE(engine::Pack());
  EXPECT_EQ(StoredRecords(), "\xB3\xC4\xDB\x81|");
}

// The deleted record is the last one, so record 2 keeps its number and the lock can be compared
// directly.
TEST_F(PackTest, LocksHeldBeforeThePackAreHeldAfterIt) {
  Build("abC");
  engine::WorkArea& area = OpenTable();
  engine::GO(2);
  ASSERT_TRUE(engine::RLock());
  EXPECT_TRUE(engine::Pack());
  EXPECT_EQ(area.record_locks, (std::vector<int32_t>{2}));
  // The list in the work area could be right while the lock on the file was lost in the re-open. A
  // second handle trying the same range shows whether the lock is really there.
  platform::File other;
  ASSERT_EQ(other.Open(path_, platform::kModeShared), 0);
  EXPECT_EQ(other.LockRange(engine::RecordLockOffset(area, 2), area.record_length), platform::kIoLockViolation);
  engine::Unlock();
  ExpectNoError();
}

// Temporaries a pack left without writing its marker are removed by the next
// open that may write, whatever their case; an open for reading alone leaves
// them, and so does every open for the files of another table.
TEST_F(PackTest, AnOpenRemovesTheTemporariesOfAPackThatWroteNoMarker) {
  Build("abc");
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  const std::vector<std::string> temporaries = {"TABLE.$BF", "table.$bt", "Table.$PT"};
  // table2 begins with the same letters as table, so a match on the beginning of the name instead
  // of the whole of it would wrongly remove its file.
  const std::vector<std::string> others = {"other.$bf", "table2.$bt"};
  for (const auto& names : {temporaries, others}) {
    for (const std::string& name : names) WriteAllBytes((folder / name).string(), {'x'});
  }
  {
    // The reading open has to come first, because the later writing open removes the files this
    // part expects to find.
    engine::TableOptions options;
    options.read_only = true;
    engine::Table reader;
    ASSERT_TRUE(reader.Open(path_, options));
    EXPECT_TRUE(reader.Close());
  }
  for (const auto& names : {temporaries, others}) {
    for (const std::string& name : names) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  }
  OpenTable();
  ExpectNoError();
  for (const std::string& name : temporaries) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

TEST_F(PackTest, WithoutATableThePackIsRefused) {
  EXPECT_FALSE(engine::Pack());
  ExpectError(215, "No database in use [Pack]  WorkArea = 1");
}

// The memo and index engines' slots.

struct PackCalls {
  std::vector<std::string> calls;
  // The hooks copy these states at the moment they are called, as Pack has changed them back by
  // the time it returns.
  bool in_progress_during_reindex = false;
  bool exclusive_during_memo_pack = false;
  // Any value but 0 makes the memo hook record that error and return false.
  uint16_t memo_error = 0;
  std::string memo_target;
  std::string memo_temporary;
};

// The hook lambdas capture nothing, so they reach the fixture's calls_ through this pointer. It is
// valid only between SetUp and TearDown.
PackCalls* pack_calls = nullptr;

class PackHookTest : public PackTest {
 protected:
  void SetUp() override {
    PackTest::SetUp();
    pack_calls = &calls_;
    engine::HookTables& hooks = engine::Hooks();
    hooks.IndexLinked = true;
    // No index exists here. Answering true is enough for Pack to call Reindex.
    hooks.index.IndexOpen = [](engine::WorkArea&) { return true; };
    hooks.index.Reindex = [](engine::WorkArea&) {
      pack_calls->calls.push_back("Reindex");
      pack_calls->in_progress_during_reindex = engine::Reopening().PackInProgress;
      return true;
    };
    // The memo pack leaves a new memo file of four bytes under its
    // temporary name, which the pack renames over the memo file.
    hooks.memo.PackMemofile = [](engine::WorkArea& area, platform::File&, int32_t, engine::PendingRename& packed) {
      pack_calls->calls.push_back("PackMemofile");
      pack_calls->exclusive_during_memo_pack = area.exclusive;
      if (pack_calls->memo_error != 0) {
        support::SetError(pack_calls->memo_error, "memo pack failed");
        return false;
      }
      // The 4 is the length of the new memo file and has to agree with the four bytes written
      // below.
      packed = {pack_calls->memo_temporary, pack_calls->memo_target, 4};
      testing_support::WriteAllBytes(packed.temporary, {'m', 'e', 'm', 'o'});
      return true;
    };
  }

  // A table that has a memo file, as far as the pack can tell.
  engine::WorkArea& OpenTableWithMemo() {
    engine::WorkArea& area = OpenTable();
    area.has_memo = true;
    // An int is enough, since the memo hook above does not look at the area's memo file.
    area.memo_file = std::make_shared<int>(0);
    calls_.memo_target = std::filesystem::path(path_).replace_extension(".dbt").string();
    calls_.memo_temporary = std::filesystem::path(path_).replace_extension(".$bt").string();
    return area;
  }

  // The pointer is cleared before the fixture goes, and calls_ with it, so it never points at a
  // destroyed object.
  void TearDown() override {
    pack_calls = nullptr;
    PackTest::TearDown();
  }

  PackCalls calls_;
};

// The memo pack has to run while the table is exclusive, and the indexes are rebuilt after it. The
// temporary being gone and the target holding its bytes shows that Pack did the rename itself,
// because the hook only fills in the two names. PackInProgress is true during Reindex and false
// again at the end.
TEST_F(PackHookTest, TheMemoFileIsPackedAndTheIndexesRebuilt) {
  Build("aBc");
  OpenTableWithMemo();
  EXPECT_TRUE(engine::Pack());
  EXPECT_EQ(ReadAllBytes(calls_.memo_target), (std::vector<unsigned char>{'m', 'e', 'm', 'o'}));
  EXPECT_FALSE(std::filesystem::exists(calls_.memo_temporary));
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"PackMemofile", "Reindex"}));
  EXPECT_TRUE(calls_.exclusive_during_memo_pack);
  EXPECT_TRUE(calls_.in_progress_during_reindex);
  EXPECT_FALSE(engine::Reopening().PackInProgress);
}

// The missing "Reindex" shows that Pack stops at the failure. The hook's error stays recorded for
// the caller, and the table goes back to shared mode on this path too.
TEST_F(PackHookTest, AFailedMemoPackEndsThePackWithFalse) {
  Build("aBc");
  engine::WorkArea& area = OpenTableWithMemo();
  calls_.memo_error = 101;
  EXPECT_FALSE(engine::Pack());
  ExpectError(101, "memo pack failed");
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"PackMemofile"}));
  EXPECT_FALSE(area.exclusive);
}

TEST_F(PackHookTest, ATableWithoutMemoSkipsTheMemoPack) {
  Build("aBc");
  OpenTable();
  EXPECT_TRUE(engine::Pack());
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"Reindex"}));
}

}  // namespace
