// Full-path expansion and the case-insensitive lookup that lets the engine's
// upper-cased paths find files on a case-sensitive file system.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/ansi_case.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "tests/common/engine_fixture.h"

namespace platform {
namespace {

using testing_support::TempFolder;
using testing_support::WriteAllBytes;

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

// Runs the test inside a fresh temporary folder and returns to the previous
// current directory afterwards.
class InTempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    previous_ = previous;
    ASSERT_EQ(chdir(temp_.Path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(previous_.c_str()), 0); }

  void MakeFolder(const std::string& relative) { ASSERT_EQ(mkdir(temp_.File(relative).c_str(), 0755), 0); }
  void MakeFile(const std::string& relative) { WriteAllBytes(temp_.File(relative), {0x03}); }

  TempFolder temp_;
  // The folder as the system names it (the temporary folder may be reached
  // through a symbolic link).
  const std::string here_ = RealPath(temp_.Path());

 private:
  std::string previous_;
};

struct ExpandCase {
  std::string path;
  std::string expected;
};

TEST(ExpandFullPath, AbsolutePathsAreNormalised) {
  const ExpandCase cases[] = {
      {"/", "/"},
      {"//", "/"},
      {"///", "/"},
      {"/data/books.dbf", "/data/books.dbf"},
      {"/Data/BOOKS.DBF", "/Data/BOOKS.DBF"},
      {"//data///books.dbf", "/data/books.dbf"},
      {"/data/./books.dbf", "/data/books.dbf"},
      {"/data/../books.dbf", "/books.dbf"},
      {"/data/sub/../../books.dbf", "/books.dbf"},
      {"/..", "/"},
      {"/../..", "/"},
      {"/../data", "/data"},
      {"/data/.", "/data"},
      {"/data/..", "/"},
      {"/data/../", "/"},
      {"/data/", "/data/"},
      {"/data//", "/data/"},
      {"/data/sub/../", "/data/"},
      {"/a.b/..c/c..", "/a.b/..c/c.."},
      {"/data/.../x", "/data/.../x"},
      {"/d\xC9j\xE0/\xC9T\xC9.DBF", "/d\xC9j\xE0/\xC9T\xC9.DBF"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ExpandFullPath(c.path), c.expected) << '"' << c.path << '"';
}

using ExpandRelativeTest = InTempFolderTest;

TEST_F(ExpandRelativeTest, RelativePathsStartAtTheCurrentFolder) {
  const std::string parent = here_.substr(0, here_.rfind('/'));
  const ExpandCase cases[] = {
      {"", here_},
      {".", here_},
      {"./", here_ + "/"},
      {"..", parent.empty() ? "/" : parent},
      {"books.dbf", here_ + "/books.dbf"},
      {"./books.dbf", here_ + "/books.dbf"},
      {"Catalogs//BOOKS.DBF", here_ + "/Catalogs/BOOKS.DBF"},
      {"Catalogs/../books.dbf", here_ + "/books.dbf"},
      {"Catalogs/", here_ + "/Catalogs/"},
      {"../x", parent + "/x"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ExpandFullPath(c.path), c.expected) << '"' << c.path << '"';
}

// The current folder is one whose name is written in UTF-8 on disk.
TEST_F(ExpandRelativeTest, ACurrentFolderWithAccentsComesBackInEngineText) {
  MakeFolder("B\xC3\xBC" "cher");
  ASSERT_EQ(chdir(temp_.File("B\xC3\xBC" "cher").c_str()), 0);
  EXPECT_EQ(ExpandFullPath("books.dbf"), here_ + "/B\xFC" "cher/books.dbf");
  EXPECT_EQ(ExpandFullPath(""), here_ + "/B\xFC" "cher");
  EXPECT_EQ(ExpandFullPath("../x"), here_ + "/x");
}

// A current folder that engine text cannot name (a Chinese name, or one that
// is gone) leaves relative paths relative: the system still knows where they
// lead, where a made-up folder name could lead to another file.
TEST_F(ExpandRelativeTest, ACurrentFolderEngineTextCannotNameLeavesPathsRelative) {
  MakeFolder("\xE4\xB9\xA6");
  MakeFolder("gone");
  const ExpandCase cases[] = {
      {"", "."},
      {".", "."},
      {"./", "./"},
      {"books.dbf", "books.dbf"},
      {"./Catalogs//BOOKS.DBF", "Catalogs/BOOKS.DBF"},
      {"Catalogs/", "Catalogs/"},
      {"Catalogs/..", "."},
      {"..", ".."},
      {"../x", "../x"},
      {"a/../../x", "../x"},
      {"../../a/./b/../c", "../../a/c"},
      {"/data/../books.dbf", "/books.dbf"},
  };
  for (const char* folder : {"\xE4\xB9\xA6", "gone"}) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(chdir(temp_.File(folder).c_str()), 0);
    if (std::string(folder) == "gone") {
      ASSERT_EQ(rmdir(temp_.File(folder).c_str()), 0);
    }
    for (const ExpandCase& c : cases) EXPECT_EQ(ExpandFullPath(c.path), c.expected) << '"' << c.path << '"';
  }
}

TEST_F(ExpandRelativeTest, FilesAreFoundFromACurrentFolderEngineTextCannotName) {
  MakeFolder("\xE4\xB9\xA6");
  MakeFile("\xE4\xB9\xA6/books.dbf");
  ASSERT_EQ(chdir(temp_.File("\xE4\xB9\xA6").c_str()), 0);
  File file;
  ASSERT_EQ(file.Open(ExpandFullPath("BOOKS.DBF"), kModeShared), kIoOk);
  EXPECT_EQ(file.Path(), "books.dbf");
}

using ResolveTest = InTempFolderTest;

TEST_F(ResolveTest, UpperCasedPathsFindMixedCaseFilesAndFolders) {
  MakeFile("books.dbf");
  MakeFolder("Catalogs");
  MakeFolder("Catalogs/Music");
  MakeFile("Catalogs/Music/Jazz.dbf");
  MakeFile("Catalogs/Music/\xC3\xA9t\xC3\xA9.dbf");  // "été", named in UTF-8 on disk
  const std::string t = temp_.Path();
  const ExpandCase cases[] = {
      {t + "/BOOKS.DBF", t + "/books.dbf"},
      {t + "/books.dbf", t + "/books.dbf"},
      {t + "/CATALOGS", t + "/Catalogs"},
      {t + "/CATALOGS/", t + "/Catalogs/"},
      {t + "/CATALOGS/MUSIC/JAZZ.DBF", t + "/Catalogs/Music/Jazz.dbf"},
      {t + "/catalogs/music/jazz.dbf", t + "/Catalogs/Music/Jazz.dbf"},
      {t + "//CATALOGS//MUSIC/JAZZ.DBF", t + "/Catalogs/Music/Jazz.dbf"},
      {t + "/CATALOGS/MUSIC/\xC9T\xC9.DBF", t + "/Catalogs/Music/\xE9t\xE9.dbf"},
      {t + "/CATALOGS/MUSIC/../../BOOKS.DBF", t + "/Catalogs/Music/../../books.dbf"},
      {AnsiUpper(t) + "/BOOKS.DBF", t + "/books.dbf"},
      // Relative paths, from the current folder.
      {"BOOKS.DBF", "books.dbf"},
      {"./BOOKS.DBF", "./books.dbf"},
      {"CATALOGS/MUSIC/JAZZ.DBF", "Catalogs/Music/Jazz.dbf"},
      {"", ""},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ResolveCaseInsensitive(c.path), c.expected) << '"' << c.path << '"';
}

TEST_F(ResolveTest, ExactNameWinsOverACaseVariant) {
  MakeFile("BOOKS.DBF");
  MakeFile("books.dbf");
  MakeFolder("DATA");
  MakeFolder("Data");
  MakeFile("DATA/x.dbf");
  MakeFile("Data/x.dbf");
  const std::string t = temp_.Path();
  const ExpandCase cases[] = {
      {t + "/BOOKS.DBF", t + "/BOOKS.DBF"},
      {t + "/books.dbf", t + "/books.dbf"},
      {t + "/DATA/X.DBF", t + "/DATA/x.dbf"},
      {t + "/Data/X.DBF", t + "/Data/x.dbf"},
      {t + "/data/X.DBF", t + "/DATA/x.dbf"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ResolveCaseInsensitive(c.path), c.expected) << '"' << c.path << '"';
}

TEST_F(ResolveTest, WithoutAnExactNameTheFirstVariantInNameOrderWins) {
  MakeFile("bOOKS.DBF");
  MakeFile("Books.dbf");
  MakeFile("BoOKS.dbf");
  MakeFolder("dATA");
  MakeFolder("DaTa");
  MakeFile("dATA/x.dbf");
  MakeFile("DaTa/x.dbf");
  const std::string t = temp_.Path();
  EXPECT_EQ(ResolveCaseInsensitive(t + "/BOOKS.DBF"), t + "/BoOKS.dbf");
  EXPECT_EQ(ResolveCaseInsensitive(t + "/books.dbf"), t + "/BoOKS.dbf");
  EXPECT_EQ(ResolveCaseInsensitive(t + "/DATA/X.DBF"), t + "/DaTa/x.dbf");
}

TEST_F(ResolveTest, NamesThatExistNowhereKeepTheCallersCase) {
  MakeFolder("Catalogs");
  MakeFile("Catalogs/books.dbf");
  const std::string t = temp_.Path();
  const ExpandCase cases[] = {
      {t + "/CATALOGS/NEW.DBF", t + "/Catalogs/NEW.DBF"},
      {t + "/CATALOGS/New.Dbf", t + "/Catalogs/New.Dbf"},
      // Everything after a missing folder stays as given, even a name that
      // happens to exist elsewhere in another case.
      {t + "/NEWFOLDER/CATALOGS/BOOKS.DBF", t + "/NEWFOLDER/CATALOGS/BOOKS.DBF"},
      {t + "/CATALOGS/NEWFOLDER/BOOKS.DBF", t + "/Catalogs/NEWFOLDER/BOOKS.DBF"},
      {"NOTHERE/CATALOGS", "NOTHERE/CATALOGS"},
      {"/NO-SUCH-ROOT-FOLDER/BOOKS.DBF", "/NO-SUCH-ROOT-FOLDER/BOOKS.DBF"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ResolveCaseInsensitive(c.path), c.expected) << '"' << c.path << '"';
}

TEST_F(ResolveTest, FilesOpenAndExistUnderTheUpperCasedPath) {
  MakeFolder("Catalogs");
  WriteAllBytes(temp_.File("Catalogs/books.dbf"), {0x03, 0x7E});
  const std::string upper = AnsiUpper(temp_.Path()) + "/CATALOGS/BOOKS.DBF";
  File file;
  ASSERT_EQ(file.Open(upper, kModeShared), kIoOk);
  EXPECT_EQ(file.Path(), temp_.Path() + "/Catalogs/books.dbf");
  uint64_t size = 0;
  EXPECT_EQ(file.Size(&size), kIoOk);
  EXPECT_EQ(size, 2u);
  EXPECT_TRUE(FileExists(upper));
  EXPECT_TRUE(FileExists("CATALOGS/BOOKS.DBF"));
  EXPECT_FALSE(FileExists(AnsiUpper(temp_.Path()) + "/CATALOGS"));
  EXPECT_FALSE(FileExists(AnsiUpper(temp_.Path()) + "/CATALOGS/NEW.DBF"));
}

// Engine paths are Windows-1252, the names on disk UTF-8: "B\xFC" "cher" in
// engine text is "B\xC3\xBC" "cher" on disk.
TEST_F(ResolveTest, FilesInAFolderWithAccentsOpenUnderTheEnginesPath) {
  MakeFolder("B\xC3\xBC" "cher");
  WriteAllBytes(temp_.File("B\xC3\xBC" "cher/books.dbf"), {0x03, 0x7E, 0x01});
  const std::string t = temp_.Path();
  const std::string as_written = t + "/B\xFC" "cher/books.dbf";
  for (const std::string& path : {as_written, AnsiUpper(t) + "/B\xDC" "CHER/BOOKS.DBF"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ResolveCaseInsensitive(path), as_written);
    EXPECT_TRUE(FileExists(path));
    File file;
    ASSERT_EQ(file.Open(path, kModeShared), kIoOk);
    EXPECT_EQ(file.Path(), as_written);
    uint64_t size = 0;
    EXPECT_EQ(file.Size(&size), kIoOk);
    EXPECT_EQ(size, 3u);
  }
  File missing;
  EXPECT_EQ(missing.Open(t + "/B\xFC" "cher/music.dbf", kModeShared), kIoFileNotFound);
  EXPECT_EQ(missing.Open(t + "/M\xFCsik/music.dbf", kModeShared), kIoPathNotFound);
}

TEST_F(ResolveTest, NewFilesGetTheirNamesInUtf8) {
  MakeFolder("B\xC3\xBC" "cher");
  File file;
  ASSERT_EQ(file.Create(AnsiUpper(temp_.Path()) + "/B\xDC" "CHER/\x80UROP\xC9.DBF", kModeShared), kIoOk);
  EXPECT_EQ(file.Path(), temp_.Path() + "/B\xFC" "cher/\x80UROP\xC9.DBF");
  struct stat info;
  EXPECT_EQ(stat(temp_.File("B\xC3\xBC" "cher/\xE2\x82\xAC" "UROP\xC3\x89.DBF").c_str(), &info), 0);
}

// Names with characters the ANSI code page lacks, or that are not UTF-8 at
// all, cannot be named by the engine: they are never matched, and never
// stand in for the name the engine asked for.
TEST_F(ResolveTest, NamesThePageCannotSpellAreNeverMatched) {
  MakeFile("\xE4\xB9\xA6.dbf");          // a Chinese name
  MakeFile("\xE9t\xE9.dbf");              // Windows-1252 bytes on disk, not UTF-8
  MakeFile("caf\xC3\xA9.dbf");
  MakeFile("caf\xC3\xA9\xF0\x9F\x93\x9A.dbf");  // with an emoji
  const std::string t = temp_.Path();
  const ExpandCase cases[] = {
      {t + "/CAF\xC9.DBF", t + "/caf\xE9.dbf"},
      {t + "/\xC9T\xC9.DBF", t + "/\xC9T\xC9.DBF"},
      {t + "/\xE9t\xE9.dbf", t + "/\xE9t\xE9.dbf"},
      {t + "/CAF\xC9?.DBF", t + "/CAF\xC9?.DBF"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ResolveCaseInsensitive(c.path), c.expected) << '"' << c.path << '"';
  File file;
  EXPECT_EQ(file.Open(t + "/\xE9t\xE9.dbf", kModeShared), kIoFileNotFound);
  EXPECT_FALSE(FileExists(t + "/\xC9T\xC9.DBF"));
}

}  // namespace
// Several names looked up in one reading of a folder are chosen as
// ResolveCaseInsensitive chooses each: the exact name, else the first
// variant in name order, else nothing.
TEST_F(ResolveTest, NamesLookedUpTogetherAreChosenAsEachAloneWouldBe) {
  MakeFile("BOOKS.PK$");
  MakeFile("books.pk$");
  MakeFile("Books.$bf");
  MakeFile("bOOKS.$BF");
  MakeFile("BOOKS.$PT");
  MakeFolder("Data");
  const std::string t = temp_.Path();
  const std::vector<std::string> names = {"books.pk$", "BOOKS.$BF", "BOOKS.$BT", "books.$pt", "DATA"};
  const std::vector<std::string> expected = {t + "/books.pk$", t + "/Books.$bf", "", t + "/BOOKS.$PT", t + "/Data"};
  EXPECT_EQ(FindInFolderIgnoringCase(t, names), expected);
  EXPECT_EQ(FindInFolderIgnoringCase(t + "/", {"books.$bt", "Books.Pk$"}),
            (std::vector<std::string>{"", t + "/BOOKS.PK$"}));
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string alone = ResolveCaseInsensitive(t + "/" + names[i]);
    EXPECT_EQ(alone, expected[i].empty() ? t + "/" + names[i] : expected[i]) << names[i];
  }
  EXPECT_EQ(FindInFolderIgnoringCase(t + "/NoSuchFolder", {"BOOKS.PK$"}), std::vector<std::string>{""});
}

}  // namespace platform
