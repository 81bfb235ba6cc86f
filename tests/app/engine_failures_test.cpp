// The program meets engine errors during the user's actions: another program
// keeping the catalog or a lock, a write that fails half-way, a file removed
// under the program's feet. Each shows an error box and the program goes on
// with the file unchanged.
#include "app/messages.h"

#include <filesystem>

#include "platform/files.h"
#include "tests/app/catalog_fixture.h"
#include "tests/common/engine_tables.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/run_program.h"
#include "tests/common/second_process.h"

namespace app_testing {
namespace {

// Lock regions other programs place on a table: the append lock byte, and a
// record's region of record length bytes.
constexpr uint64_t kAppendLockByte = 0x40000001;
uint64_t RecordLockOffset(const TableBytes& table, int record) {
  return 0x40000000 + table.HeaderLength() + static_cast<uint64_t>(record - 1) * table.RecordLength();
}

// Titles and deletion marks of a table as python3-dbfread reads them.
constexpr char kListWithDbfread[] = R"(
import sys
import dbfread
table = dbfread.DBF(sys.argv[1], encoding='cp850', load=True)
for record in table.records:
    print(record['TITLE'], record['YEAR'])
print('deleted:', len(table.deleted))
)";

class EngineFailuresTest : public CatalogTest {
 protected:
  // The catalog "Books" with three entries; the fields then hold what the
  // user typed over the chosen line (when `line` >= 0).
  app::TForm1& BooksWithTypedFields(int line) {
    app::TForm1& form = CreateCatalog("Books");
    Add({"Dune", "Herbert", "Chilton", "1965", "SF", "", ""});
    Add({"Emma", "Austen", "Murray", "1815", "Novel", "", ""});
    Add({"Kim", "Kipling", "Macmillan", "1901", "Novel", "", ""});
    // Opened again, so that the header counts the three entries.
    OpenFromDialog("Books");
    if (line >= 0) SelectLine(line);
    Fill(typed_);
    ui_.boxes.clear();
    return form;
  }
  std::string Path() const { return CatalogFile("Books.dbf"); }
  std::vector<unsigned char> Bytes() const { return testing_support::ReadAllBytes(Path()); }

  // The one box shown: captioned "Tomekeep", an error icon, the text.
  void ExpectOneErrorBox(const std::string& text) {
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "Tomekeep");
    EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONERROR);
    EXPECT_EQ(ui_.boxes[0].text, text);
  }
  // The program goes on: the catalog open, the fields as typed, the list and
  // the status bar as the file is.
  void ExpectCatalogGoesOn(app::TForm1& form, const QStringList& titles) {
    EXPECT_TRUE(form.CurrentCatalog.IsOpen);
    EXPECT_TRUE(form.Core().Table().Active());
    EXPECT_EQ(Page(), "pagedb");
    EXPECT_EQ(Titles(), titles);
    EXPECT_EQ(form.StatusPanelText(3), QString::number(titles.size()));
    const Entry shown = Shown();
    EXPECT_EQ(shown.title, typed_.title);
    EXPECT_EQ(shown.author, typed_.author);
    EXPECT_EQ(shown.year, typed_.year);
    EXPECT_EQ(shown.tags, typed_.tags);
  }
  std::string ReadWithDbfread() {
    const testing_support::ProgramResult result = testing_support::RunPython(kListWithDbfread, {Path()});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }

  const Entry typed_{"Typed title", "Typed author", "", "2001", "", "typed tags", ""};
  const QStringList books_{"Dune", "Emma", "Kim"};
};

TEST_F(EngineFailuresTest, DeleteWhileAnotherProgramHasTheCatalogOpen) {
  app::TForm1& form = BooksWithTypedFields(1);
  const std::vector<unsigned char> before = Bytes();
  testing_support::SecondProcess other(
      [&](platform::File& held) { return held.Open(Path(), platform::kModeShared); });
  ASSERT_EQ(other.SetupResult(), 0);
  ui_.answers.push_back(support::IDYES);
  Click(form, "btndelete");
  ui_.boxes.erase(ui_.boxes.begin());  // the question
  ExpectOneErrorBox("Dataset error: Error # 32 (File sharing violation)\r\nFailure to open " + Path() +
                    " [USE/OpenDbf]\r\n\r\nClose the other program and try again.");
  ExpectCatalogGoesOn(form, books_);
  EXPECT_EQ(SelectedLine(), 1);  // chosen still, for another try
  EXPECT_EQ(Bytes(), before);

  // Once the other program is gone the same click deletes the entry.
  other.Release();
  ui_.boxes.clear();
  ui_.answers.push_back(support::IDYES);
  Click(form, "btndelete");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Are you sure you want to delete the selected entry?"});
  EXPECT_EQ(Titles(), (QStringList{"Dune", "Kim"}));
}

