// tomekeep-db import, import-music and export: the real program on files made
// by the tests, the catalog read back by dbfread as a peer.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/table.h"
#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

// Runs the real program on small CSV files in the test's temporary folder and compares its
// messages and exit code with exact expected text. Runs within a test share state only through the
// files they leave there, so their order matters: a later import or export works on the catalog an
// earlier one made. Exit code 0 means done, 1 a refused file, table or value, and 2 a wrong
// command line. Refusals are also checked for what they leave on disk.
class ImportCommandsTest : public CommandTest {
 protected:
  // The bytes go out unchanged, so the line ends and UTF-8 sequences in a literal are exactly what
  // the import reads.
  void WriteText(const std::string& name, const std::string& text) const {
    WriteAllBytes(temp_.File(name), {text.begin(), text.end()});
  }

  static void ExpectSuccess(const ProgramResult& result, const std::string& out) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.exit_code, 0);
  }
};

TEST_F(ImportCommandsTest, ImportMakesANewCatalogThatDbfreadReads) {
  // The quoted semicolon and line break must stay inside their fields. No --map is given, so the
  // headings alone must lead to the fields: "Year Published" to year, where 1965-08-01 becomes
  // 1965, and "Bookshelves" to tags.
  WriteText("books.csv",
            "Title;Author;Year Published;Bookshelves\r\n"
            "\"Dune; the novel\";Frank Herbert;1965-08-01;\"sf\r\nclassic\"\r\n"
            "\xC3\x89tude;Chopin;;\r\n");
  ExpectSuccess(Run({"import", "shelf", "books.csv"}), "2 entries added, 0 skipped, 0 changed\n");
  // dbfread decodes with code page 850 and must give back the accented capital that the CSV held
  // as UTF-8. The empty year of the second row reads as 0.
  ExpectSuccess(ReadWithDbfread(temp_.File("shelf.dbf"), "cp850"),
                "2\n"
                "[\"Dune; the novel\", \"Frank Herbert\", \"\", 1965, \"\", \"sf\\r\\nclassic\", \"\"]\n"
                "[\"\xC3\x89tude\", \"Chopin\", \"\", 0, \"\", \"\", \"\"]\n");
  // The same rows again are duplicates.
  ExpectSuccess(Run({"import", "shelf.dbf", "books.csv"}), "0 entries added, 2 skipped, 0 changed\n");
  // With the duplicate test off, the same two rows go in a second time.
  ExpectSuccess(Run({"import", "--keep-duplicates", "shelf", "books.csv"}), "2 entries added, 0 skipped, 0 changed\n");
}

