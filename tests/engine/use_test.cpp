// Use: the command text, options, field buffers, positioning, the settings
// that govern opening, and the failures that leave the work area empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/internal/hooks.h"
#include "engine/internal/records.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::DbfBuilder;
using testing_support::EnginePath;

class UseTest : public testing_support::TableTest {
 protected:
  // Error texts are compared with this path as typed, while the path stored in the work area is
  // compared after EnginePath.
  std::string Books() const { return temp_.File("books.dbf"); }

  std::string WriteBooks(const DbfBuilder& builder) { return WriteTable("books.dbf", builder); }

  // Both records are 14 characters, 10 for TITLE and 4 for YEAR. With the deletion mark in front a
  // record is 15 bytes, and its field buffer takes 1 + 11 + 4 = 16. Several tests below rely on
  // these two sizes.
  static DbfBuilder TwoBooks() {
    DbfBuilder builder(0x03);
    builder.Field("TITLE", 'C', 10).Field("YEAR", 'N', 4);
    builder.Record("dune      1965").Record("emma      1815");
    return builder;
  }
};

// Runs the test body in another current directory and returns to the old one.
class CurrentDirectory {
 public:
  // Falls back to "/" when the current folder cannot be read, so the destructor still has
  // somewhere to go. ADD_FAILURE is used because the ASSERT macros return from the function, which
  // a constructor or destructor does not allow.
  explicit CurrentDirectory(const std::string& folder) {
    char buffer[4096];
    saved_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
    if (chdir(folder.c_str()) != 0) ADD_FAILURE() << "chdir " << folder;
  }
  // The current directory belongs to the whole process, so it must be put back before other tests
  // use relative paths.
  ~CurrentDirectory() {
    if (chdir(saved_.c_str()) != 0) ADD_FAILURE() << "chdir back";
  }

 private:
  std::string saved_;
};

TEST_F(UseTest, RelativeCommandOpensTheFileOfTheCurrentDirectoryUnderItsUppercasePath) {
  WriteTable("customers.dbf", TwoBooks());
  CurrentDirectory inside(temp_.Path());
  char cwd[4096];
  // The expected path is built from what the system reports, not from temp_.Path(), so a temporary
  // folder reached through a symbolic link still compares equal.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

  // The file on disk is customers.dbf in lower case, yet the stored path is in upper case. The
  // open therefore has to succeed with the name as typed.
  engine::Use("customers");
  ExpectNoError();
  EXPECT_EQ(Area().path, std::string(cwd) + "/CUSTOMERS.DBF");
  EXPECT_EQ(Area().alias, "CUSTOMERS");
  EXPECT_FALSE(Area().exclusive);

  // This reuses the same work area, so the shared table opened above is replaced by the exclusive
  // one.
  engine::Use("customers exclusive alias cust");
  ExpectNoError();
  EXPECT_EQ(Area().path, std::string(cwd) + "/CUSTOMERS.DBF");
  EXPECT_EQ(Area().alias, "CUST");
  EXPECT_TRUE(Area().exclusive);
  EXPECT_EQ(Area().file.Mode(), platform::kModeExclusive);
}

TEST_F(UseTest, OptionWordsInAnyOrderAndCase) {
  WriteBooks(TwoBooks());
  // An empty alias marks a row whose open must fail with error 2; the other rows must open.
  struct Case {
    std::string options;
    bool exclusive;
    std::string alias;
  };
  // The row with 70 letters shows the alias cut to 64 and put in upper case, while the option word
  // after it is still recognised.
  const Case cases[] = {
      {"", false, "BOOKS"},
      {" EXCLUSIVE", true, "BOOKS"},
      {" Alias b1 Exclusive", true, "B1"},
      {"   alias   x  ", false, "BOOKS"},  // an empty alias falls back to the file name
      {" ALIAS " + std::string(70, 'a') + " exclusive", true, std::string(64, 'A')},
      {" exclusively", false, ""},  // not the option word: part of the path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("options '" + c.options + "'");
    engine::Use(Books() + c.options);
    if (c.alias.empty()) {
      // The detail is taken as well, so that nothing of this expected failure stays behind for a
      // later check.
      EXPECT_EQ(support::ErrorCode(), 2);
      support::TakeErrorDetail();
      continue;
    }
    ExpectNoError();
    EXPECT_EQ(Area().exclusive, c.exclusive);
    EXPECT_EQ(Area().alias, c.alias);
    EXPECT_EQ(Area().path, EnginePath(Books()));
  }
}