TEST_F(EngineFailuresTest, AddNewWhileAnotherProgramHoldsTheAppendLock) {
  app::TForm1& form = BooksWithTypedFields(-1);
  const std::vector<unsigned char> before = Bytes();
  testing_support::SecondProcess other([&](platform::File& held) {
    const int opened = held.Open(Path(), platform::kModeShared);
    return opened != 0 ? opened : held.LockRange(kAppendLockByte, 1);
  });
  ASSERT_EQ(other.SetupResult(), 0);
  Click(form, "btnaddnew");
  ExpectOneErrorBox("Error # 5 (File access denied)\r\nFile must be locked to append: " + Path() +
                    " [APPEND]\r\n\r\nClose the other program and try again.");
  ExpectCatalogGoesOn(form, books_);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(EngineFailuresTest, UpdateWhileAnotherProgramHoldsTheEntrysLock) {
  app::TForm1& form = BooksWithTypedFields(0);
  const std::vector<unsigned char> before = Bytes();
  const TableBytes table = Table("Books");
  testing_support::SecondProcess other([&](platform::File& held) {
    const int opened = held.Open(Path(), platform::kModeShared);
    return opened != 0 ? opened : held.LockRange(RecordLockOffset(table, 1), table.RecordLength());
  });
  ASSERT_EQ(other.SetupResult(), 0);
  Click(form, "btnupdate");
  ExpectOneErrorBox("Error # 1200 (Record not locked)\r\nRecord #1 in " + Path() +
                    " [REPLACE]\r\n\r\nClose the other program and try again.");
  ExpectCatalogGoesOn(form, books_);
  EXPECT_EQ(form.SelectedRecNo, 1);
  EXPECT_EQ(Bytes(), before);

  other.Release();
  ui_.boxes.clear();
  Click(form, "btnupdate");
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(Titles(), (QStringList{"Typed title", "Emma", "Kim"}));
}

TEST_F(EngineFailuresTest, AddNewWhoseWriteFailsHalfWayLeavesNoHalfRecord) {
  app::TForm1& form = BooksWithTypedFields(-1);
  const std::vector<unsigned char> before = Bytes();
  {
    // Room for half a record more.
    testing_support::FileSizeLimit limit(before.size() + Table("Books").RecordLength() / 2);
    Click(form, "btnaddnew");
  }
  ExpectOneErrorBox("Error # 101 (Disk write error (probable cause: Disk Full).)\r\nFile:  " + Path() +
                    " [Replace/Append/PutDbfRecord]\r\n\r\nFree some space on the disk and try again.");
  ExpectCatalogGoesOn(form, books_);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(ReadWithDbfread(), "Dune 1965\nEmma 1815\nKim 1901\ndeleted: 0\n");

  // With room again the same click adds the entry.
  ui_.boxes.clear();
  Click(form, "btnaddnew");
  EXPECT_TRUE(ui_.boxes.empty());
  form.CloseCatalog();
  EXPECT_EQ(ReadWithDbfread(), "Dune 1965\nEmma 1815\nKim 1901\nTyped title 2001\ndeleted: 0\n");
}

TEST_F(EngineFailuresTest, DeleteWhoseWriteFailsChangesNothing) {
  app::TForm1& form = BooksWithTypedFields(2);
  const std::vector<unsigned char> before = Bytes();
  {
    // Writes may reach up to the third entry, not into it.
    const TableBytes table = Table("Books");
    testing_support::FileSizeLimit limit(table.HeaderLength() + 2u * table.RecordLength());
    ui_.answers.push_back(support::IDYES);
    Click(form, "btndelete");
  }
  ui_.boxes.erase(ui_.boxes.begin());  // the question
  ExpectOneErrorBox("Error # 101 (Disk write error (probable cause: Disk Full).)\r\nFile:  " + Path() +
                    " [DeleteRec/RecallRec]\r\n\r\nFree some space on the disk and try again.");
  ExpectCatalogGoesOn(form, books_);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(ReadWithDbfread(), "Dune 1965\nEmma 1815\nKim 1901\ndeleted: 0\n");
}

// The mark is written, but the pack's copy of the catalog may not grow past
// its first entry: the pack fails part-way, the mark is taken back, and the
// catalog file is as it was, byte for byte.
TEST_F(EngineFailuresTest, DeleteWhosePackFailsHalfWayChangesNothing) {
  app::TForm1& form = BooksWithTypedFields(0);
  const std::vector<unsigned char> before = Bytes();
  {
    const TableBytes table = Table("Books");
    testing_support::FileSizeLimit limit(table.HeaderLength() + table.RecordLength() + table.RecordLength() / 2);
    ui_.answers.push_back(support::IDYES);
    Click(form, "btndelete");
  }
  ui_.boxes.erase(ui_.boxes.begin());  // the question
  ExpectOneErrorBox("Error # 101 (Disk write error (probable cause: Disk Full).)\r\nFile:  " + Path() +
                    " [Replace/Append/PutDbfRecord]\r\n\r\nFree some space on the disk and try again.");
  ExpectCatalogGoesOn(form, books_);
  EXPECT_EQ(Bytes(), before);
  // No temporary copy or pack marker is left beside the catalog.
  for (const auto& file : std::filesystem::directory_iterator(CatalogsFolder())) {
    EXPECT_EQ(file.path().filename().string().find('$'), std::string::npos) << file.path();
  }
  EXPECT_EQ(ReadWithDbfread(), "Dune 1965\nEmma 1815\nKim 1901\ndeleted: 0\n");

  // With room again the same click deletes the entry.
  ui_.boxes.clear();
  ui_.answers.push_back(support::IDYES);
  Click(form, "btndelete");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Are you sure you want to delete the selected entry?"});
  EXPECT_EQ(Titles(), (QStringList{"Emma", "Kim"}));
  form.CloseCatalog();
  EXPECT_EQ(ReadWithDbfread(), "Emma 1815\nKim 1901\ndeleted: 0\n");
}

TEST_F(EngineFailuresTest, CatalogFileRemovedMeanwhileClosesTheCatalog) {
  app::TForm1& form = BooksWithTypedFields(0);
  std::filesystem::remove(Path());
  ui_.answers.push_back(support::IDYES);
  Click(form, "btndelete");
  ui_.boxes.erase(ui_.boxes.begin());  // the question
  ExpectOneErrorBox("Dataset error: Error # 2 (File not found)\r\nFailure to open " + Path() +
                    " [USE/OpenDbf]\r\n\r\nCheck that the catalog's file is still there and can be reached. "
                    "The catalog was closed.");
  EXPECT_FALSE(form.CurrentCatalog.IsOpen);
  EXPECT_FALSE(form.Core().Table().Active());
  EXPECT_EQ(Page(), "pagestart");
  EXPECT_EQ(form.StatusPanelText(1), "");
  EXPECT_FALSE(Child<QAction>(form, "mnuclose").isEnabled());
  EXPECT_TRUE(Child<QAction>(form, "mnuopen").isEnabled());
  EXPECT_EQ(History("Books", ".author"), "Herbert\r\nAusten\r\nKipling\r\nTyped author\r\n");
}

TEST_F(EngineFailuresTest, ATableThatIsNoDbaseFileIsReportedAndNoCatalogIsOpen) {
  app::TForm1& form = Form();
  testing_support::WriteAllBytes(CatalogFile("Broken.dbf"), {'n', 'o', 't', ' ', 'a', ' ', 't', 'a', 'b', 'l', 'e'});
  OpenFromDialog("Broken");
  ExpectOneErrorBox("Dataset error: Error # 210 (Not a dBASE data file)\r\n" + CatalogFile("Broken.dbf") +
                    " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]");
  EXPECT_FALSE(form.CurrentCatalog.IsOpen);
  EXPECT_EQ(Page(), "pagestart");
}

TEST(FailureBoxTextTest, AdviceAndNoteFollowTheErrorWithinTheBoxsLength) {
  struct Case {
    std::string error, advice, note, expected;
  };
  const std::string long_error(300, 'x');
  const Case cases[] = {
      {"Error # 7 (Undefined error)\r\nx [y]", "", "", "Error # 7 (Undefined error)\r\nx [y]"},
      {"E", "Close the other program and try again.", "", "E\r\n\r\nClose the other program and try again."},
      {"E", "", "The catalog was closed.", "E\r\n\r\nThe catalog was closed."},
      {"E", "A.", "B.", "E\r\n\r\nA. B."},
      {long_error, "A.", "", std::string(255 - 6, 'x') + "\r\n\r\nA."},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FailureBoxText(c.error, c.advice, c.note), c.expected);
}

}  // namespace
}  // namespace app_testing
