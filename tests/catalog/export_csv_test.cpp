/*
 * Writes a small catalog out as CSV and compares the file byte for byte with the expected text.
 * Each test starts from a fresh table holding the three entries of kEntries; the Export helper
 * writes it to out.csv in the temporary folder and hands the bytes back. One test sends the
 * exported text through the importer into a second table, which ties both directions together. The
 * last one calls the exporter directly, since its runs are meant not to finish.
 */
#include "catalog/export_csv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/import_csv.h"
#include "catalog/import_run.h"
#include "tests/catalog/import_fixture.h"

namespace catalog_tests {
namespace {

using catalog::ExportChoices;
using catalog::ExportOutcome;

// Records are numbered from 1 in this order. The second entry gathers the awkward values:
// Windows-1252 letters, a comma, quotes, leading blanks and a line break. Its year is "0" and not
// "", because ReadEntries returns the stored number and the round trip compares with this list.
const std::vector<Values> kEntries = {
    {"Dune", "Frank Herbert", "Chilton", "1965", "SF", "classic", "/books/dune.epub"},
    {"Caf\xE9, \"Na\xEFve\" Tales", "  Indented", "", "0", "", "line one\r\nline two", ""},
    {"Emma", "Jane Austen", "", "1815", "", "", ""},
};

class ExportTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    catalog_ = NewCatalog();
    AddEntries(catalog_, kEntries);
  }

  // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a failed
  // export the file is still read.
  std::string Export(const ExportChoices& choices = {}) {
    const std::string path = temp_.File("out.csv");
    const catalog::ExportResult result = catalog::ExportCatalogToFile(catalog_, path, choices, {});
    EXPECT_EQ(result.outcome, ExportOutcome::kDone) << result.message;
    const std::vector<unsigned char> bytes = testing_support::ReadAllBytes(path);
    return {bytes.begin(), bytes.end()};
  }

  std::string catalog_;
};

TEST_F(ExportTest, WritesUtf8CsvWithAHeaderRow) {
  // 0xE9 becomes the two UTF-8 bytes C3 A9, inner quotes are doubled, and the year 0 is written as
  // an empty cell. Leading blanks alone do not cause quoting.
  EXPECT_EQ(Export(),
            "title,author,publisher,year,genre,tags,file\r\n"
            "Dune,Frank Herbert,Chilton,1965,SF,classic,/books/dune.epub\r\n"
            "\"Caf\xC3\xA9, \"\"Na\xC3\xAFve\"\" Tales\",  Indented,,,,\"line one\r\nline two\",\r\n"
            "Emma,Jane Austen,,1815,,,\r\n");
}

TEST_F(ExportTest, WritesTheChosenRecordsInTheirOrder) {
  ExportChoices choices;
  // Record 2 is left out, and 3 comes before 1, so the list sets both the choice and the order.
  choices.records = std::vector<int32_t>{3, 1};
  choices.byte_order_mark = true;
  EXPECT_EQ(Export(choices),
            "\xEF\xBB\xBFtitle,author,publisher,year,genre,tags,file\r\n"
            "Emma,Jane Austen,,1815,,,\r\n"
            "Dune,Frank Herbert,Chilton,1965,SF,classic,/books/dune.epub\r\n");
}

TEST_F(ExportTest, AnExportImportsAgainToTheSameEntries) {
  const std::string csv = Export();
  const std::string copy = NewCatalog("copy.dbf");
  catalog::CsvImport file;
  std::string error;
  ASSERT_TRUE(file.ReadBytes(csv, error)) << error;
  catalog::ExistingEntries existing;
  ASSERT_TRUE(catalog::ReadExistingEntries(copy, existing, error)) << error;
  const catalog::ImportPlan plan = file.Plan(existing);
  // The empty cell written for the year 0 must count as no problem here, or the import would be
  // refused.
  EXPECT_TRUE(plan.problems.empty());
  const catalog::ImportResult result = catalog::RunImport(copy, plan, {}, {});
  ASSERT_EQ(result.outcome, catalog::ImportOutcome::kDone) << result.message;
  EXPECT_EQ(ReadEntries(copy), ReadEntries(catalog_));
  EXPECT_EQ(ReadEntries(copy), kEntries);
}

TEST_F(ExportTest, ACancelledOrFailedExportLeavesTheFileAsItWas) {
  const std::string path = temp_.File("out.csv");
  WriteFile("out.csv", "old\n");
  // With the three entries of SetUp this makes 3003 records, so a cancel at 2048 falls in the
  // middle of the export.
  AddEntries(catalog_, std::vector<Values>(3000, kEntries[0]));
  const catalog::ExportResult cancelled =
      catalog::ExportCatalogToFile(catalog_, path, {}, [](size_t done, size_t) { return done < 2048; });
  EXPECT_EQ(cancelled.outcome, ExportOutcome::kCancelled);
  ExportChoices missing;
  // Record 1 exists and 9999 does not, so the export fails on a list that starts well.
  missing.records = std::vector<int32_t>{1, 9999};
  const catalog::ExportResult failed = catalog::ExportCatalogToFile(catalog_, path, missing, {});
  EXPECT_EQ(failed.outcome, ExportOutcome::kFailed);
  EXPECT_FALSE(failed.message.empty());
  EXPECT_EQ(testing_support::ReadAllBytes(path), (std::vector<unsigned char>{'o', 'l', 'd', '\n'}));
  // The path with ".part" added must not remain after either run.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

}  // namespace
}  // namespace catalog_tests