TEST_F(UseTest, ExtensionDbfIsAddedOnlyWhenTheNameHasNone) {
  WriteTable("books.tab", TwoBooks());
  engine::Use(temp_.File("books.tab"));
  ExpectNoError();
  EXPECT_EQ(Area().path, EnginePath(temp_.File("books.tab")));
  EXPECT_EQ(Area().alias, "BOOKS");

  // books.dbf does not exist until here, so the first open could not have picked it by mistake,
  // and the second succeeds only if .dbf is added to the bare name.
  WriteBooks(TwoBooks());
  engine::Use(temp_.File("books"));
  ExpectNoError();
  EXPECT_EQ(Area().path, EnginePath(Books()));
}

TEST_F(UseTest, MissingFileRecordsTheOpenResult) {
  engine::Use(temp_.File("nothing"));
  // The message names the path after the extension was added, not the command as typed.
  ExpectError(2, "Failure to open " + temp_.File("nothing.dbf") + " [USE/OpenDbf]");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
}

TEST_F(UseTest, EmptyCommandOnlyClosesTheWorkArea) {
  WriteBooks(TwoBooks());
  engine::Use(Books());
  ASSERT_NE(engine::CurrentWorkArea(), nullptr);
  // Blanks alone count as an empty command: the open table is closed and no error is recorded.
  engine::Use("   ");
  ExpectNoError();
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
}

TEST_F(UseTest, InMemoryTablesAreNotSupported) {
  WriteBooks(TwoBooks());
  engine::Use(Books());
  // The refusal comes after the close, so the books table is gone although nothing replaced it.
  // The message shows the command in upper case with one closing blank.
  engine::Use("people virtual file");
  ExpectError(1101, "[USE(PEOPLE VIRTUAL FILE ,<@Buffer>,<size>)]");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);  // the table before was closed
  // Leading blanks are dropped from the text in the message, and the words are recognised in mixed
  // case.
  engine::Use("  people Linked List");
  ExpectError(1101, "[USE(PEOPLE LINKED LIST ,<@Buffer>,<size>)]");
}

TEST_F(UseTest, BufferWithoutSizeOrSizeWithoutBufferIsRefused) {
  WriteBooks(TwoBooks());
  uint8_t buffer[32];
  // The message quotes the command with the blank that stays at its end when no ALIAS is given.
  const std::string command = Books() + " ";
  engine::Use(Books(), buffer, 0);
  ExpectError(220, "Buffer is NIL or size is zero, attempting to open " + command + " [USE]");
  // 16 is the right size for this table, so it is the missing pointer alone that is refused.
  engine::Use(Books(), nullptr, 16);
  ExpectError(220, "Buffer is NIL or size is zero, attempting to open " + command + " [USE]");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
}

// The numbers beside the fields are their bytes in the buffer, which can differ from the width in
// the file. A numeric field without decimals takes 4 bytes and one with decimals 8. With one
// leading byte for the deletion mark the sum is 1 + 11 + 11 + 4 + 8 + 8 + 1 + 4 + 4 = 52.
TEST_F(UseTest, FieldBufferSizeFollowsTheMachineFormOfEachType) {
  DbfBuilder builder(0x8B);
  builder.Field("NAME", 'C', 10)       // 11
      .Field("BORN", 'D', 8)           // 11
      .Field("COUNT", 'N', 5)          // 4
      .Field("PRICE", 'N', 8, 2)       // 8
      .Field("RATE", 'F', 10, 3)       // 8
      .Field("OK", 'L', 1)             // 1
      .Field("NOTES", 'M', 10)         // 4
      .Field("PHOTO", 'G', 10);        // 4
  WriteBooks(builder);
  engine::Use(Books());
  ExpectNoError();
  EXPECT_EQ(engine::FieldBufferSize(Area().fields), 1 + 11 + 11 + 4 + 8 + 8 + 1 + 4 + 4);
  EXPECT_EQ(Area().field_buffer_size, 52);
  EXPECT_TRUE(Area().field_buffer_owned);
  EXPECT_EQ(Area().swap_buffer.size(), 52u);
}

