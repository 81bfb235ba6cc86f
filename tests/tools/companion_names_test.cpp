// The files that belong to a table (memo file, production index, pack
// temporaries) are named in the case of the table's own name, so that tools on
// a case-sensitive file system find them by the table's name; companion files
// that exist in another case are still found and kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/command_fixture.h"

namespace {

using testing_support::ProgramResult;
using testing_support::RunProgram;

struct NameCase {
  const char* table;  // as given to create
  const char* memo_style;
  std::vector<std::string> files;  // the folder's files after create, append, index and pack
};

const std::vector<NameCase> kNameCases = {
    {"books.dbf", "foxpro", {"books.dbf", "books.fpt", "books.mdx"}},
    {"BOOKS.DBF", "dbase3", {"BOOKS.DBF", "BOOKS.DBT", "BOOKS.MDX"}},
    {"Books.Dbf", "dbase4", {"Books.Dbf", "Books.Dbt", "Books.Mdx"}},
    {"books", "dbase4", {"books.DBF", "books.DBT", "books.MDX"}},  // "DBF" added, and its case followed
};

constexpr const char* kRows =
    "title,notes\n"
    "first,hello memo\n"
    "second,\n"
    "third,\"two\r\nlines\"\n";

class CompanionNamesTest : public testing_support::CommandTest {
 protected:
  // The names in the temporary folder, sorted; the semaphore file, which
  // holds no letters to follow, left out.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.Path())) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(".@S@")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  void ClearFolder() const {
    for (const auto& entry : std::filesystem::directory_iterator(temp_.Path())) std::filesystem::remove(entry.path());
  }

  void MakeNotes(const std::string& table, const std::string& style) const {
    ASSERT_EQ(Run({"create", "--memo", style, table, "title, C, 20, 0", "notes, M, 0, 0"}).exit_code, 0);
    ExpectOutput(Run({"append", table}, kRows), "3 records appended\n");
  }
};

TEST_F(CompanionNamesTest, CreateAppendIndexAndPackNameEveryFileInTheTablesCase) {
  for (const NameCase& c : kNameCases) {
    MakeNotes(c.table, c.memo_style);
    ExpectOutput(Run({"index", c.table, "TITLE", "title"}), "1 tags built\n");
    ExpectOutput(Run({"delete", c.table, "2"}), "");
    ExpectOutput(Run({"pack", c.table}), "2 records kept\nindex rebuilt\n");
    std::vector<std::string> expected = c.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(), expected) << c.table;
    ExpectOutput(Run({"dump", c.table}),
                 "_recno,_deleted,TITLE,NOTES\r\n1,0,first,hello memo\r\n2,0,third,\"two\r\nlines\"\r\n");
    ClearFolder();
  }
}

TEST_F(CompanionNamesTest, AnIndexMadeThroughAnotherCaseOfTheNameFollowsTheFileOnDisk) {
  MakeNotes("books.dbf", "foxpro");
  ExpectOutput(Run({"index", "BOOKS.DBF", "TITLE", "title"}), "1 tags built\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"books.dbf", "books.fpt", "books.mdx"}));
}

TEST_F(CompanionNamesTest, CompanionFilesInAnotherCaseAreFoundAndKept) {
  MakeNotes("books.dbf", "dbase3");
  ExpectOutput(Run({"index", "books.dbf", "TITLE", "title"}), "1 tags built\n");
  std::filesystem::rename(temp_.File("books.dbt"), temp_.File("books.DBT"));
  std::filesystem::rename(temp_.File("books.mdx"), temp_.File("BOOKS.MDX"));
  ExpectOutput(Run({"append", "books.dbf"}, "title,notes\nfourth,more\n"), "1 records appended\n");
  ExpectOutput(Run({"delete", "books.dbf", "1"}), "");
  ExpectOutput(Run({"pack", "books.dbf"}), "3 records kept\nindex rebuilt\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"BOOKS.MDX", "books.DBT", "books.dbf"}));
  ExpectOutput(Run({"dump", "--order", "TITLE", "books.dbf"}),
               "_recno,_deleted,TITLE,NOTES\r\n3,0,fourth,more\r\n1,0,second,\r\n2,0,third,\"two\r\nlines\"\r\n");
}

// pgdbf (which reads dBASE III and FoxPro memos) is given the memo file's name
// as a user derives it from the table's: its base name and extension with
// the memo letters in the extension's case. dbfread finds the memo file
// itself.
TEST_F(CompanionNamesTest, PeerToolsReadOurMemosByTheTablesName) {
  struct PeerCase {
    const char* table;
    const char* style;
    const char* memo;  // what a user names for pgdbf; empty: pgdbf does not read this layout
  };
  const PeerCase cases[] = {
      {"books.dbf", "dbase3", "books.dbt"},
      {"books.dbf", "dbase4", ""},
      {"books.dbf", "foxpro", "books.fpt"},
      {"BOOKS.DBF", "foxpro", "BOOKS.FPT"},
  };
  for (const PeerCase& c : cases) {
    MakeNotes(c.table, c.style);
    const std::string table = temp_.File(c.table);
    const ProgramResult read = RunProgram(
        {"/usr/bin/python3", "-c",
         "import sys, dbfread\n"
         "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
         "    text = r['NOTES'] or ''\n"
         "    # dbfread reads a dBASE IV memo 8 bytes too long (its header's length):\n"
         "    # here the zeros that fill its last block, or nothing at the file's end\n"
         "    print(r['TITLE'], repr(text.rstrip('\\0') if sys.argv[2] == 'dbase4' else text))\n",
         table, c.style});
    EXPECT_EQ(read.exit_code, 0) << c.table << " " << c.style << ": " << read.err;
    EXPECT_EQ(read.out, "first 'hello memo'\nsecond ''\nthird 'two\\r\\nlines'\n") << c.table << " " << c.style;
    if (*c.memo != '\0') {
      const ProgramResult converted = RunProgram({"pgdbf", "-m", temp_.File(c.memo), table});
      EXPECT_EQ(converted.exit_code, 0) << c.table << " " << c.style << ": " << converted.err;
      EXPECT_NE(converted.out.find("first\thello memo\nsecond\t\nthird\ttwo\\r\\nlines\n"), std::string::npos)
          << converted.out;
    }
    ClearFolder();
  }
}

}  // namespace
