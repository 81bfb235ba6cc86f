// The command interface on real catalog tables: the catalog program's add,
// update and delete sequences end to end, record counts around the commands,
// and commands that the engine refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/navigation.h"
#include "support/errors.h"
#include "support/text.h"
#include "tests/common/run_program.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

// Values for one catalog record. The tests fill it by position, so reordering the members would
// silently move texts into other fields.
struct Entry {
  std::string title, author, publisher;
  int32_t year;
  std::string genre, tags, file;
};

// What another dBASE reader finds in the file: one line per record,
// fields joined by '|', deleted records left out.
std::string ReadWithDbfread(const std::string& path) {
  // The script decodes the stored text as code page 850, while RunPython makes its output UTF-8.
  const testing_support::ProgramResult result = testing_support::RunPython(
      "import dbfread,sys\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
      "  print('|'.join(str(v) for v in r.values()))",
      {path});
  // Error output is appended so that a failed Python run shows its message in the comparison
  // instead of looking like an empty table.
  return result.out + result.err;
}

// Wraps the lock, write and unlock sequences so that tests can state just the values. The ASSERT
// macros inside the helpers leave only the helper; the calling test carries on after such a
// failure.
class CommandsTest : public testing_dataset::DatasetTest {
 protected:
  static void FillEntry(dataset::TVxDbf& dbf, const Entry& e) {
    dbf.SetFieldStr("title", e.title);
    dbf.SetFieldStr("author", e.author);
    dbf.SetFieldStr("publisher", e.publisher);
    dbf.SetFieldInt("year", e.year);
    dbf.SetFieldStr("genre", e.genre);
    dbf.SetFieldStr("tags", e.tags);
    dbf.SetFieldStr("file", e.file);
  }
  // The catalog program's "add an entry".
  static void AddEntry(dataset::TVxDbf& dbf, const Entry& e) {
    // Starts from a blank record, so nothing of the current one is carried into the new one.
    dbf.ClearRecord();
    FillEntry(dbf, e);
    // The append lock has to be held before AppendRec; without it the engine records an error and
    // adds nothing.
    ASSERT_TRUE(dbf.ALock());
    dbf.AppendRec();
    dbf.UnLock();
  }
  // "update an entry".
  static void UpdateEntry(dataset::TVxDbf& dbf, int32_t recNo, const Entry& e) {
    dbf.Go(recNo);
    dbf.GetFieldStr("title");
    // The record is locked before its fields change and stays locked until ReplaceRec has written
    // them.
    ASSERT_TRUE(dbf.RLock());
    FillEntry(dbf, e);
    dbf.ReplaceRec();
    dbf.UnLock();
  }
  // "delete an entry".
  static void DeleteEntry(dataset::TVxDbf& dbf, int32_t recNo) {
    // Exclusive use spans the whole sequence because DeleteRec only marks the record and Pack then
    // removes it. Later records move up: after deleting record 1 of 3, the old record 2 is record
    // 1.
    dbf.SetExclusive(true);
    dbf.Go(recNo);
    dbf.DeleteRec();
    dbf.Pack();
    dbf.SetExclusive(false);
  }
  // Walks the table from the first record and leaves it at the end, so a caller that needs a
  // particular record must move there again. Titles come back padded to the field width, hence the
  // trimming.
  static std::vector<std::string> Titles(dataset::TVxDbf& dbf) {
    std::vector<std::string> titles;
    for (dbf.First(); !dbf.Eof(); dbf.Next()) titles.push_back(support::TrimTrailing(dbf.GetFieldStr("title")));
    return titles;
  }
};

