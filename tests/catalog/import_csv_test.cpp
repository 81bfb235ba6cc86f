// CSV files into a catalog: files made by the tests, imported into a catalog
// table in the temporary folder and read back through the engine.
#include "catalog/import_csv.h"

#include <gtest/gtest.h>

#include "catalog/import_run.h"
#include "tests/catalog/import_fixture.h"
#include "tests/common/file_size_limit.h"

namespace catalog_tests {
namespace {

using catalog::CsvImport;
using catalog::ImportChoices;
using catalog::ImportOutcome;
using catalog::ImportResult;

// Gives each test an empty catalog and one CsvImport. The reader is a member, so that a test can
// still ask for its encoding, separator and mapping after Import has returned.
class CsvImportTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    catalog_ = NewCatalog();
  }

  // Reads the bytes as a CSV file and checks its rows against the catalog.
  catalog::ImportPlan Plan(const std::string& bytes) {
    std::string error;
    EXPECT_TRUE(file_.ReadBytes(bytes, error)) << error;
    // Read anew on each call, since duplicates are judged against what the catalog holds at this
    // moment.
    catalog::ExistingEntries existing;
    EXPECT_TRUE(catalog::ReadExistingEntries(catalog_, existing, error)) << error;
    return file_.Plan(existing);
  }

  // Goes the whole way from bytes to table: read, plan, run. Tests that look at the plan or run it
  // twice call Plan and RunImport themselves.
  ImportResult Import(const std::string& bytes, ImportChoices choices = {},
                      const catalog::ImportProgress& progress = {}) {
    return catalog::RunImport(catalog_, Plan(bytes), choices, progress);
  }

  // Reduces the problems to their texts, in the plan's order, so that one comparison covers the
  // number, order and wording.
  static std::vector<std::string> ProblemTexts(const catalog::ImportPlan& plan) {
    std::vector<std::string> texts;
    for (const catalog::ImportProblem& problem : plan.problems) texts.push_back(problem.text);
    return texts;
  }

  std::string catalog_;
  CsvImport file_;
};

TEST_F(CsvImportTest, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
  const ImportResult result = Import(
      "Title,Author,Year,Tags\r\n"
      "\"Dune, the novel\",\"Frank \"\"Bob\"\" Herbert\",1965,\"sf\r\nclassic\"\r\n"
      "Emma,Jane Austen,1815-12-23,\r\n");
  ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
  // The date 1815-12-23 is stored as the year 1815, yet the summary counts no change: taking the
  // year out of a full date is not mending.
  EXPECT_EQ(catalog::SummaryText(result.summary), "2 entries added, 0 skipped, 0 changed");
  EXPECT_EQ(ReadEntries(catalog_), (std::vector<Values>{
                                       {"Dune, the novel", "Frank \"Bob\" Herbert", "", "1965", "", "sf\r\nclassic", ""},
                                       {"Emma", "Jane Austen", "", "1815", "", "", ""}}));
}

TEST_F(CsvImportTest, SemicolonFileWithByteOrderMark) {
  // "Artist" and "Album" are recognized as author and publisher, so the title is the one column
  // that needs a choice by hand.
  const ImportResult result = Import("\xEF\xBB\xBFTitel;Artist;Album\nSch\xC3\xB6n;Caf\xC3\xA9 Band;\xC3\x84rger\n");
  EXPECT_EQ(file_.Encoding(), catalog::CsvEncoding::kUtf8WithByteOrderMark);
  EXPECT_EQ(file_.Separator(), ';');
  // "Titel" is no known header: the window's mapping step (or --map) names it.
  EXPECT_EQ(result.outcome, ImportOutcome::kRefused);
  EXPECT_EQ(result.message, "1 value does not fit the catalog; nothing was imported");
  EXPECT_EQ(ReadEntries(catalog_), std::vector<Values>{});
  std::string problem;
  // The mapping is a copy. The change takes effect only through SetMapping, and the rows must then
  // be planned again, because the refused plan was made without a title column.
  catalog::ColumnMapping mapping = file_.Mapping();
  ASSERT_TRUE(catalog::ApplyColumnChoice("title=Titel", file_.Columns(), mapping, problem));
  file_.SetMapping(mapping);
  catalog::ExistingEntries existing;
  ASSERT_TRUE(catalog::ReadExistingEntries(catalog_, existing, problem));
  ASSERT_EQ(catalog::RunImport(catalog_, file_.Plan(existing), {}, {}).outcome, ImportOutcome::kDone);
  // UTF-8 comes in and Windows-1252 is stored: C3 B6 becomes F6. The year, which has no column, is
  // stored as 0.
  EXPECT_EQ(ReadEntries(catalog_),
            (std::vector<Values>{{"Sch\xF6n", "Caf\xE9 Band", "\xC4rger", "0", "", "", ""}}));
}

