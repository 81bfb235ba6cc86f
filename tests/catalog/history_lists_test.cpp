/*
 * Exercises the three lists of earlier values, for authors, publishers and genres, in memory and
 * on disk. Add and AddAll filter what comes in, while Load takes over file lines unfiltered. Save
 * and Load share one base path and add .author, .publisher and .genre to it, in that order. The
 * order matters when a save fails halfway, as the last test shows.
 */
#include "catalog/history_lists.h"

#include <filesystem>

#include "catalog/history_files.h"
#include "tests/common/engine_fixture.h"

namespace catalog {
namespace {

using testing_support::ReadAllBytes;
using testing_support::TempFolder;
using testing_support::WriteAllBytes;
using Values = HistoryLists::Values;

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(HistoryListsTest, ValuesKeepTheOrderFirstAddedAndRefuseEmptyTextAndCaseVariants) {
  HistoryLists lists;
  // "TOLKIEN" and "le guin" are refused as case variants and "" as empty. " Asimov" goes in beside
  // "Asimov", because blanks count in the comparison.
  for (const char* name : {"Tolkien", "Le Guin", "TOLKIEN", "", "Asimov", "le guin", " Asimov"}) {
    lists.Add(kAuthors, name);
  }
  EXPECT_EQ(lists.List(kAuthors), (Values{"Tolkien", "Le Guin", "Asimov", " Asimov"}));
  EXPECT_TRUE(lists.Add(kGenres, "\xC9tude"));   // Etude with E acute
  EXPECT_FALSE(lists.Add(kGenres, "\xE9TUDE"));  // its small e acute is the same letter
  EXPECT_EQ(lists.List(kGenres), Values{"\xC9tude"});
  EXPECT_TRUE(lists.List(kPublishers).empty());
}

TEST(HistoryListsTest, AddAllAddsEachShownValueToItsList) {
  HistoryLists lists;
  lists.Add(kAuthors, "Herbert");
  // The values stand in the order author, publisher, genre. "herbert" is refused by the same rule
  // as in Add, so the first spelling remains.
  lists.AddAll({"herbert", "Chilton", "SF"});
  EXPECT_EQ(lists.List(kAuthors), Values{"Herbert"});
  EXPECT_EQ(lists.List(kPublishers), Values{"Chilton"});
  EXPECT_EQ(lists.List(kGenres), Values{"SF"});
}

TEST(HistoryListsTest, SaveWritesTheThreeFilesWhole) {
  TempFolder temp;
  HistoryLists lists;
  lists.AddAll({"Herbert", "", "SF"});
  lists.Save(temp.File("Books"));
  EXPECT_EQ(ReadAllBytes(temp.File("Books.author")), Bytes("Herbert\r\n"));
  // An empty list still gets its file, with no bytes in it.
  EXPECT_EQ(ReadAllBytes(temp.File("Books.publisher")), Bytes(""));
  EXPECT_EQ(ReadAllBytes(temp.File("Books.genre")), Bytes("SF\r\n"));
}

TEST(HistoryListsTest, LoadReplacesTheListsOfExistingFilesOnlyAndTakesTheirLinesAsTheyAre) {
  TempFolder temp;
  HistoryLists lists;
  lists.AddAll({"typed", "", "kept"});
  // The lines break the rules of Add on purpose: "A" repeats "a", and the last line is empty. Both
  // must survive loading.
  WriteAllBytes(temp.File("Books.author"), Bytes("b\r\na\nA\r\n\r\n"));
  WriteAllBytes(temp.File("Books.publisher"), Bytes("Gollancz"));
  // No Books.genre exists, so its flag is false and that list keeps "kept". The publisher line
  // counts although no line break ends it.
  EXPECT_EQ(lists.Load(temp.File("Books")), (std::array<bool, kHistoryCount>{true, true, false}));
  EXPECT_EQ(lists.List(kAuthors), (Values{"b", "a", "A", ""}));
  EXPECT_EQ(lists.List(kPublishers), Values{"Gollancz"});
  EXPECT_EQ(lists.List(kGenres), Values{"kept"});
}

TEST(HistoryListsTest, AFileThatCannotBeWrittenRaisesAFileErrorAfterTheOnesBeforeIt) {
  TempFolder temp;
  // A directory under this name makes the second of the three writes fail, also for a user whom
  // file permissions would not stop.
  std::filesystem::create_directory(temp.File("Books.publisher"));
  HistoryLists lists;
  lists.AddAll({"Herbert", "Chilton", "SF"});
  EXPECT_THROW(lists.Save(temp.File("Books")), EFileError);
  EXPECT_EQ(ReadAllBytes(temp.File("Books.author")), Bytes("Herbert\r\n"));
  // The error ends the save at once: the author file is already written and the genre file is
  // never begun.
  EXPECT_FALSE(std::filesystem::exists(temp.File("Books.genre")));
}

}  // namespace
}  // namespace catalog
