/*
 * Checks the wildcard file search, first the pattern matcher by itself, then whole searches over a
 * small folder that the fixture fills again for every test. One SearchRecord carries a search:
 * FindFirstEntry starts it and fills in the first entry, FindNextEntry moves the same record on,
 * and FindCloseEntry ends it. Each step returns 0 or a code, and the helper Found checks that
 * LastOsResult repeats it. The expected lists are compared as vectors, so they fix the order of
 * the names as well as the set.
 */
#include "support/file_search.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/file_stamp.h"
#include "tests/support/file_test_fixture.h"

namespace {

using support::FindCloseEntry;
using support::FindFirstEntry;
using support::FindNextEntry;
using support::LastOsResult;
using support::SearchRecord;

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// A '?' takes exactly one character, so "B?OKS.DBF" refuses "boks.dbf". "*.*" and "BOOKS.*" also
// accept names without a dot, while "*." accepts only those. In "*a*b*c" the last star must be
// able to pass over an early match: in "xaxbxcxc" it takes "xcx", so that the final 'c' falls on
// the end of the name.
TEST(FilePattern, WildcardsAndCase) {
  const PatternCase cases[] = {
      {"*.DBF", "books.dbf", true},
      {"*.dbf", "BOOKS.DBF", true},
      {"*.DBF", "books.dbf1", false},
      {"*.DBF", "books.mdx", false},
      {"B?OKS.DBF", "books.dbf", true},
      {"B?OKS.DBF", "boks.dbf", false},
      {"*", "anything.at.all", true},
      {"*", "noextension", true},
      {"*.*", "noextension", true},
      {"*.*", "a.b", true},
      {"BOOKS.*", "books", true},
      {"BOOKS.*", "books.txt", true},
      {"BOOKS.*", "booksx", false},
      {"*.", "noextension", true},
      {"*.", "with.extension", false},
      {"VXP????.TMP", "VXP1A2B.TMP", true},
      {"VXP????.TMP", "VXP1A2.TMP", false},
      {"*OK*", "books", true},
      {"*a*b*c", "xaxbxcxc", true},
      {"*a*b*c", "xaxbxcx", false},
      {"books.dbf", "BOOKS.DBF", true},
      {"\xC9T\xC9.DBF", "\xE9t\xE9.dbf", true},  // Windows-1252 letters fold too
      {"[ab].dbf", "a.dbf", false},             // brackets are plain characters
      {"[ab].dbf", "[AB].DBF", true},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(support::MatchesFilePattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

class FileSearchTest : public testing_support::FileHelperTest {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so without the call the error and file-helper state
    // would not be reset before the test.
    FileHelperTest::SetUp();
    MakeFile("a.dbf");
    // Five bytes instead of MakeFile's default one, so a size read from another entry would show.
    MakeFile("B.DBF", "12345");
    MakeFile("c.txt");
    MakeFile(".hidden.dbf");
    // A folder whose name fits "*.dbf", so that nothing but the attribute argument can keep it out
    // of a result.
    std::filesystem::create_directory(temp_.File("sub.dbf"));
  }

  // Every name the search finds, in order; checks the results step by step.
  std::vector<std::string> Found(const std::string& pattern, int attributes) {
    std::vector<std::string> names;
    SearchRecord record;
    int step = FindFirstEntry(pattern, attributes, record);
    // Read straight after the step, because the next search call sets the result anew.
    EXPECT_EQ(LastOsResult(), step);
    while (step == 0) {
      names.push_back(record.Name);
      step = FindNextEntry(record);
      EXPECT_EQ(LastOsResult(), step);
    }
    // A search that finds nothing ends with FindFirstEntry's own code, such as 2, and not with
    // kNoMoreEntries, so the end code is checked only after at least one name.
    if (!names.empty()) {
      EXPECT_EQ(step, support::kNoMoreEntries);
    }
    FindCloseEntry(record);
    return names;
  }
};

TEST_F(FileSearchTest, NormalFilesInNameOrder) {
  // The order is by byte value, not alphabetical: 'B' (0x42) comes before 'a' (0x61). With
  // attributes 0 the hidden file and the folder stay out although both fit the pattern.
  EXPECT_EQ(Found(temp_.File("*.DBF"), 0), (std::vector<std::string>{"B.DBF", "a.dbf"}));
  EXPECT_EQ(Found(temp_.File("*"), 0), (std::vector<std::string>{"B.DBF", "a.dbf", "c.txt"}));
}

TEST_F(FileSearchTest, HiddenAndFolderEntriesOnlyWhenAsked) {
  // A flag adds entries to the normal files and does not replace them. The leading dot is what
  // makes a file hidden here, and '.' (0x2E) sorts it first.
  EXPECT_EQ(Found(temp_.File("*.dbf"), support::kAttrDirectory),
            (std::vector<std::string>{"B.DBF", "a.dbf", "sub.dbf"}));
  EXPECT_EQ(Found(temp_.File("*.dbf"), support::kAttrHidden),
            (std::vector<std::string>{".hidden.dbf", "B.DBF", "a.dbf"}));
  EXPECT_EQ(Found(temp_.File("*.dbf"), support::kAttrAnyFile),
            (std::vector<std::string>{".hidden.dbf", "B.DBF", "a.dbf", "sub.dbf"}));
}

TEST_F(FileSearchTest, RecordDescribesTheEntry) {
  // Mode 0444 has no write bit, which the record must report as read-only. The search with
  // attributes 0 below still has to find the file.
  ASSERT_EQ(chmod(temp_.File("B.DBF").c_str(), 0444), 0);
  struct stat info;
  ASSERT_EQ(stat(temp_.File("B.DBF").c_str(), &info), 0);
  SearchRecord record;
  ASSERT_EQ(FindFirstEntry(temp_.File("b.dbf"), 0, record), 0);
  EXPECT_EQ(record.Name, "B.DBF");
  EXPECT_EQ(record.Size, 5u);
  EXPECT_EQ(record.Time, platform::PackFileStamp(info.st_mtime));
  EXPECT_EQ(record.Attributes, support::kAttrReadOnly);
  // The same record starts a second search without a close in between. The comparison is exact, so
  // a leftover read-only bit from the first file would fail it.
  ASSERT_EQ(FindFirstEntry(temp_.File("SUB.DBF"), support::kAttrDirectory, record), 0);
  EXPECT_EQ(record.Attributes, support::kAttrDirectory);
}

TEST_F(FileSearchTest, FolderPartIsMatchedWithoutRegardToCase) {
  std::filesystem::create_directory(temp_.File("Catalogs"));
  MakeFile("Catalogs/Music.dbf");
  EXPECT_EQ(Found(temp_.File("CATALOGS/*.DBF"), 0), (std::vector<std::string>{"Music.dbf"}));
}

// Names on disk are UTF-8; the search gives them in engine text (Windows-1252)
// and passes over those the page cannot spell.
TEST_F(FileSearchTest, NamesComeBackInEngineTextAndUnspellableOnesAreSkipped) {
  // The literal is split because 'c' is a hex digit and would otherwise be read as part of the
  // escape \xBC.
  std::filesystem::create_directory(temp_.File("B\xC3\xBC" "cher"));
  MakeFile("B\xC3\xBC" "cher/\xC3\xA9t\xC3\xA9.dbf", "123");
  MakeFile("B\xC3\xBC" "cher/caf\xC3\xA9.DBF");
  MakeFile("B\xC3\xBC" "cher/plain.dbf");
  MakeFile("B\xC3\xBC" "cher/\xE4\xB9\xA6.dbf");          // Chinese
  MakeFile("B\xC3\xBC" "cher/\xF0\x9F\x93\x9A.dbf");      // an emoji
  MakeFile("B\xC3\xBC" "cher/\xE9.dbf");                   // not UTF-8
  const std::string folder = temp_.File("B\xDC" "CHER/");
  EXPECT_EQ(Found(folder + "*.DBF", 0), (std::vector<std::string>{"caf\xE9.DBF", "plain.dbf", "\xE9t\xE9.dbf"}));
  EXPECT_EQ(Found(folder + "*", 0), (std::vector<std::string>{"caf\xE9.DBF", "plain.dbf", "\xE9t\xE9.dbf"}));
  EXPECT_EQ(Found(folder + "\xC9*", 0), (std::vector<std::string>{"\xE9t\xE9.dbf"}));
  // The three names with a single character before ".dbf" are the ones that have to be skipped, so
  // '?' finds nothing.
  EXPECT_EQ(Found(folder + "?.DBF", 0), (std::vector<std::string>{}));
  SearchRecord record;
  ASSERT_EQ(FindFirstEntry(folder + "\xC9T\xC9.DBF", 0, record), 0);
  // Folder comes back as spelled on disk, in engine text and with its closing slash: asked for
  // with 0xDC, returned with 0xFC.
  EXPECT_EQ(record.Folder, temp_.File("B\xFC" "cher/"));
  EXPECT_EQ(record.Name, "\xE9t\xE9.dbf");
  EXPECT_EQ(record.Size, 3u);
}

TEST_F(FileSearchTest, NothingFoundAndMissingFolder) {
  SearchRecord record;
  EXPECT_EQ(FindFirstEntry(temp_.File("*.mdx"), 0, record), 2);
  EXPECT_EQ(LastOsResult(), 2);
  EXPECT_EQ(FindFirstEntry(temp_.File("nowhere/*.dbf"), 0, record), 3);
  EXPECT_EQ(LastOsResult(), 3);
  EXPECT_EQ(FindFirstEntry(temp_.File("c.txt/*"), 0, record), 3);
  EXPECT_EQ(FindFirstEntry(temp_.File(""), 0, record), 2);  // a folder with no name pattern
}

TEST_F(FileSearchTest, EntriesErasedDuringTheSearchAreSkipped) {
  SearchRecord record;
  ASSERT_EQ(FindFirstEntry(temp_.File("*"), 0, record), 0);
  EXPECT_EQ(record.Name, "B.DBF");
  // a.dbf would be the next name, so the following step has to pass over it and give c.txt without
  // an error.
  std::filesystem::remove(temp_.File("a.dbf"));
  ASSERT_EQ(FindNextEntry(record), 0);
  EXPECT_EQ(record.Name, "c.txt");
  EXPECT_EQ(FindNextEntry(record), support::kNoMoreEntries);
}

TEST_F(FileSearchTest, ClosedSearchFindsNothingMore) {
  SearchRecord record;
  ASSERT_EQ(FindFirstEntry(temp_.File("*"), 0, record), 0);
  // Two names are still to come at this point; closing must drop them.
  FindCloseEntry(record);
  EXPECT_EQ(FindNextEntry(record), support::kNoMoreEntries);
}

}  // namespace