TEST_F(CsvImportTest, Windows1252File) {
  // In UTF-8 the byte C9 would have to be followed by a continuation byte, and "t" is none. The
  // text is therefore taken as Windows-1252, and its letters reach the table unchanged. The
  // separator here is a tab.
  const ImportResult result = Import("Title\tAuthor\n\xC9tude\tDvo\xF8\xE1k\n");
  EXPECT_EQ(file_.Encoding(), catalog::CsvEncoding::kWindows1252);
  ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
  EXPECT_EQ(ReadEntries(catalog_), (std::vector<Values>{{"\xC9tude", "Dvo\xF8\xE1k", "", "0", "", "", ""}}));
}

TEST_F(CsvImportTest, ServiceExportsComeMapped) {
  // The ISBN cell has quotes after an equals sign, which must not upset the reading of the cells
  // behind it. Of the two year columns, "Year Published" wins, so 1986 is stored and not 1937.
  const ImportResult result = Import(
      "Book Id,Title,Author,ISBN,Publisher,Year Published,Original Publication Year,Bookshelves\n"
      "1,The Hobbit,J.R.R. Tolkien,=\"0345339681\",Del Rey,1986,1937,\"fantasy, to-read\"\n");
  ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
  EXPECT_EQ(ReadEntries(catalog_),
            (std::vector<Values>{{"The Hobbit", "J.R.R. Tolkien", "Del Rey", "1986", "", "fantasy, to-read", ""}}));
}

TEST_F(CsvImportTest, ValuesThatDoNotFitAreListedAndNothingIsWritten) {
  AddEntries(catalog_, {{"Kept", "", "", "1", "", "", ""}});
  // Taken after "Kept" is added, so the later comparison shows that a refused import leaves the
  // whole file alone, header included.
  const std::vector<unsigned char> before = Bytes(catalog_);
  const std::string csv =
      "Title,Author,Year\n"
      "Good,A,2000\n" +
      std::string(81, 'T') + ",\xC5\x81ukasz,1999\n" +
      "Odd,B,sometime\n"
      "Plain,C,20001\n";
  const catalog::ImportPlan plan = Plan(csv);
  EXPECT_EQ(ProblemTexts(plan),
            (std::vector<std::string>{
                "line 3, column \"Title\": 81 characters, the field holds 80",
                "line 3, column \"Author\": \"\xC5\x81ukasz\" holds \"\xC5\x81\" (U+0141), which the catalog cannot store",
                "line 4, column \"Year\": \"sometime\" is not a year",
                "line 5, column \"Year\": \"20001\" is not a year"}));
  // Each of these four values can be mended, so the plan holds problems but no refusals. Without
  // mend_values it is refused all the same.
  EXPECT_FALSE(plan.HasRefusals());
  const ImportResult refused = catalog::RunImport(catalog_, plan, {}, {});
  EXPECT_EQ(refused.outcome, ImportOutcome::kRefused);
  EXPECT_EQ(refused.message, "4 values do not fit the catalog; nothing was imported");
  EXPECT_EQ(Bytes(catalog_), before);

  // Runs the same plan again, which works because the refused run wrote nothing. The title is cut
  // from 81 to 80 characters, the foreign letter becomes "?", and the two unreadable years become
  // 0.
  const ImportResult mended = catalog::RunImport(catalog_, plan, {.mend_values = true}, {});
  ASSERT_EQ(mended.outcome, ImportOutcome::kDone) << mended.message;
  // "3 changed" counts entries, not values: four values were mended in three rows.
  EXPECT_EQ(catalog::SummaryText(mended.summary), "4 entries added, 0 skipped, 3 changed");
  EXPECT_EQ(ReadEntries(catalog_), (std::vector<Values>{{"Kept", "", "", "1", "", "", ""},
                                                        {"Good", "A", "", "2000", "", "", ""},
                                                        {std::string(80, 'T'), "?ukasz", "", "1999", "", "", ""},
                                                        {"Odd", "B", "", "0", "", "", ""},
                                                        {"Plain", "C", "", "0", "", "", ""}}));
}