TEST_F(ImportCommandsTest, ValuesThatDoNotFitStopTheImportUnlessFixed) {
  WriteText("list.csv", "Name,Who,When\nA \xE2\x82\xAC sign,x,sometime\n");
  const ProgramResult refused = Run({"import", "--map", "author=Who", "--map=year=When", "new", "list.csv"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "line 2, column \"Name\": \"A \xE2\x82\xAC sign\" holds \"\xE2\x82\xAC\" (U+20AC), which the catalog "
            "cannot store\n"
            "line 2, column \"When\": \"sometime\" is not a year\n"
            "tomekeep-db import: 2 values do not fit the catalog; nothing was imported (--fix imports the values "
            "cut or replaced)\n");
  // The catalog made for the import is gone again.
  EXPECT_FALSE(std::filesystem::exists(temp_.File("new.dbf")));
  // The euro sign becomes E and the unreadable year is left empty. Two values were altered but the
  // count is 1, because both belong to one entry.
  const ProgramResult fixed = Run({"import", "--fix", "--map", "author=Who", "--map", "year=When", "new", "list.csv"});
  EXPECT_EQ(fixed.exit_code, 0);
  EXPECT_EQ(fixed.out, "1 entry added, 0 skipped, 1 changed\n");
  ExpectSuccess(Run({"export", "new"}), "title,author,publisher,year,genre,tags,file\r\nA E sign,x,,,,,\r\n");
}

TEST_F(ImportCommandsTest, ExportWritesAFileThatImportsAgain) {
  // The first title holds a comma and quotes, so the export must quote it and double the inner
  // quotes; the plain fields stay unquoted.
  WriteText("in.csv", "title,author,year\r\n\"Caf\xC3\xA9, \"\"Au\"\"\",B,2001\r\nC,D,\r\n");
  ExpectSuccess(Run({"import", "one", "in.csv"}), "2 entries added, 0 skipped, 0 changed\n");
  ExpectSuccess(Run({"export", "one", "out.csv"}), "2 entries exported\n");
  ExpectSuccess(Run({"import", "two", "out.csv"}), "2 entries added, 0 skipped, 0 changed\n");
  const std::vector<unsigned char> out = ReadAllBytes(temp_.File("out.csv"));
  EXPECT_EQ(std::string(out.begin(), out.end()),
            "title,author,publisher,year,genre,tags,file\r\n\"Caf\xC3\xA9, \"\"Au\"\"\",B,,2001,,,\r\nC,D,,,,,\r\n");
  // Exporting the second catalog must give the first export's bytes again, which closes the round
  // trip. With "-" the CSV goes to standard output, and no count line may be mixed into it.
  ExpectSuccess(Run({"export", "--bom", "two", "-"}), "\xEF\xBB\xBF" + std::string(out.begin(), out.end()));
}

TEST_F(ImportCommandsTest, ImportMusicSkipsWhatIsNotAudio) {
  std::filesystem::create_directories(temp_.File("Music/Sub"));
  WriteText("Music/Sub/notes.txt", "tracks\n");
  // The text file lies one folder down, so counting it shows that subfolders are searched. A file
  // that is not audio is counted but is no failure.
  ExpectSuccess(Run({"import-music", "songs", "Music"}),
                "0 entries added, 0 skipped, 0 changed; 1 not audio, 0 unreadable\n");
  const ProgramResult missing = Run({"import-music", "songs", "Nowhere"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "tomekeep-db import-music: \"Nowhere\" is not a folder\n");
}

// While this process holds the catalog's append lock, the import waits for
// it; Ctrl-C then cancels the import, which leaves the catalog as it was.
TEST_F(ImportCommandsTest, InterruptCancelsAnImportWaitingForTheAppendLock) {
  WriteText("in.csv", "Title\nA\nB\n");
  ExpectSuccess(Run({"import", "shelf", "in.csv"}), "2 entries added, 0 skipped, 0 changed\n");
  const std::vector<unsigned char> before = ReadAllBytes(temp_.File("shelf.dbf"));
  engine::Table holder;
  engine::TableOptions options;
  options.text = engine::TableText::kOem;
  ASSERT_TRUE(holder.Open(temp_.File("shelf.dbf"), options));
  ASSERT_TRUE(holder.AppendLock());
  // timeout sends SIGINT after one second, and --preserve-status hands on the program's own exit
  // code instead of 124. --keep-duplicates matters: without it both rows would be skipped as
  // duplicates, and an unchanged catalog would prove nothing.
  const ProgramResult result = RunProgram(
      {"timeout", "--preserve-status", "-s", "INT", "1", std::getenv("TOMEKEEP_DB"), "import", "shelf", "in.csv",
       "--keep-duplicates"},
      temp_.Path());
  // The lock is held until the program has ended; released earlier, it would let the import go
  // through.
  holder.Unlock();
  holder.Close();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "tomekeep-db import: the import was cancelled; nothing was imported\n");
  EXPECT_EQ(ReadAllBytes(temp_.File("shelf.dbf")), before);
}

TEST_F(ImportCommandsTest, RefusedFilesAndTables) {
  WriteText("bad.csv", "Title\n\"Dune\n");
  WriteText("untitled.csv", "Author\nHerbert\n");
  WriteText("control.csv", std::string("Title\nA\x07\n"));
  // Despite its name this table lacks the PUBLISHER field, which is what import and export refuse
  // it for below.
  EmptyCatalog("other.dbf");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The control character is refused even with --fix, unlike the euro sign, which --fix replaces.
  const Case cases[] = {
      {{"import", "c", "bad.csv"}, "tomekeep-db import: line 2: unterminated quoted field\n"},
      {{"import", "c", "missing.csv"}, "tomekeep-db import: \"missing.csv\" cannot be read\n"},
      {{"import", "c", "untitled.csv"},
       "tomekeep-db import: no column of the file fills the title; name one with --map title=COLUMN\n"},
      {{"import", "--fix", "c", "control.csv"},
       "line 2, column \"Title\": holds the control character U+0007, which the catalog does not take\n"
       "tomekeep-db import: 1 value cannot be imported; nothing was imported\n"},
      {{"import", "other", "untitled.csv", "--map", "title=Author"},
       "tomekeep-db import: the table is no catalog: it has no text field PUBLISHER\n"},
      {{"export", "other"}, "tomekeep-db export: the table is no catalog: it has no text field PUBLISHER\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  // Four of the imports above named this catalog, and none may leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(temp_.File("c.dbf")));
}

TEST_F(ImportCommandsTest, UsageErrors) {
  // The file is valid, so the refusals below come from the arguments alone.
  WriteText("in.csv", "Title\nA\n");
  const std::string import_usage =
      "usage: tomekeep-db import [--map FIELD=COLUMN]... [--fix] [--keep-duplicates] CATALOG FILE\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"import", "c"}, import_usage},
      {{"import", "c", "in.csv", "extra"}, import_usage},
      {{"import", "--lossy", "c", "in.csv"}, import_usage},
      {{"import", "c", "in.csv", "--map"}, import_usage},
      {{"import", "--map", "price=Title", "c", "in.csv"},
       "tomekeep-db import: --map price=Title: \"price\" is not a catalog field\n" + import_usage},
      {{"import-music", "c"}, "usage: tomekeep-db import-music [--fix] [--keep-duplicates] CATALOG FOLDER...\n"},
      {{"export"}, "usage: tomekeep-db export [--bom] CATALOG [FILE]\n"},
      {{"export", "--all", "c"}, "usage: tomekeep-db export [--bom] CATALOG [FILE]\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(temp_.File("c.dbf")));
}

}  // namespace
}  // namespace testing_support
