/*
 * Checks the helpers that take paths apart and put them together. Those in the PathNames tests
 * split a path, swap or add an extension, or make a path absolute, and are checked against fixed
 * strings. ShortPath and WithNameOnDisk look names up in a real folder, so their tests create
 * files first. Paths passed in are engine text (Windows-1252), while the names on disk are UTF-8.
 */
#include "support/path_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/engine_fixture.h"

namespace {

using support::PathParts;

struct SplitCase {
  const char* path;
  const char* directory;
  const char* name;
  const char* extension;
};

// Joined again, the three parts give the path back: the directory keeps its closing slash and the
// extension its dot. The extension starts at the last dot after the last slash, so "dir.d/file"
// has none and ".hidden" is all extension with an empty name.
TEST(PathNames, SplitPathSeparatesFolderNameAndExtension) {
  const SplitCase cases[] = {
      {"/data/books.dbf", "/data/", "books", ".dbf"},
      {"books", "", "books", ""},
      {"books.", "", "books", "."},
      {"", "", "", ""},
      {"/", "/", "", ""},
      {"/data/", "/data/", "", ""},
      {"rel/sub/BOOKS.DBF", "rel/sub/", "BOOKS", ".DBF"},
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"dir.d/file", "dir.d/", "file", ""},
      {"a/b/.hidden", "a/b/", "", ".hidden"},
      {"my books .dbf", "", "my books ", ".dbf"},
      {"semaphore.@S@", "", "semaphore", ".@S@"},
  };
  for (const SplitCase& c : cases) {
    const PathParts parts = support::SplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
  }
}

TEST(PathNames, LongNamesAreKeptWhole) {
  // Cutting a name would quietly name another file.
  const std::string name(100, 'n');
  const std::string extension = "." + std::string(70, 'e');
  const PathParts parts = support::SplitPath("/x/" + name + extension);
  EXPECT_EQ(parts.name, name);
  EXPECT_EQ(parts.extension, extension);
  EXPECT_EQ(support::ForceExtension("/x/" + name + ".dbf", "MDX"), "/x/" + name + ".MDX");
  EXPECT_EQ(support::NameAndExtension("/x/" + name + extension), name + extension);
}

// Shared by three tests. The extension is given without its dot, which the helpers add.
struct ExtensionCase {
  const char* path;
  const char* extension;
  const char* expected;
};

TEST(PathNames, ForceExtensionReplacesOrAddsTheExtension) {
  const ExtensionCase cases[] = {
      {"books.dbf", "MDX", "books.MDX"},
      {"books", "MDX", "books.MDX"},
      {"books.", "MDX", "books.MDX"},
      {"/data/books.dbf", "$$$", "/data/books.$$$"},
      {"dir.d/books", "dbt", "dir.d/books.dbt"},
      {"archive.tar.gz", "zip", "archive.tar.zip"},
  };
  for (const ExtensionCase& c : cases) EXPECT_EQ(support::ForceExtension(c.path, c.extension), c.expected) << c.path;
}

// The case is taken letter by letter: "Dbf" is upper, lower, lower, so "MDX" becomes "Mdx". With
// "db" the X has no partner and follows the 'b', which gives "mdx". An old extension without
// letters, or none at all, leaves the new one as passed in.
TEST(PathNames, CompanionPathTakesTheCaseOfTheTablesExtension) {
  const ExtensionCase cases[] = {
      {"/nowhere/books.dbf", "DBT", "/nowhere/books.dbt"},
      {"/nowhere/BOOKS.DBF", "fpt", "/nowhere/BOOKS.FPT"},
      {"/nowhere/Books.Dbf", "MDX", "/nowhere/Books.Mdx"},
      {"/nowhere/books.dBf", "FPT", "/nowhere/books.fPt"},
      {"/nowhere/books.db", "MDX", "/nowhere/books.mdx"},  // past its end the last letter's case holds
      {"/nowhere/books.dbf", "PK$", "/nowhere/books.pk$"},
      {"/nowhere/books.d$", "md$", "/nowhere/books.md$"},
      {"/nowhere/books.123", "MDX", "/nowhere/books.MDX"},  // no letters: as given
      {"/nowhere/books", "DBT", "/nowhere/books.DBT"},
      {"/nowhere/my.books.dbf", "DBT", "/nowhere/my.books.dbt"},
  };
  for (const ExtensionCase& c : cases) EXPECT_EQ(support::CompanionPath(c.path, c.extension), c.expected) << c.path;
}

// Trailing blanks go before the extension is added, so "books   " gives "books.dbf". A lone
// closing dot counts as an extension here and stays, whereas ForceExtension turns "books." into
// "books.MDX".
TEST(PathNames, DefaultExtensionAddsAnExtensionOnlyWhenThereIsNone) {
  const ExtensionCase cases[] = {
      {"books", "dbf", "books.dbf"},
      {"books.txt", "dbf", "books.txt"},
      {"books.", "dbf", "books."},  // a name ending with '.' keeps no extension
      {"books   ", "dbf", "books.dbf"},
      {"/data/books", "DBF", "/data/books.DBF"},
      {"dir.d/books", "dbt", "dir.d/books.dbt"},
      {"/data/", "dbf", "/data/.dbf"},
  };
  for (const ExtensionCase& c : cases) {
    EXPECT_EQ(support::DefaultExtension(c.path, c.extension), c.expected) << c.path;
  }
}

struct NameCase {
  const char* path;
  const char* without_extension;
  const char* name_and_extension;
  const char* name_only;
};