TEST_F(CsvImportTest, ControlCharactersAndMalformedRowsAreRefusedEvenWhenMending) {
  const std::vector<unsigned char> before = Bytes(catalog_);
  // The length is given because the literal holds a zero byte, at which a string made from the
  // bare literal would end.
  const catalog::ImportPlan plan = Plan(std::string("Title,Author\nA\0B,x\nC,D,E\nNo title? ,\x1B\n", 37));
  EXPECT_EQ(ProblemTexts(plan),
            (std::vector<std::string>{
                "line 2, column \"Title\": holds the control character U+0000, which the catalog does not take",
                "line 3: 3 values where the header names 2 columns",
                "line 4, column \"Author\": holds the control character U+001B, which the catalog does not take"}));
  // Control characters and a row with more values than columns are refusals, which mend_values
  // does not overcome. The message then says "cannot be imported" where mendable values "do not
  // fit".
  EXPECT_TRUE(plan.HasRefusals());
  const ImportResult result = catalog::RunImport(catalog_, plan, {.mend_values = true}, {});
  EXPECT_EQ(result.outcome, ImportOutcome::kRefused);
  EXPECT_EQ(result.message, "3 values cannot be imported; nothing was imported");
  EXPECT_EQ(Bytes(catalog_), before);
}

// Each bad cell is named by its line and column; a value is shown cut to 60
// characters with its whole length, however long the cell is.
TEST_F(CsvImportTest, BadCellsAreNamedByLineAndColumnAndShownCut) {
  struct Case {
    std::string row;  // under "Title,Author,Publisher,Year,Genre,Tags,File"
    std::string problem;
  };
  const std::string refused = ", which the catalog does not take";
  // Ten mebibytes of digits are 10,485,760 characters; with the "x" put before them the message
  // must say 10,485,761.
  const std::string huge(10 * 1024 * 1024, '9');
  // Lengths count characters, not bytes: the two-byte letter followed by 199 "u" makes 200, and
  // the shown part is that letter with 59 "u". The bytes C2 85 are likewise one character, U+0085,
  // and are reported as such.
  const std::vector<Case> cases = {
      {std::string("A,B,C\0D,1,,,\n", 14), "line 2, column \"Publisher\": holds the control character U+0000" + refused},
      {"A,,,,Ge\x07nre,,\n", "line 2, column \"Genre\": holds the control character U+0007" + refused},
      {"A,,,,,\"t\x7F\",\n", "line 2, column \"Tags\": holds the control character U+007F" + refused},
      {"A,,,,,,\xC2\x85path\n", "line 2, column \"File\": holds the control character U+0085" + refused},
      {"A,,,x" + huge + ",,,\n",
       "line 2, column \"Year\": \"x" + std::string(59, '9') + "\xE2\x80\xA6\" (10,485,761 characters) is not a year"},
      {"A,\xC5\x81" + std::string(199, 'u') + ",,,,,\n",
       "line 2, column \"Author\": \"\xC5\x81" + std::string(59, 'u') +
           "\xE2\x80\xA6\" (200 characters) holds \"\xC5\x81\" (U+0141), which the catalog cannot store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem.substr(0, 60));
    const catalog::ImportPlan plan = Plan("Title,Author,Publisher,Year,Genre,Tags,File\n" + c.row);
    const std::vector<std::string> texts = ProblemTexts(plan);
    // Stops before texts[0] is read from an empty list.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], c.problem);
  }
}

TEST_F(CsvImportTest, MalformedCsvNamesItsLine) {
  std::string error;
  EXPECT_FALSE(file_.ReadBytes("Title\n\"Dune\nEmma\n", error));
  EXPECT_EQ(error, "line 2: unterminated quoted field");
  EXPECT_FALSE(file_.ReadBytes("", error));
  EXPECT_EQ(error, "the file is empty");
}

TEST_F(CsvImportTest, EmptyRowsAreLeftOutAndRowsWithoutTitleSkipped) {
  const catalog::ImportPlan plan = Plan("Title,Author\nDune,Herbert\n,\n,Nobody\n  ,Blank\n");
  EXPECT_EQ(ProblemTexts(plan), (std::vector<std::string>{"line 4, column \"Title\": no title; the row is left out",
                                                          "line 5, column \"Title\": no title; the row is left out"}));
  const ImportResult result = catalog::RunImport(catalog_, plan, {.mend_values = true}, {});
  ASSERT_EQ(result.outcome, ImportOutcome::kDone) << result.message;
  // The two skipped are the rows without a title; the empty row is not counted at all.
  EXPECT_EQ(catalog::SummaryText(result.summary), "1 entry added, 2 skipped, 0 changed");
}

TEST_F(CsvImportTest, DuplicatesAreMarkedAndSkippedUnlessKept) {
  AddEntries(catalog_, {{"Dune", "Frank Herbert", "", "1965", "", "", ""}});
  // Title and author together decide, without regard to case or outer blanks. " DUNE ,frank
  // herbert" therefore matches the stored entry, while "Dune" by someone else is a new one.
  const std::string csv = "Title,Author\n DUNE ,frank herbert\nEmma,Austen\nemma,AUSTEN\nDune,Someone Else\n";
  const catalog::ImportPlan plan = Plan(csv);
  ASSERT_EQ(plan.entries.size(), 4u);
  EXPECT_TRUE(plan.entries[0].duplicate);
  EXPECT_FALSE(plan.entries[1].duplicate);
  EXPECT_TRUE(plan.entries[2].duplicate);  // the row before brings it in
  EXPECT_FALSE(plan.entries[3].duplicate);
  EXPECT_EQ(plan.DuplicateCount(), 2u);

  const ImportResult skipped = catalog::RunImport(catalog_, plan, {}, {});
  ASSERT_EQ(skipped.outcome, ImportOutcome::kDone) << skipped.message;
  EXPECT_EQ(catalog::SummaryText(skipped.summary), "2 entries added, 2 skipped, 0 changed");
  // One entry was there before and two are added; the two duplicates stay out.
  EXPECT_EQ(ReadEntries(catalog_).size(), 3u);

  // Import plans afresh against the three entries now stored, so each of the four rows is a
  // duplicate this time. keep_duplicates adds them anyway, which gives 3 + 4 = 7.
  const ImportResult kept = Import(csv, {.keep_duplicates = true});
  EXPECT_EQ(catalog::SummaryText(kept.summary), "4 entries added, 0 skipped, 0 changed");
  EXPECT_EQ(ReadEntries(catalog_).size(), 7u);
}

TEST_F(CsvImportTest, CancelTakesBackEveryRowAdded) {
  AddEntries(catalog_, {{"Kept", "", "", "1", "", "", ""}});
  const std::vector<unsigned char> before = Bytes(catalog_);
  std::string csv = "Title\n";
  for (int i = 0; i < 2000; ++i) csv += "Row " + std::to_string(i) + "\n";
  size_t last_done = 0;
  const ImportResult result = Import(csv, {}, [&](size_t done, size_t total) {
    EXPECT_EQ(total, 2000u);
    last_done = done;
    // Returning false asks for the cancel. The calls before 1024 return true, so the import is
    // well under way when it has to be taken back.
    return done < 1024;
  });
  EXPECT_EQ(result.outcome, ImportOutcome::kCancelled);
  EXPECT_EQ(result.message, "the import was cancelled; nothing was imported");
  EXPECT_EQ(result.summary.added, 0u);
  // The call with 1024 is the last one: no further progress is reported after the cancel.
  EXPECT_EQ(last_done, 1024u);
  // Equal bytes mean more than an equal record count: the header and the end of the file are
  // restored as well.
  EXPECT_EQ(Bytes(catalog_), before);
}

TEST_F(CsvImportTest, ProgressEndsAtTheTotal) {
  std::vector<std::pair<size_t, size_t>> calls;
  const ImportResult result = Import("Title\nA\nB\nC\n", {}, [&](size_t done, size_t total) {
    calls.emplace_back(done, total);
    return true;
  });
  ASSERT_EQ(result.outcome, ImportOutcome::kDone);
  // front() and back() below must not be called on an empty vector.
  ASSERT_FALSE(calls.empty());
  // The first call comes with 0 done, before any entry is reported as added, and gives the caller
  // the total.
  EXPECT_EQ(calls.front(), std::make_pair(size_t{0}, size_t{3}));
  EXPECT_EQ(calls.back(), std::make_pair(size_t{3}, size_t{3}));
}

TEST_F(CsvImportTest, FailureUnderAFileSizeLimitLeavesTheCatalogBytesUnchanged) {
  AddEntries(catalog_, {{"Kept", "A", "B", "1999", "C", "D", "E"}});
  const std::vector<unsigned char> before = Bytes(catalog_);
  std::string csv = "Title,Author\n";
  for (int i = 0; i < 50; ++i) csv += "Row " + std::to_string(i) + ",Someone\n";
  // Planned before the limit is set, so that RunImport alone runs under it.
  const catalog::ImportPlan plan = Plan(csv);
  ImportResult result;
  {
    // Room for about ten more records of 833 bytes.
    testing_support::FileSizeLimit limit(before.size() + 10 * 833);
    result = catalog::RunImport(catalog_, plan, {}, {});
  }
  EXPECT_EQ(result.outcome, ImportOutcome::kFailed);
  EXPECT_NE(result.message.find("entry 11 of 50 could not be added:\nError # 101"), std::string::npos)
      << result.message;
  EXPECT_NE(result.message.find("nothing was imported; the catalog is as it was"), std::string::npos);
  // The entries that did fit are taken back too, as after a cancel.
  EXPECT_EQ(Bytes(catalog_), before);
}

TEST_F(CsvImportTest, ImportsThroughItsOwnOpenWhileTheCatalogIsOpenShared) {
  AddEntries(catalog_, {{"Kept", "", "", "1", "", "", ""}});
  // The window's table component keeps the catalog open in a work area of
  // this process meanwhile; the import's own open is another file description.
  engine::Table window;
  ASSERT_TRUE(window.Open(catalog_, Oem()));
  ASSERT_EQ(Import("Title\nNew one\n").outcome, ImportOutcome::kDone);
  // The table opened before the import sees the new record without being opened again: the one
  // kept plus the one imported.
  EXPECT_EQ(window.RecordCount(), 2);
  ASSERT_TRUE(window.Go(2));
  // Field numbers start at 1, so this is the title; stored text carries trailing blanks, which are
  // cut before comparing.
  EXPECT_EQ(support::TrimTrailing(window.StoredText(1)), "New one");
}

TEST_F(CsvImportTest, WaitsForTheAppendLockOfAnotherOpenAndCanBeCancelled) {
  engine::Table window;
  ASSERT_TRUE(window.Open(catalog_, Oem()));
  // Holds the append lock for the whole import, so the import cannot begin to write and has to
  // wait.
  ASSERT_TRUE(window.AppendLock());
  const std::vector<unsigned char> before = Bytes(catalog_);
  int waits = 0;
  // The progress function is also called while waiting, which is what makes the wait cancellable.
  // It returns true twice and false on the third call, so waits ends at 3.
  const ImportResult result = Import("Title\nA\n", {}, [&](size_t, size_t) { return ++waits < 3; });
  EXPECT_EQ(result.outcome, ImportOutcome::kCancelled);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(Bytes(catalog_), before);
  window.Unlock();
}

TEST_F(CsvImportTest, ATableThatIsNoCatalogIsRefused) {
  std::vector<engine::FieldEntry> fields(1);
  // A table with a TITLE but none of the other fields. The check gets past the title and names
  // AUTHOR as what is lacking.
  fields[0].name = "TITLE";
  fields[0].length = 20;
  const std::string other = temp_.File("other.dbf");
  ASSERT_TRUE(engine::Table::Create(other, fields));
  catalog::ExistingEntries existing;
  std::string problem;
  EXPECT_FALSE(catalog::ReadExistingEntries(other, existing, problem));
  EXPECT_EQ(problem, "the table is no catalog: it has no text field AUTHOR");
}

}  // namespace
}  // namespace catalog_tests
