// Navigation in an index order: a stub index engine fills the index hook
// slots, walks a fixed key order and notes every call, so the tests see which
// slots each move calls and in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/internal/hooks.h"
#include "engine/internal/navigation.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// The index: record numbers in key order and a position in it.
struct StubIndex {
  // Holds record numbers, not key values, and may list hidden records or leave some of the table's
  // records out. Tests assign to it after InstallStub, which works because GoTop and GoBottom
  // reset the position through First or Last.
  std::vector<int32_t> order;
  // Meaningful only while `order` has entries: Next and Prior index with it and do not check for
  // an empty list.
  size_t position = 0;
  // Set by Next at the last key, by SetEof and by a SyncIndex that finds nothing. Successful moves
  // with Next or Prior leave both flags as they are; First and Last clear them.
  bool eof = false;
  bool bof = false;
  bool in_control = true;
  Calls calls;
};

// Shared state at namespace scope, because the hook lambdas capture nothing and must all reach the
// same index.
StubIndex stub;

// One past the last record, so 6 for the five-record table. First and Last return it when there
// are no keys.
int32_t EndNumber() { return engine::CurrentWorkArea()->record_count + 1; }

int32_t First() {
  stub.calls.push_back("first");
  if (stub.order.empty()) return EndNumber();
  stub.position = 0;
  stub.eof = stub.bof = false;
  return stub.order.front();
}

int32_t Last() {
  stub.calls.push_back("last");
  if (stub.order.empty()) return EndNumber();
  stub.position = stub.order.size() - 1;
  stub.eof = stub.bof = false;
  return stub.order.back();
}

// At the last key the position stays and the same number is returned again. The engine can
// therefore notice the end from an unchanged record number, or ask EofFlag.
int32_t Next() {
  stub.calls.push_back("next");
  if (stub.position + 1 < stub.order.size()) return stub.order[++stub.position];
  stub.eof = true;
  return stub.order[stub.position];
}

int32_t Prior() {
  stub.calls.push_back("prior");
  if (stub.position > 0) return stub.order[--stub.position];
  stub.bof = true;
  return stub.order[stub.position];
}

// Replaces the whole stub first, so position, flags and calls left by an earlier test cannot leak
// into this one.
void InstallStub(std::vector<int32_t> order) {
  stub = StubIndex{};
  stub.order = std::move(order);
  engine::HookTables& hooks = engine::Hooks();
  hooks.IndexLinked = true;
  engine::IndexHooks& index = hooks.index;
  // Not noted in `calls`, so the expected lists say nothing about how often the engine asks
  // whether an index is in control.
  index.IndexOpen = [](engine::WorkArea&) { return stub.in_control; };
  index.FirstRecord = [](engine::WorkArea&) { return First(); };
  index.LastRecord = [](engine::WorkArea&) { return Last(); };
  index.NextRecord = [](engine::WorkArea&) { return Next(); };
  index.PriorRecord = [](engine::WorkArea&) { return Prior(); };
  index.EofFlag = [](engine::WorkArea&) {
    stub.calls.push_back("eof?");
    return stub.eof;
  };
  index.BofFlag = [](engine::WorkArea&) {
    stub.calls.push_back("bof?");
    return stub.bof;
  };
  index.SetEof = [](engine::WorkArea&) {
    stub.calls.push_back("set eof");
    stub.eof = true;
  };
  index.SetBof = [](engine::WorkArea&) {
    stub.calls.push_back("set bof");
    stub.bof = true;
  };
  // Looks the area's current record up by number. When it is missing, as 6 is after a skip past
  // the end, only `eof` is set: the position stays where it was and the result is still true.
  index.SyncIndex = [](engine::WorkArea& area) {
    stub.calls.push_back("sync");
    const int32_t r = area.current_record;
    auto at = std::find(stub.order.begin(), stub.order.end(), r);
    stub.eof = at == stub.order.end();
    if (!stub.eof) stub.position = static_cast<size_t>(at - stub.order.begin());
    return true;
  };
  index.RefreshCurrentKey = [](engine::WorkArea&) {
    stub.calls.push_back("key");
    return true;
  };
  // Writes the flag as an opening or closing bracket, which makes nesting and the calls inside it
  // visible in the lists.
  index.SetReadSemaphoreProc = [](engine::WorkArea&, bool flag) {
    stub.calls.push_back(flag ? "read(" : "read)");
    return true;
  };
  // Slots navigation must leave alone.
  index.AppendNewKey = [](engine::WorkArea&) {
    stub.calls.push_back("UNEXPECTED append");
    return true;
  };
  index.SyncAll = [](engine::WorkArea&) {
    stub.calls.push_back("UNEXPECTED sync all");
    return true;
  };
  index.CompareKeys = [](engine::WorkArea&) {
    stub.calls.push_back("UNEXPECTED compare");
    return true;
  };
  index.SetLockSemaphoreProc = [](engine::WorkArea&, bool) {
    stub.calls.push_back("UNEXPECTED lock semaphore");
    return true;
  };
}