// Runs add, update and delete on one open dataset, checking the current record and state after
// each step, then compares the closed file with what a separate reader finds.
TEST_F(CommandsTest, TheCatalogsThreeWriteSequencesEndToEnd) {
  auto dbf = OpenDbf("books.dbf");
  AddEntry(*dbf, {"Dune", "Frank Herbert", "Chilton", 1965, "SF", "desert spice", "/books/dune.pdf"});
  EXPECT_EQ(dbf->RecCount(), 1);
  EXPECT_EQ(dbf->RecNo(), 1);
  EXPECT_EQ(dbf->State(), db::dsBrowse);
  AddEntry(*dbf, {"Emma", "Jane Austen", "Murray", 1815, "Novel", "", ""});
  AddEntry(*dbf, {"Caf\xE9 M\xFCller", "Pina Bausch", "", 0, "Dance", "", ""});  // Windows-1252
  EXPECT_EQ(dbf->RecCount(), 3);
  EXPECT_EQ(dbf->RecNo(), 3);  // the new record is the current one
  // The title field is 80 wide and this title takes 11 single-byte characters in Windows-1252,
  // which leaves 69 blanks.
  EXPECT_EQ(dbf->GetFieldStr("title"), "Caf\xE9 M\xFCller" + std::string(80 - 11, ' '));

  dbf->Go(1);
  EXPECT_EQ(dbf->GetFieldStr("title"), "Dune" + std::string(76, ' '));
  // The same field read as text and as a number.
  EXPECT_EQ(dbf->GetFieldStr("year"), "1965");
  EXPECT_EQ(dbf->GetFieldInt("year"), 1965);

  UpdateEntry(*dbf, 2, {"Emma", "Jane Austen", "John Murray", 1816, "Novel", "classic", ""});
  EXPECT_EQ(dbf->RecNo(), 2);
  EXPECT_EQ(dbf->GetFieldStr("year"), "1816");
  EXPECT_EQ(dbf->State(), db::dsBrowse);

  DeleteEntry(*dbf, 1);
  // Deleting switches exclusive use on and off again, and the dataset has to come out of that
  // still open.
  ASSERT_TRUE(dbf->Active());
  EXPECT_EQ(dbf->RecCount(), 2);
  EXPECT_EQ(Titles(*dbf), (std::vector<std::string>{"Emma", "Caf\xE9 M\xFCller"}));
  dbf->Close();

  // Text is stored in the OEM code page and another reader agrees on every value.
  EXPECT_EQ(ReadWithDbfread(PathOf("books.dbf")),
            "Emma|Jane Austen|John Murray|1816|Novel|classic|\n"
            "Caf\xC3\xA9 M\xC3\xBCller|Pina Bausch||0|Dance||\n");
}

// Separates marking from removing: the count stays 3 after DeleteRec and falls to 2 only with
// Pack.
TEST_F(CommandsTest, RecordCountsAroundAppendDeleteAndPack) {
  auto dbf = OpenDbf("books.dbf");
  for (const char* title : {"A", "B", "C"}) AddEntry(*dbf, {title, "", "", 0, "", "", ""});
  EXPECT_EQ(dbf->RecCount(), 3);
  dbf->SetExclusive(true);
  dbf->Go(2);
  dbf->DeleteRec();
  EXPECT_EQ(dbf->RecCount(), 3);  // only marked
  EXPECT_EQ(dbf->RecNo(), 2);
  EXPECT_TRUE(dbf->Pack());
  EXPECT_EQ(dbf->RecCount(), 2);
  EXPECT_EQ(Titles(*dbf), (std::vector<std::string>{"A", "C"}));
}

TEST_F(CommandsTest, ClearRecordOnAnEmptyTableThenAppendGivesOneCurrentRecord) {
  auto dbf = OpenDbf("books.dbf");
  dbf->ClearRecord();
  // With no record to edit, clearing begins an insert; on a table with a current record the same
  // call gives the edit state.
  EXPECT_EQ(dbf->State(), db::dsInsert);
  EXPECT_TRUE(dbf->Modified());
  dbf->SetFieldStr("title", "Solaris");
  ASSERT_TRUE(dbf->ALock());
  dbf->AppendRec();
  dbf->UnLock();
  EXPECT_EQ(dbf->RecCount(), 1);
  EXPECT_EQ(dbf->RecNo(), 1);
  EXPECT_FALSE(dbf->IsEmpty());
  EXPECT_EQ(support::TrimTrailing(dbf->GetFieldStr("title")), "Solaris");
}

