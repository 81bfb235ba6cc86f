// Append, Replace, DeleteRec and RecallRec: the locking discipline, the bytes
// they write and when they call the index engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/hooks.h"
#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/records.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::EnginePath;
using testing_support::ReadAllBytes;
using testing_support::SecondProcess;

// Starts each test with a table of three records of 13 bytes: the flag, NAME in 8 and N in 4.
// Tests fill the field buffer, take or omit a lock, call an update, and then check both the error
// left behind and the bytes in the file.
class UpdatesTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    support::Settings().AnsiTables = true;
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 8).Field("N", 'N', 4);
    builder.Record("Ada        1").Record("Bob        2").Record("Cy         3");
    WriteTable("people.dbf", builder);
  }

  // Changes the buffers of the current work area and leaves the file alone; the update called next
  // does the writing. It clears first, so nothing of the record read before remains, its deleted
  // flag included. Being static, it can also run in a child process that captures nothing but the
  // path.
  static void FillFields(const std::string& name, int32_t n) {
    engine::ClearRecord();
    engine::SetFieldText(1, name);
    engine::SetFieldInteger(2, n);
  }

  std::string Path() const { return path_; }

  // Locks the range from a process of its own, because the tests need a lock that belongs to
  // another program. The path is copied into the lambda so that it does not depend on the fixture.
  // Tests check that SetupResult is 0 before relying on the lock.
  SecondProcess HeldBySecondProgram(uint64_t offset, uint64_t length) const {
    const std::string path = path_;
    return SecondProcess([path, offset, length](platform::File& held) {
      if (held.Open(path, platform::kModeShared) != 0) return 1;
      return held.LockRange(offset, length);
    });
  }
};

TEST_F(UpdatesTest, AppendInASharedTableNeedsTheAppendLock) {
  engine::WorkArea& area = OpenTable();
  FillFields("Dee", 4);
  engine::Append();
  ExpectError(5, "File must be locked to append: " + Path() + " [APPEND]");
  // A refused append must not count the record, or navigation would go past the end of the file.
  EXPECT_EQ(area.record_count, 3);

  ASSERT_TRUE(engine::ALock());
  FillFields("Dee", 4);
  engine::Append();
  ExpectNoError();
  EXPECT_EQ(area.record_count, 4);
  // The appended record becomes the current one, with neither end-of-file nor beginning-of-file
  // set.
  EXPECT_EQ(engine::RecNo(), 4);
  EXPECT_FALSE(engine::dEOF());
  EXPECT_FALSE(engine::dBOF());
  EXPECT_EQ(StoredRecord(4), " Dee        4");
}

// A record lock is a lock too, but not the one that reserves the end of the file, so the kind held
// matters and not merely that one is held.
TEST_F(UpdatesTest, AppendWithRecordLocksIsRefused) {
  OpenTable();
  ASSERT_TRUE(engine::RLock());
  engine::Append();
  ExpectError(5, "File must be locked to append: " + Path() + " [APPEND]");
}