class NavigationIndexTest : public testing_support::TableTest {
 protected:
  // Records r1..r5, record 2 deleted and hidden; the index orders them 3, 2, 5, 1, 4.
  void SetUp() override {
    TableTest::SetUp();
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 4);
    for (int r = 1; r <= 5; ++r) builder.Record("r" + std::to_string(r), r == 2);
    OpenTable("keys.dbf", builder);
    engine::SetIgnoreDel(true);
    ExpectNoError();
    // Installed last, so opening the table and hiding deleted records leave no calls in the log.
    InstallStub({3, 2, 5, 1, 4});
  }

  // The calls made since the last look, and the record then current.
  static Calls TakeCalls() { return std::exchange(stub.calls, {}); }
  static int32_t Current() { return engine::CurrentWorkArea()->current_record; }
  static bool Eof() { return engine::CurrentWorkArea()->eof; }
  static bool Bof() { return engine::CurrentWorkArea()->bof; }
};

TEST_F(NavigationIndexTest, GoTopTakesTheFirstKeyInsideTheReadBracket) {
  engine::GoTop();
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "first", "key", "read)"}));
  EXPECT_EQ(Current(), 3);
  ExpectNoError();
}

TEST_F(NavigationIndexTest, SkipFollowsTheKeysAndPassesHiddenRecords) {
  engine::GoTop();
  TakeCalls();
  engine::Skip(1);  // 3 -> (2 hidden) -> 5
  // One counted step needs two `next` calls because record 2 is hidden. Here the key is refreshed
  // after the bracket closes, whereas GoTop does it inside.
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "next", "next", "read)", "key"}));
  EXPECT_EQ(Current(), 5);
  engine::Skip(-1);  // 5 -> (2 hidden) -> 3
  EXPECT_EQ(TakeCalls(), (Calls{"bof?", "read(", "prior", "prior", "read)", "key"}));
  EXPECT_EQ(Current(), 3);
}

TEST_F(NavigationIndexTest, SkipPastTheLastKeyEndsAtEofAndSynchronises) {
  engine::GoBottom();
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "last", "key", "read)"}));
  EXPECT_EQ(Current(), 4);
  engine::Skip(1);
  // At position 4 `next` repeats record 4. The engine moves to 6 and synchronises, and since 6 is
  // not in the order the stub's own `eof` is set as well.
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "next", "sync", "read)", "key"}));
  EXPECT_EQ(Current(), 6);
  EXPECT_TRUE(Eof());
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(TakeCalls(), (Calls{"eof?"}));
}

TEST_F(NavigationIndexTest, SkipBeforeTheFirstKeyGoesToTheTopAndSetsBof) {
  engine::GoTop();
  TakeCalls();
  engine::Skip(-1);
  // `prior` repeats record 3, so the skip runs a complete go-top, with its own bracket, inside its
  // own. First clears the stub's `bof`, which is why `set bof` has to follow it.
  EXPECT_EQ(TakeCalls(), (Calls{"bof?", "read(", "prior", "read(", "first", "key", "read)", "set bof", "read)", "key"}));
  EXPECT_EQ(Current(), 3);
  EXPECT_TRUE(Bof());
  EXPECT_TRUE(engine::dBOF());
  EXPECT_EQ(TakeCalls(), (Calls{"bof?"}));
  engine::Skip(-1);  // the index says BOF: nothing happens
  EXPECT_EQ(TakeCalls(), (Calls{"bof?"}));
}