TEST_F(UseTest, CallersFieldBufferOfTheRightSizeIsUsed) {
  WriteBooks(TwoBooks());
  // The 0xEE filling makes bytes that were never written stand out. In the expected text below,
  // the literal is split after \x0A because the d of dune is a hex digit and would join the
  // escape, and the length 12 is given because the text starts with a zero byte.
  std::vector<uint8_t> buffer(1 + 11 + 4, 0xEE);
  engine::Use(Books(), buffer.data(), static_cast<uint16_t>(buffer.size()));
  ExpectNoError();
  EXPECT_EQ(Area().field_buffer, buffer.data());
  EXPECT_FALSE(Area().field_buffer_owned);
  // Record 1 was unpacked into it: live, "dune" at the full field length.
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 12), std::string("\0\x0A" "dune      ", 12));
  engine::CloseDbf();
  EXPECT_EQ(buffer[1], 10);  // the caller keeps its buffer and what it holds
}

TEST_F(UseTest, FieldBufferOfAnotherSizeGivesError266WithBothSizes) {
  WriteBooks(TwoBooks());
  // One byte less than the 16 this table needs, so the size check is tested right at its edge.
  std::vector<uint8_t> buffer(15);
  // With an alias the message has one blank before [USE()]; the second open, without one, gets
  // two. Both spellings of the line break are the same bytes, line feed before carriage return.
  engine::Use(Books() + " alias b", buffer.data(), 15);
  ExpectError(266, "Database record/buffer size mismatch: " + Books() +
                       " [USE()]\x0A\x0DRecord Size=16, Buffer Size=15");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
  // Without ALIAS the command keeps its closing blank.
  engine::Use(Books(), buffer.data(), 15);
  ExpectError(266, "Database record/buffer size mismatch: " + Books() +
                       "  [USE()]\n\rRecord Size=16, Buffer Size=15");
}

TEST_F(UseTest, TableWithRecordsStandsOnRecordOne) {
  WriteBooks(TwoBooks());
  engine::Use(Books());
  ExpectNoError();
  EXPECT_EQ(Area().record_count, 2);
  EXPECT_EQ(Area().current_record, 1);
  EXPECT_FALSE(Area().bof);
  EXPECT_FALSE(Area().eof);
  // The record text keeps the deletion mark as its first character, here a blank for a live
  // record, so it is 15 characters long.
  EXPECT_EQ(Area().record, " dune      1965");
  EXPECT_EQ(Area().header_state, engine::kHeaderClean);
  EXPECT_FALSE(Area().hide_deleted);
  EXPECT_EQ(Area().lock_state, engine::kNoLocks);
}

// The blank record is 1 + 3 + 4 = 8 characters. Unpacked it becomes 9 bytes: a zero mark, the
// length 3, three blanks and a four-byte zero. The text length is the full field width even when
// there is nothing in the field.
TEST_F(UseTest, EmptyTableHasRecordZeroBofEofAndABlankRecord) {
  DbfBuilder builder(0x03);
  builder.Field("TITLE", 'C', 3).Field("YEAR", 'N', 4);
  WriteBooks(builder);
  engine::Use(Books());
  ExpectNoError();
  EXPECT_EQ(Area().record_count, 0);
  EXPECT_EQ(Area().current_record, 0);
  EXPECT_TRUE(Area().bof);
  EXPECT_TRUE(Area().eof);
  EXPECT_EQ(Area().record, "        ");
  const uint8_t expected[] = {0, 3, ' ', ' ', ' ', 0, 0, 0, 0};
  ASSERT_EQ(Area().field_buffer_size, sizeof expected);
  EXPECT_EQ(std::memcmp(Area().field_buffer, expected, sizeof expected), 0);
}