// A program killed after an append leaves a header that counts the record,
// and the end-of-file marker after it; the close writes the same again.
TEST_F(UpdatesTest, TheHeaderCountsEachAppendedRecordAtOnce) {
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    OpenTable({.exclusive = exclusive});
    ASSERT_TRUE(engine::ALock());
    // Read from the table on each pass, since the first pass has already added a record to the
    // same file.
    const int32_t before = engine::RecCount();
    FillFields("Dee", 4);
    engine::Append();
    std::vector<unsigned char> bytes = ReadAllBytes(path_);
    // Byte 4 is the lowest byte of the header's record count, which is enough for a table this
    // small.
    EXPECT_EQ(bytes[4], before + 1);
    // On the first pass this is the header, four records of 13 bytes and one end-of-file marker.
    // The new record takes the place of the old marker and a single marker follows it.
    EXPECT_EQ(bytes.size(), header_length_ + (before + 1) * record_length_ + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    engine::CloseDbf();
    bytes = ReadAllBytes(path_);
    EXPECT_EQ(bytes[4], before + 1);
    EXPECT_EQ(bytes.size(), header_length_ + (before + 1) * record_length_ + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
  }
}

// Writes that fail half-way (the file may not grow by a whole record) leave
// the file as it was, and a table closed afterwards writes nothing.
TEST_F(UpdatesTest, AnAppendWhoseWriteFailsHalfWayLeavesTheFileAsItWas) {
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  for (const char* options : {"", " exclusive"}) {
    SCOPED_TRACE(options);
    engine::WorkArea& area = OpenTable({.exclusive = std::string(options) == " exclusive"});
    ASSERT_TRUE(engine::ALock());
    FillFields("Dee", 4);
    {
      // Leaves room for 6 more bytes, half of a 13-byte record, so the write can begin but not
      // finish. The limit belongs to this block, so it does not affect the close and the reads
      // below.
      testing_support::FileSizeLimit limit(before.size() + record_length_ / 2);
      engine::Append();
    }
    ExpectError(101, "File:  " + path_ + " [Replace/Append/PutDbfRecord]");
    EXPECT_EQ(area.record_count, 3);
    EXPECT_EQ(ReadAllBytes(path_), before);
    // Closing must not bring the failed append back, for instance by writing a header that counts
    // four records. The file is compared again afterwards for that reason.
    engine::CloseDbf();
    ExpectNoError();
    EXPECT_EQ(ReadAllBytes(path_), before);
  }
}

TEST_F(UpdatesTest, ADeletionMarkWhoseWriteFailsLeavesTheFileAsItWas) {
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable();
  engine::GO(3);
  ASSERT_TRUE(engine::RLock());
  {
    // The limit is exactly where record 3 begins, so writing its deletion flag, the first byte of
    // the record, is what fails.
    testing_support::FileSizeLimit limit(header_length_ + 2 * record_length_);
    engine::DeleteRec();
  }
  ExpectError(101, "File:  " + path_ + " [DeleteRec/RecallRec]");
  engine::CloseDbf();
  ExpectNoError();
  EXPECT_EQ(ReadAllBytes(path_), before);
}

TEST_F(UpdatesTest, AppendCarriesTheFieldBuffersDeletedFlag) {
  OpenTable({.exclusive = true});
  FillFields("Dee", 4);
  // Set after FillFields, because the ClearRecord in it resets the flag. Append then writes '*'
  // and the record is stored as already deleted.
  engine::FieldAddress(0)[0] = 1;
  engine::Append();
  EXPECT_EQ(StoredRecord(4), "*Dee        4");
}

TEST_F(UpdatesTest, AppendGoesAfterRecordsAnotherProgramAppended) {
  // Opened before the other process appends, so this area still counts three records when the file
  // has four.
  engine::WorkArea& area = OpenTable();
  const std::string path = path_;
  ASSERT_EQ(testing_support::RunInChild([path] {
              // The child starts with a copy of the parent's work areas. It drops them so that its
              // own Use, lock and append do not go through the table the parent has open.
              engine::ResetWorkAreas();
              engine::Use(path);
              if (!engine::ALock()) return 1;
              FillFields("Eve", 5);
              engine::Append();
              engine::CloseDbf();
              return static_cast<int>(support::ErrorCode());
            }),
            0);
  ASSERT_TRUE(engine::ALock());
  FillFields("Fay", 6);
  // Append has to take the count from the file once it holds the lock. Going by the old count of
  // three, it would write Fay over Eve in record 4.
  engine::Append();
  EXPECT_EQ(area.record_count, 5);
  EXPECT_EQ(StoredRecord(4), " Eve        5");
  EXPECT_EQ(StoredRecord(5), " Fay        6");
}

TEST_F(UpdatesTest, ReplaceNeedsTheRecordsOwnLock) {
  OpenTable();
  // The append lock is held on purpose: it reserves the end of the file and gives no right to
  // change record 1, the current one after opening.
  ASSERT_TRUE(engine::ALock());
  engine::Replace();
  ExpectError(1200, "Record #1 in " + Path() + " [REPLACE]");
  engine::Unlock();
  engine::GO(2);
  ASSERT_TRUE(engine::RLock());
  FillFields("Bea", 22);
  engine::Replace();
  ExpectNoError();
  EXPECT_EQ(StoredRecord(2), " Bea       22");
  // The neighbouring record is checked as well, to show that the write went to record 2's place
  // and no further.
  EXPECT_EQ(StoredRecord(1), " Ada        1");
  EXPECT_EQ(engine::FieldText(1), "Bea     ");
}

// Two ways to have no current record, told apart by the message: a table without records, and a
// position after the last one, reached by skipping once from the bottom.
TEST_F(UpdatesTest, ReplaceWithoutACurrentRecord) {
  testing_support::DbfBuilder empty(0x03);
  empty.Field("NAME", 'C', 8);
  const std::string empty_path = empty.WriteTo(temp_.File("empty.dbf"));
  engine::Use(empty_path + " exclusive");
  engine::Replace();
  ExpectError(212, "Database \"" + empty_path + "\" is empty. [REPLACE]");

  OpenTable({.exclusive = true});
  engine::GoBottom();
  engine::Skip(1);
  engine::Replace();
  ExpectError(212, "Database \"" + Path() + "\" is at EOF. [REPLACE]");
}

TEST_F(UpdatesTest, DeleteAndRecallChangeOnlyTheDeletionFlag) {
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable();
  engine::GO(2);
  ASSERT_TRUE(engine::RLock());
  engine::DeleteRec();
  ExpectNoError();
  std::vector<unsigned char> expected = before;
  // Record 2 starts one record length after the header, and its first byte is the flag. Since the
  // whole file is compared, a write to the header or to the fields would fail the test too.
  expected[header_length_ + record_length_] = '*';
  EXPECT_EQ(ReadAllBytes(path_), expected);
  // The flag in the field buffer follows the file at once, without moving to the record again.
  EXPECT_TRUE(engine::FieldBufferDeleted());

  engine::RecallRec();
  ExpectNoError();
  EXPECT_EQ(ReadAllBytes(path_), before);
  EXPECT_FALSE(engine::FieldBufferDeleted());
}

TEST_F(UpdatesTest, DeleteAndRecallNeedTheRecordsLock) {
  OpenTable();
  engine::DeleteRec();
  ExpectError(1200, Path() + " Record not locked [DeleteRec]");
  engine::RecallRec();
  ExpectError(1200, "Record not locked [RecallRec]");
  ASSERT_TRUE(engine::ALock());  // the append lock does not do
  engine::DeleteRec();
  ExpectError(1200, Path() + " Record not locked [DeleteRec]");
  // After three refusals the stored flag is still a blank: the lock is checked before anything is
  // written.
  EXPECT_EQ(StoredRecord(1)[0], ' ');
}

TEST_F(UpdatesTest, AtTheEndOfFileDeleteDoesNothingAndRecallIsRefused) {
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable({.exclusive = true});
  engine::GoBottom();
  engine::Skip(1);
  ASSERT_TRUE(engine::dEOF());
  // The two calls differ at end of file: DeleteRec returns without an error, RecallRec reports
  // 1103. Neither changes the file, not even at the close.
  engine::DeleteRec();
  ExpectNoError();
  engine::RecallRec();
  ExpectError(1103, Path() + " at EOF [RecallRec]");
  engine::CloseDbf();
  EXPECT_EQ(ReadAllBytes(path_), before);
}

TEST_F(UpdatesTest, AnExclusiveTableNeedsNoLocks) {
  engine::WorkArea& area = OpenTable({.exclusive = true});
  FillFields("Dee", 4);
  engine::Append();
  ExpectNoError();
  engine::GO(1);
  FillFields("Al", 10);
  engine::Replace();
  ExpectNoError();
  engine::DeleteRec();
  ExpectNoError();
  // The updates do not take locks of their own on an exclusive table, so none is left over to
  // release.
  EXPECT_EQ(area.lock_state, engine::kNoLocks);
  EXPECT_EQ(StoredRecord(1), "*Al        10");
  engine::RecallRec();
  ExpectNoError();
  EXPECT_EQ(StoredRecord(1), " Al        10");
  EXPECT_EQ(StoredRecord(4), " Dee        4");
}

TEST_F(UpdatesTest, OemTablesStoreTheirTextInTheOemCodePage) {
  OpenTable({.exclusive = true, .text = engine::TableText::kOem});
  FillFields("M\xFCller", 1);  // u-umlaut: 0xFC in Windows-1252, 0x81 in code page 850
  engine::Append();
  EXPECT_EQ(StoredRecord(4), " M\x81ller     1");
  // Only the file holds the OEM bytes. The field buffer still reads as Windows-1252 after the
  // append, so the conversion must not be left in the buffer the caller sees.
  EXPECT_EQ(engine::FieldText(1), "M\xFCller  ");
}

// Another program's locks.

TEST_F(UpdatesTest, TheAppendLockOfAnotherProgramKeepsAppendOut) {
  engine::WorkArea& area = OpenTable();
  SecondProcess other = HeldBySecondProgram(engine::kAppendLockByte, 1);
  ASSERT_EQ(other.SetupResult(), 0);
  EXPECT_FALSE(engine::ALock());
  FillFields("Dee", 4);
  engine::Append();
  ExpectError(5, "File must be locked to append: " + Path() + " [APPEND]");
  // The same Append succeeds once the other process has let go and ALock is tried again; the
  // earlier refusal leaves nothing behind that blocks it.
  other.Release();
  ASSERT_TRUE(engine::ALock());
  engine::Append();
  ExpectNoError();
  EXPECT_EQ(area.record_count, 4);
}

TEST_F(UpdatesTest, ARecordLockOfAnotherProgramKeepsReplaceOut) {
  engine::WorkArea& area = OpenTable();
  // The range covers all of record 2 and nothing else, which is why record 3 can still be locked
  // at the end.
  SecondProcess other = HeldBySecondProgram(engine::RecordLockOffset(area, 2), area.record_length);
  ASSERT_EQ(other.SetupResult(), 0);
  engine::GO(2);
  EXPECT_FALSE(engine::RLock());
  FillFields("Bea", 22);
  engine::Replace();
  ExpectError(1200, "Record #2 in " + Path() + " [REPLACE]");
  EXPECT_EQ(StoredRecord(2), " Bob        2");
  engine::GO(3);
  EXPECT_TRUE(engine::RLock());
}

// The index engine's slots, recorded by a stub.

struct IndexCalls {
  std::vector<std::string> calls;
  std::string stored_name_at_sync;     // field 1 while SyncAll runs
  std::string buffer_name_at_compare;  // field 1 while CompareKeys runs
};

// The stubs below capture nothing, so they reach the running test's calls_ through this pointer.
// It is set before they are installed.
IndexCalls* recorder = nullptr;

// Puts stubs in the index engine's slots so that a table counts as indexed without an index file.
// Each stub notes its name in order, and two also note what field 1 holds at that moment, which
// shows which record the index engine would see.
class IndexHookTest : public UpdatesTest {
 protected:
  void SetUp() override {
    UpdatesTest::SetUp();
    recorder = &calls_;
    engine::HookTables& hooks = engine::Hooks();
    hooks.IndexLinked = true;
    hooks.index.IndexOpen = [](engine::WorkArea&) { return true; };
    hooks.index.SetLockSemaphoreProc = [](engine::WorkArea&, bool flag) {
      recorder->calls.push_back(flag ? "lock" : "unlock");
      return true;
    };
    hooks.index.AppendNewKey = [](engine::WorkArea&) {
      recorder->calls.push_back("AppendNewKey");
      return true;
    };
    hooks.index.SyncAll = [](engine::WorkArea& area) {
      recorder->calls.push_back("SyncAll");
      recorder->stored_name_at_sync = engine::FieldText(area, 1);
      return true;
    };
    hooks.index.CompareKeys = [](engine::WorkArea& area) {
      recorder->calls.push_back("CompareKeys");
      recorder->buffer_name_at_compare = engine::FieldText(area, 1);
      return true;
    };
  }

  void TearDown() override {
    recorder = nullptr;
    UpdatesTest::TearDown();
  }

  IndexCalls calls_;
};

TEST_F(IndexHookTest, AppendAddsTheNewKeysInsideTheWriteBracket) {
  OpenTable({.exclusive = true});
  // Drops whatever opening the table may have recorded, so that the list holds the calls of the
  // update alone.
  calls_.calls.clear();
  FillFields("Dee", 4);
  engine::Append();
  ExpectNoError();
  // A new record has no old keys to compare with, so neither SyncAll nor CompareKeys is called.
  // The lock must surround the key change and be released after it.
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"lock", "AppendNewKey", "unlock"}));
}