// Only the last extension goes: "a.b.c" becomes "a.b". The dot in "dir.d/file" belongs to the
// folder and must not be taken for one.
TEST(PathNames, NamePartsOfAPath) {
  const NameCase cases[] = {
      {"/data/books.dbf", "/data/books", "books.dbf", "books"},
      {"books", "books", "books", "books"},
      {"dir.d/file", "dir.d/file", "file", "file"},
      {"/data/", "/data/", "", ""},
      {"a.b.c", "a.b", "a.b.c", "a.b"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(support::RemoveExtension(c.path), c.without_extension) << c.path;
    EXPECT_EQ(support::NameAndExtension(c.path), c.name_and_extension) << c.path;
    EXPECT_EQ(support::NameOnly(c.path), c.name_only) << c.path;
  }
}

TEST(PathNames, FullPathIsAbsoluteAndNormalised) {
  EXPECT_EQ(support::FullPath("/data/./sub/../books.dbf"), "/data/books.dbf");
  EXPECT_EQ(support::FullPath("//data//books.dbf"), "/data/books.dbf");
  // The expected text is built from the working directory at run time, so the test does not depend
  // on where it is started.
  EXPECT_EQ(support::FullPath("books.dbf"), std::filesystem::current_path().string() + "/books.dbf");
}

// Puts one file in one folder, both with mixed-case names, so that a path returned as typed can be
// told from one spelled as on disk. GoogleTest builds a new fixture object for each test, so each
// gets its own folder.
class ShortPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(temp_.File("Data"));
    testing_support::WriteAllBytes(temp_.File("Data/Books.DBF"), {'x'});
  }
  testing_support::TempFolder temp_;
};

// Nothing is shortened, whatever the name suggests: each component is looked up without regard to
// case and replaced by its spelling on disk, so DATA/BOOKS.DBF gives Data/Books.DBF. Trailing
// blanks are dropped first.
TEST_F(ShortPathTest, GivesEachComponentAsWrittenOnDisk) {
  EXPECT_EQ(support::ShortPath(temp_.File("Data/Books.DBF")), temp_.File("Data/Books.DBF"));
  EXPECT_EQ(support::ShortPath(temp_.File("DATA/BOOKS.DBF")), temp_.File("Data/Books.DBF"));
  EXPECT_EQ(support::ShortPath(temp_.File("data")), temp_.File("Data"));
  EXPECT_EQ(support::ShortPath(temp_.File("DATA/BOOKS.DBF") + "   "), temp_.File("Data/Books.DBF"));
}

TEST_F(ShortPathTest, NamesWithAccentsAreGivenInEngineText) {
  std::filesystem::create_directory(temp_.File("Data/B\xC3\xBC" "cher"));
  // The first letter is a capital on disk and the last a small one, so the result has to show 0xC9
  // and 0xE9 although the path asks for 0xC9 twice.
  testing_support::WriteAllBytes(temp_.File("Data/B\xC3\xBC" "cher/\xC3\x89t\xC3\xA9.dbf"), {'x'});
  EXPECT_EQ(support::ShortPath(temp_.File("DATA/B\xDC" "CHER/\xC9T\xC9.DBF")),
            temp_.File("Data/B\xFC" "cher/\xC9t\xE9.dbf"));
  EXPECT_EQ(support::ShortPath(temp_.File("Data/B\xFC" "cher")), temp_.File("Data/B\xFC" "cher"));
  // Read as Windows-1252, the bytes C3 BC are two letters, and no folder has that name.
  EXPECT_EQ(support::ShortPath(temp_.File("Data/B\xC3\xBC" "cher")), "");  // UTF-8 is no engine text
}

// Only the last component is looked up for its spelling, so DATA stays although the disk has Data.
// A file that does not exist comes back unchanged, where ShortPath would give an empty string.
TEST_F(ShortPathTest, WithNameOnDiskTakesTheFilesNameAndKeepsTheFolderAsGiven) {
  EXPECT_EQ(support::WithNameOnDisk(temp_.File("DATA/BOOKS.DBF")), temp_.File("DATA/Books.DBF"));
  EXPECT_EQ(support::WithNameOnDisk(temp_.File("Data/books.dbf")), temp_.File("Data/Books.DBF"));
  EXPECT_EQ(support::WithNameOnDisk(temp_.File("Data/music.dbf")), temp_.File("Data/music.dbf"));
  // The order matters: the name on disk supplies the capital extension DBF, and CompanionPath then
  // takes its case. From the path as typed, the result would end in "books.mdx".
  EXPECT_EQ(support::CompanionPath(support::WithNameOnDisk(temp_.File("DATA/books.dbf")), "MDX"),
            temp_.File("DATA/Books.MDX"));
}

// A component has to exist even when ".." leaves it again, so "Nowhere/../Data" fails instead of
// being folded to "Data". A file used as a folder fails as well, and a path of blanks is treated
// like an empty one.
TEST_F(ShortPathTest, IsEmptyWhenAnyComponentIsMissing) {
  EXPECT_EQ(support::ShortPath(temp_.File("Data/Music.dbf")), "");
  EXPECT_EQ(support::ShortPath(temp_.File("Nowhere/Books.DBF")), "");
  EXPECT_EQ(support::ShortPath(temp_.File("Nowhere/../Data/Books.DBF")), "");
  EXPECT_EQ(support::ShortPath(temp_.File("Data/Books.DBF/x")), "");
  EXPECT_EQ(support::ShortPath("   "), "");
  EXPECT_EQ(support::ShortPath(""), "");
}

}  // namespace