// Takes the Append and Post route, where the test itself takes no append lock, and expects the
// same outcome as the command interface.
TEST_F(CommandsTest, AppendingThroughThePlatformDatasetOnAnEmptyTableLandsOnTheNewRecord) {
  auto dbf = OpenDbf("books.dbf");
  dbf->Append();
  dbf->FieldByName("title").SetAsString("Solaris");
  dbf->FieldByName("year").SetAsInteger(1961);
  dbf->Post();
  EXPECT_EQ(dbf->RecCount(), 1);
  EXPECT_EQ(dbf->RecNo(), 1);
  EXPECT_FALSE(dbf->IsEmpty());
  EXPECT_EQ(dbf->FieldByName("title").AsString(), "Solaris");
  EXPECT_EQ(dbf->GetFieldStr("year"), "1961");
}

TEST_F(CommandsTest, ClearRecordBlanksBothBuffersAndLeavesTheFileAlone) {
  auto dbf = OpenDbf("books.dbf");
  AddEntry(*dbf, {"Dune", "Frank Herbert", "", 1965, "", "", ""});
  dbf->ClearRecord();
  EXPECT_EQ(dbf->State(), db::dsEdit);
  // A cleared text field reads as blanks over its full width, and a cleared number as 0.
  EXPECT_EQ(dbf->GetFieldStr("title"), std::string(80, ' '));
  EXPECT_EQ(dbf->GetFieldInt("year"), 0);
  // Moving without ReplaceRec discards the cleared buffer, so the title read next comes from the
  // stored record.
  dbf->Go(1);  // the next movement drops the blank record
  EXPECT_EQ(support::TrimTrailing(dbf->GetFieldStr("title")), "Dune");
}

TEST_F(CommandsTest, ATitleLongerThanItsFieldKeepsItsFirstCharacters) {
  auto dbf = OpenDbf("books.dbf");
  // Of the 100 characters, the 80 that fit the field are kept and no error is raised.
  AddEntry(*dbf, {std::string(100, 'x'), "", "", 0, "", "", ""});
  EXPECT_EQ(dbf->GetFieldStr("title"), std::string(80, 'x'));
  // Numbers are right-aligned in their field, so 0 in the four-wide year has three blanks before
  // it.
  EXPECT_EQ(dbf->GetFieldStr("year"), "   0");
}

TEST_F(CommandsTest, AppendWithoutTheAppendLockIsTheEnginesErrorAndKeepsTheEdit) {
  auto dbf = OpenDbf("books.dbf");
  dbf->ClearRecord();
  dbf->SetFieldStr("title", "Unlocked");
  dbf->AppendRec();
  // The refusal arrives through the error code, not as an exception.
  EXPECT_NE(support::ErrorCode(), 0);
  // Asks the engine directly, so the count does not depend on the dataset, which is still in its
  // insert state.
  EXPECT_EQ(engine::RecCount(), 0);
  EXPECT_EQ(dbf->State(), db::dsInsert);  // not resynchronised
  // Clears the expected error before the dataset is destroyed at the end of the test.
  support::ClearErrorCode();
}

TEST_F(CommandsTest, GoToEachRecordShowsIt) {
  auto dbf = OpenDbf("books.dbf");
  for (const char* title : {"A", "B", "C"}) AddEntry(*dbf, {title, "", "", 0, "", "", ""});
  // The order goes back from record 3 to 2 and 1, then jumps forward to 3. The expected title
  // follows from the number: record 2 gives 'A' + 2 - 1, which is "B".
  for (int32_t r : {2, 1, 3}) {
    dbf->Go(r);
    EXPECT_EQ(dbf->RecNo(), r);
    EXPECT_EQ(support::TrimTrailing(dbf->GetFieldStr("title")), std::string(1, static_cast<char>('A' + r - 1)));
  }
}

TEST_F(CommandsTest, UnknownFieldNamesAreRefused) {
  auto dbf = OpenDbf("books.dbf");
  const char* expected = "Field 'subtitle' not found";
  try {
    dbf->SetFieldStr("subtitle", "x");
    // Reached only when the setter accepts the unknown name without throwing.
    FAIL();
  } catch (const db::EDatabaseError& error) {
    EXPECT_STREQ(error.what(), expected);
  }
  EXPECT_EQ(dbf->State(), db::dsBrowse);  // nothing started
}

}  // namespace