TEST_F(IndexHookTest, ReplaceShowsTheStoredRecordThenTheNewOne) {
  OpenTable({.exclusive = true});
  engine::GO(2);
  calls_.calls.clear();
  FillFields("Bea", 22);
  engine::Replace();
  ExpectNoError();
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"lock", "SyncAll", "CompareKeys", "unlock"}));
  // FillFields had already put "Bea" in the field buffer, yet SyncAll sees "Bob": Replace shows
  // the stored record first, so that the old keys can be found, and brings the new values back
  // before CompareKeys.
  EXPECT_EQ(calls_.stored_name_at_sync, "Bob     ");
  EXPECT_EQ(calls_.buffer_name_at_compare, "Bea     ");
  EXPECT_EQ(StoredRecord(2), " Bea       22");
}

TEST_F(IndexHookTest, ReplaceWithoutASwapBufferIsAnInternalError) {
  engine::WorkArea& area = OpenTable({.exclusive = true});
  // With the swap buffer empty, Replace has to stop before the "lock" call; otherwise the list
  // below would not be empty.
  area.swap_buffer.clear();
  calls_.calls.clear();
  engine::Replace();
  ExpectError(254, Path() + " Swap-buffer NIL. [REPLACE]");
  EXPECT_TRUE(calls_.calls.empty());
}

