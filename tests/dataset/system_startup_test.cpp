// The one start-up of everything below the program: a later engine start-up
// cannot detach a subsystem, and a memo read without the memo files is a
// failure, never an empty text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/system_startup.h"
#include "engine/internal/hooks.h"
#include "engine/startup.h"
#include "engine/table.h"
#include "memo/memo_startup.h"
#include "support/errors.h"
#include "tests/common/engine_fixture.h"

namespace {

// Both tests start from a system that is fully started, then make one later call that could
// disturb it: a second engine start-up, or the shutdown of the memo files. Each first writes a
// table with one memo through TableWithMemo, then opens it again with a fresh handle, so the memo
// text has to come from the file and not from a buffer. The writing handle is exclusive and local
// to the helper; the path can be opened again only because that handle is gone by then.
class SystemStartupTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dataset::StartUpSystem(dataset::FixedConventions({"en", "US"}, {'.', ',', "M/d/yyyy", '/'}));
  }

  // A table with one memo field whose first record holds `text`.
  std::string TableWithMemo(const std::string& text) {
    const std::string path = temp_.File("notes.dbf");
    std::vector<engine::FieldEntry> fields = {{"TITLE", 'C', 10, 0, 0}, {"NOTES", 'M', 10, 0, 0}};
    EXPECT_TRUE(engine::Table::Create(path, fields)) << engine::Table::TakeErrorMessage();
    engine::Table table;
    engine::TableOptions alone;
    alone.exclusive = true;
    EXPECT_TRUE(table.Open(path, alone)) << engine::Table::TakeErrorMessage();
    // Fields are numbered from 1, so 2 is NOTES. The chain stops at the first step that fails, and
    // the message then belongs to that step.
    EXPECT_TRUE(table.ClearRecord() && table.SetText(1, "Dune") && table.SetMemo(2, text) && table.Append())
        << engine::Table::TakeErrorMessage();
    return path;
  }
};

TEST_F(SystemStartupTest, EngineStartUpAfterTheOthersKeepsEverySubsystemAttached) {
  const std::string path = TableWithMemo("spice");
  engine::EngineStartup();
  const engine::HookTables& hooks = engine::Hooks();
  EXPECT_TRUE(hooks.IndexLinked);
  EXPECT_TRUE(hooks.ParserPresent);
  EXPECT_NE(hooks.memo.ReadMemoText, nullptr);
  engine::Table table;
  ASSERT_TRUE(table.Open(path)) << engine::Table::TakeErrorMessage();
  std::string text;
  EXPECT_TRUE(table.MemoText(2, text)) << engine::Table::TakeErrorMessage();
  EXPECT_EQ(text, "spice");
}

TEST_F(SystemStartupTest, MemoReadAndWriteWithoutTheMemoFilesFail) {
  const std::string path = TableWithMemo("spice");
  // The shutdown comes after the memo is written. Opening a table with a memo field still succeeds
  // without the memo files; only reading or writing the memo fails.
  memo::MemoShutdown();
  engine::Table table;
  ASSERT_TRUE(table.Open(path)) << engine::Table::TakeErrorMessage();
  // Filled beforehand, so the empty text below proves that the failing read clears its output.
  std::string text = "left over";
  EXPECT_FALSE(table.MemoText(2, text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(engine::Table::ErrorCode(), 254);
  EXPECT_EQ(engine::Table::TakeErrorMessage(),
            "Error # 254 (Vexal internal error)\r\nThe memo files are not attached [Table]");
  EXPECT_FALSE(table.SetMemo(2, "more"));
  EXPECT_EQ(engine::Table::ErrorCode(), 254);
}

}  // namespace
