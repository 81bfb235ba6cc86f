/*
 * Covers the plain text files that hold history values, one value per line in Windows-1252.
 * SplitLines turns text into lines, WriteHistoryFile replaces a file as a whole, and
 * ReadHistoryFile returns an optional list that is unset for a missing file. Each test works in
 * its own TempFolder and mostly checks raw bytes, so that reader and writer cannot hide each
 * other's mistakes.
 */
#include "catalog/history_files.h"

#include <filesystem>

#include "tests/common/engine_fixture.h"

namespace catalog {
namespace {

using testing_support::ReadAllBytes;
using testing_support::TempFolder;
using testing_support::WriteAllBytes;
using Lines = std::vector<std::string>;

TEST(HistoryFilesTest, LinesEndWithCrLfOrLfOrCr) {
  struct Case {
    const char* text;
    Lines lines;
  };
  // A line end closes a line and does not open another, so "a\r\n" would give one line, not two.
  // CR LF in that order is one end; in "a\n\rb" the LF and the CR each end a line, which leaves an
  // empty one between.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {" x \r\n", {" x "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

TEST(HistoryFilesTest, WritesWindows1252LinesEachEndedByCrLf) {
  TempFolder temp;
  WriteHistoryFile(temp.File("Books.author"), {"Tolkien", "Cam\xE9ra", ""});
  // The accented letter stays the single byte E9, and the empty value still gets its own CR LF.
  const std::vector<unsigned char> expected = {'T', 'o', 'l', 'k', 'i', 'e', 'n', '\r', '\n', 'C', 'a', 'm',
                                               0xE9, 'r', 'a', '\r', '\n', '\r', '\n'};
  EXPECT_EQ(ReadAllBytes(temp.File("Books.author")), expected);
  EXPECT_EQ(*ReadHistoryFile(temp.File("Books.author")), (Lines{"Tolkien", "Cam\xE9ra", ""}));
}

TEST(HistoryFilesTest, OverwritesTheWholeFileAndAnEmptyListLeavesItEmpty) {
  TempFolder temp;
  WriteHistoryFile(temp.File("x.genre"), {"one", "two"});
  WriteHistoryFile(temp.File("x.genre"), {});
  EXPECT_TRUE(ReadAllBytes(temp.File("x.genre")).empty());
  // An existing empty file reads as an empty list, which differs from the unset result for a
  // missing file.
  EXPECT_EQ(*ReadHistoryFile(temp.File("x.genre")), Lines{});
}

TEST(HistoryFilesTest, MissingFileReadsAsNothing) {
  TempFolder temp;
  EXPECT_FALSE(ReadHistoryFile(temp.File("none.author")));
}

TEST(HistoryFilesTest, FileIsFoundWithoutRegardToCase) {
  TempFolder temp;
  WriteAllBytes(temp.File("BOOKS.AUTHOR"), {'a', '\n'});
  EXPECT_EQ(*ReadHistoryFile(temp.File("Books.author")), Lines{"a"});
  // The write must go to the existing BOOKS.AUTHOR and not create a second file beside it. The
  // last check relies on a file system that tells upper and lower case apart.
  WriteHistoryFile(temp.File("Books.author"), {"b"});
  EXPECT_EQ(ReadAllBytes(temp.File("BOOKS.AUTHOR")), (std::vector<unsigned char>{'b', '\r', '\n'}));
  EXPECT_FALSE(std::filesystem::exists(temp.File("Books.author")));
}

TEST(HistoryFilesTest, FileThatCannotBeWrittenOrReadRaisesAFileError) {
  TempFolder temp;
  try {
    WriteHistoryFile(temp.File("missing/Books.author"), {"a"});
    FAIL() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create file \"" + temp.File("missing/Books.author") + "\". No such file or directory");
  }
  // Root can read a file whatever its permission bits say, so this part is left out for that user.
  if (geteuid() != 0) {
    WriteAllBytes(temp.File("locked.genre"), {'a'});
    std::filesystem::permissions(temp.File("locked.genre"), std::filesystem::perms::none);
    EXPECT_THROW(ReadHistoryFile(temp.File("locked.genre")), EFileError);
  }
}

}  // namespace
}  // namespace catalog