TEST_F(UseTest, RecountOnOpenTakesTheCountFromTheFileSize) {
  // RecordCount changes only the number in the header; the file still holds two records.
  WriteBooks(TwoBooks().RecordCount(9));
  engine::OpeningSettings().RecountOnOpen = true;
  engine::Use(Books());
  ExpectNoError();
  EXPECT_EQ(Area().record_count, 2);  // the end-of-file marker is no record

  // The opposite error: a header count of 0 would make the table look empty and leave it on record
  // 0.
  WriteBooks(TwoBooks().RecordCount(0));
  engine::Use(Books());
  EXPECT_EQ(Area().record_count, 2);
  EXPECT_EQ(Area().current_record, 1);
}

// The header promises three records but none follow. Use trusts that count, tries to read record 1
// and fails with 213, which must also close the table. With the recount the number becomes 0, so
// the same file opens as an empty table.
TEST_F(UseTest, HeaderCountAboveWhatTheFileHoldsFailsWhenRecordOneIsMissing) {
  DbfBuilder builder(0x03);
  builder.Field("TITLE", 'C', 10).RecordCount(3);
  WriteBooks(builder);
  engine::Use(Books());
  ExpectError(213, "File:  " + Books() + "  [GetDbfRecord]");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);

  engine::OpeningSettings().RecountOnOpen = true;
  engine::Use(Books());
  ExpectNoError();
  EXPECT_EQ(Area().record_count, 0);
}

TEST_F(UseTest, OemFlagIsTheNegationOfAnsiTables) {
  WriteBooks(TwoBooks());
  engine::Use(Books());
  EXPECT_TRUE(Area().oem);
  // The setting is read when a table is opened, so it takes effect with the next Use.
  support::Settings().AnsiTables = true;
  engine::Use(Books());
  EXPECT_FALSE(Area().oem);
}

TEST_F(UseTest, OpenModeOverrideReplacesTheFileModeButNotTheExclusiveDecision) {
  WriteBooks(TwoBooks());
  engine::OpeningSettings().OpenModeOverride = platform::kModeReadOnlyShared;
  engine::Use(Books() + " exclusive");
  ExpectNoError();
  EXPECT_TRUE(Area().exclusive);
  EXPECT_EQ(Area().file.Mode(), platform::kModeReadOnlyShared);
  // Opened deny-none, so a second shared open of the same file works.
  engine::Select(2);
  engine::Use(Books() + " alias second");
  ExpectNoError();
}

TEST_F(UseTest, ShareModeEqualToTheExclusiveModeMakesEveryOpenExclusive) {
  WriteBooks(TwoBooks());
  // No option word is given here; the equal modes alone decide that the table counts as exclusive.
  engine::OpeningSettings().ShareMode = engine::OpeningSettings().ExclusiveMode;
  engine::Use(Books());
  EXPECT_TRUE(Area().exclusive);
  EXPECT_EQ(Area().file.Mode(), platform::kModeExclusive);
}

// Read translation that uppercases the record text, so the test sees that it ran.
void UppercaseText(char* text, size_t length) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may have.
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(toupper(static_cast<unsigned char>(text[i])));
}
// Does nothing on purpose: the test only compares its address.
void WriteTranslation(char*, size_t) {}

TEST_F(UseTest, UseTranslatedInstallsBothRoutinesAndReadsRecordOneThroughThem) {
  WriteBooks(TwoBooks());
  // The upper-case record text proves that the routines are in place before record 1 is read.
  // Installing them after the open would leave the first record untranslated.
  engine::UseTranslated(Books(), nullptr, 0, &UppercaseText, &WriteTranslation);
  ExpectNoError();
  EXPECT_EQ(Area().read_translation, &UppercaseText);
  EXPECT_EQ(Area().write_translation, &WriteTranslation);
  EXPECT_EQ(Area().record, " DUNE      1965");

  // A plain Use does not inherit the routines of the table it replaces.
  engine::Use(Books());
  EXPECT_EQ(Area().read_translation, nullptr);
  EXPECT_EQ(Area().record, " dune      1965");
}

TEST_F(UseTest, UseClosesTheTableOpenBeforeInTheSameWorkArea) {
  WriteBooks(TwoBooks());
  TwoBooks().WriteTo(temp_.File("films.dbf"));
  engine::Use(Books() + " exclusive");
  engine::Use(temp_.File("films"));
  ExpectNoError();
  EXPECT_EQ(Area().alias, "FILMS");
  // An exclusive open by an independent file object returns 0 only if the earlier exclusive handle
  // on books.dbf was released.
  platform::File file;
  EXPECT_EQ(file.Open(Books(), platform::kModeExclusive), 0);
}