TEST_F(NavigationIndexTest, GoTopPassesHiddenKeysAskingTheIndexForItsEnd) {
  stub.order = {2, 1};
  engine::GoTop();
  // Record 2 is hidden, so `next` gives 1. The flag is then asked, because a number from `next`
  // may also be the last key repeated.
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "first", "next", "eof?", "key", "read)"}));
  EXPECT_EQ(Current(), 1);
}

TEST_F(NavigationIndexTest, GoBottomPassesHiddenKeysAskingTheIndexForItsBeginning) {
  stub.order = {4, 2};
  engine::GoBottom();
  // `last` gives hidden 2 and `prior` gives 4. The flag is asked twice when the first answer is
  // false; with the single key of the next test the first answer is true and ends the walk.
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "last", "prior", "bof?", "bof?", "key", "read)"}));
  EXPECT_EQ(Current(), 4);
}

TEST_F(NavigationIndexTest, OnlyHiddenKeysEndAtEofWithTheIndexToldSo) {
  stub.order = {2};
  engine::GoBottom();
  EXPECT_EQ(TakeCalls(),
            (Calls{"read(", "last", "prior", "bof?", "sync", "set bof", "set eof", "key", "read)"}));
  EXPECT_EQ(Current(), 6);
  EXPECT_TRUE(Eof() && Bof());
  engine::GoTop();
  // First has cleared the stub's flags and no `set bof` follows, yet the work area still reports
  // both BOF and EOF.
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "first", "next", "eof?", "sync", "key", "read)"}));
  EXPECT_EQ(Current(), 6);
  EXPECT_TRUE(Eof() && Bof());
}

TEST_F(NavigationIndexTest, AnIndexWithoutKeysGivesTheEndState) {
  stub.order = {};
  engine::GoTop();
  // The end number from First stops the move at once: no `next`, which would index an empty list,
  // and no key refresh.
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "first", "read)"}));
  EXPECT_EQ(Current(), 6);
  EXPECT_TRUE(Eof() && Bof());
  engine::GoBottom();
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "last", "read)"}));
}

TEST_F(NavigationIndexTest, GoSynchronisesTheIndexWithTheRecord) {
  engine::GO(5);
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "sync", "key", "read)"}));
  EXPECT_EQ(Current(), 5);
  // GO put the index at position 2, where 5 stands, so the next key is record 1.
  engine::Skip(1);
  EXPECT_EQ(Current(), 1);
  engine::GO(9);  // outside the table: no read, no hook
  EXPECT_EQ(TakeCalls(), (Calls{"read(", "next", "read)", "key"}));
}

TEST_F(NavigationIndexTest, RawGoAndSkipZeroCallNoSlot) {
  engine::Dbf4RawGo(2);
  engine::Skip(0);
  engine::SetIgnoreDel(false);
  EXPECT_EQ(TakeCalls(), Calls{});
  EXPECT_EQ(Current(), 2);
}

TEST_F(NavigationIndexTest, WithoutAnIndexInControlTheOrderIsTheRecordNumbers) {
  stub.in_control = false;
  engine::GoTop();
  engine::Skip(1);
  engine::GoBottom();
  engine::GO(2);
  EXPECT_FALSE(engine::dEOF());
  EXPECT_FALSE(engine::dBOF());
  EXPECT_EQ(TakeCalls(), Calls{});
  engine::Hooks().IndexLinked = false;
  stub.in_control = true;
  engine::GoTop();
  engine::Skip(1);
  EXPECT_EQ(TakeCalls(), Calls{});
  // Record 1, then past hidden 2 to 3. In key order the same moves would end on 5.
  EXPECT_EQ(Current(), 3);
}

}  // namespace