// The tags see the record before and after its mark changes, since a FOR
// condition may ask DELETED().
TEST_F(IndexHookTest, DeleteAndRecallShowTheStoredRecordBeforeAndAfterTheMark) {
  OpenTable({.exclusive = true});
  engine::GO(2);
  // Deleting and recalling make the same calls in the same order as Replace, although no field
  // changes.
  const std::vector<std::string> mark = {"lock", "SyncAll", "CompareKeys", "unlock"};
  calls_.calls.clear();
  engine::DeleteRec();
  ExpectNoError();
  EXPECT_EQ(calls_.calls, mark);
  EXPECT_EQ(calls_.stored_name_at_sync, "Bob     ");
  EXPECT_EQ(StoredRecord(2).substr(0, 4), "*Bob");
  calls_.calls.clear();
  engine::RecallRec();
  ExpectNoError();
  EXPECT_EQ(calls_.calls, mark);
  EXPECT_EQ(StoredRecord(2).substr(0, 4), " Bob");
}

TEST_F(IndexHookTest, AnUnindexedTableCallsNoSlot) {
  // IndexLinked stays true, so it is the answer for this one table that keeps the slots unused,
  // even the lock and unlock calls. Replace then works on the record just appended, which is the
  // current one.
  engine::Hooks().index.IndexOpen = [](engine::WorkArea&) { return false; };
  OpenTable({.exclusive = true});
  calls_.calls.clear();
  FillFields("Dee", 4);
  engine::Append();
  engine::Replace();
  EXPECT_TRUE(calls_.calls.empty());
}

}  // namespace