// Memo hooks that note how they were called.
std::vector<std::string> memo_calls;
// 0 lets the memo open succeed; another value is the error code that OpenMemo records before it
// returns false. The hooks are free functions, so what they share with the tests lives at
// namespace level.
uint16_t memo_open_result = 0;

// The text recorded here differs from the one Use reports, which lets the tests see that Use
// replaces the detail and keeps the code.
bool OpenMemo(engine::WorkArea&, const std::string& path) {
  memo_calls.push_back("open " + path);
  if (memo_open_result != 0) support::SetError(memo_open_result, "Memo file not found: X.DBT [USE]");
  return memo_open_result == 0;
}
bool CloseMemo(engine::WorkArea&) {
  memo_calls.push_back("close");
  return true;
}

class UseMemoTest : public UseTest {
 protected:
  // The base fixture is set up first. The call list and result outlive a single test, so both are
  // reset here.
  void SetUp() override {
    UseTest::SetUp();
    memo_calls.clear();
    memo_open_result = 0;
    engine::Hooks().memo.OpenMemofile = &OpenMemo;
    engine::Hooks().memo.CloseMemofile = &CloseMemo;
  }
  // The record is 20 characters: the title filled to 10 and the memo field with 1 at its right
  // end. The field buffer is 1 + 11 + 4 = 16 bytes, the size quoted in the messages below.
  static DbfBuilder WithMemo() {
    DbfBuilder builder(0x8B);
    builder.Field("TITLE", 'C', 10).Field("NOTES", 'M', 10).Record("dune               1");
    return builder;
  }
};

TEST_F(UseMemoTest, MemoFileOpensWithTheTablePathWithoutExtensionAndClosesWithIt) {
  WriteBooks(WithMemo());
  engine::Use(Books());
  ExpectNoError();
  engine::CloseDbf();
  // Comparing the whole list also proves that each hook ran exactly once and in this order.
  EXPECT_EQ(memo_calls, (std::vector<std::string>{"open " + EnginePath(temp_.File("books")), "close"}));
}

TEST_F(UseMemoTest, TableWithoutMemoFlagDoesNotTouchTheMemoHooks) {
  WriteBooks(TwoBooks());
  engine::Use(Books());
  engine::CloseDbf();
  EXPECT_TRUE(memo_calls.empty());
}

TEST_F(UseMemoTest, MemoOpenFailureClosesTheTableAndKeepsTheMemoCode) {
  WriteBooks(WithMemo());
  memo_open_result = 2;
  engine::Use(Books() + " alias b");
  ExpectError(2, "Problem opening memo file [USE(" + Books() + ",<@Buffer>,16)]");
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
}

TEST_F(UseMemoTest, MemoOpenFailureIsReportedOnceWithTheUseText) {
  WriteBooks(WithMemo());
  memo_open_result = 2;
  support::SetAutoReport(true);
  // With raising on, the error recorded inside the hook could already leave as an exception. The
  // caught text must be that of Use, so the inner error has to be held back until Use reports its
  // own.
  support::SetRaiseOnError(true);
  try {
    engine::Use(Books());
    FAIL() << "Use returned";
  } catch (const support::EVexalError& error) {
    EXPECT_EQ(std::string(error.what()), "Error # 2 (File not found)\r\nProblem opening memo file [USE(" +
                                             Books() + " ,<@Buffer>,16)]");
  }
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
}

TEST_F(UseTest, RaisedFailureAfterTheOpenLeavesTheSlotEmpty) {
  WriteBooks(TwoBooks());
  support::SetAutoReport(true);
  support::SetRaiseOnError(true);
  std::vector<uint8_t> buffer(3);
  // 3 bytes instead of 16 makes the size check fail once the file is open. The exception must not
  // leave a half-opened table in the slot, and the error code stays readable after the throw.
  EXPECT_THROW(engine::Use(Books(), buffer.data(), 3), support::EVexalError);
  EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
  EXPECT_EQ(support::ErrorCode(), 266);
}

}  // namespace
