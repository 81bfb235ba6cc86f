/*
 * Tests the Windows-style INI calls on real files: looking up a value with a default, its integer
 * form, and writing, adding or removing one entry. The table-driven fixtures prepare a file, make
 * one call and compare the returned value or the whole file byte for byte, so blanks, line ends
 * and the UTF-8 mark count too. Single tests cover the file system side: names matched without
 * regard to case, replacement in one step, permissions, links, accented folders and failures.
 * Every test works in its own temporary folder, so none depends on what another left behind.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/io_result.h"
#include "tests/common/engine_fixture.h"

namespace platform {
namespace {

using testing_support::ReadAllBytes;
using testing_support::TempFolder;
using testing_support::WriteAllBytes;

// Takes the bytes over unchanged, so line ends and a UTF-8 mark stay visible to the comparisons.
std::string ReadText(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadAllBytes(path);
  return {bytes.begin(), bytes.end()};
}

void WriteText(const std::string& path, const std::string& text) {
  WriteAllBytes(path, {text.begin(), text.end()});
}

// Lists hidden files too, so a temporary file left by a write would show, but does not descend
// into subfolders. The order of a directory_iterator is unspecified: comparing with more than one
// name would need a sort first.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// --- reading -----------------------------------------------------------------

struct ReadCase {
  // Becomes part of the test name, so it must be unique in its table and hold only letters, digits
  // and underscores.
  const char* name;
  const char* file;
  const char* section;
  const char* key;
  // Returned when the section or key is absent, but not when the key is there with an empty value.
  const char* default_value;
  const char* expected;
};

class ProfileStringReadTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  TempFolder temp_;
};

// Each row is one file text and one lookup. Lookup stops at the first match: with [Audio] followed
// by [AUDIO], a key that stands only in the second section counts as missing and gives the
// default. A key before the first header, or after a header without its closing bracket, belongs
// to no section.
TEST_P(ProfileStringReadTest, ReadsAsWindowsDoes) {
  const ReadCase& test = GetParam();
  const std::string path = temp_.File("Tomekeep.ini");
  WriteText(path, test.file);
  EXPECT_EQ(GetPrivateProfileString(test.section, test.key, test.default_value, path), test.expected);
}

// Some literals are split, as in "\xDC" "bersicht", because a hex escape swallows every hex digit
// after it and would take the "be" along. 0xDC and 0xFC are the capital and small form of one
// letter in Windows-1252, as are 0xC9 and 0xE9. Only one matching pair of outer quotes is
// stripped: 'x' gives x, while a lone quote or a mixed pair stays. The default loses trailing
// blanks but keeps leading ones, so " dflt  " comes back as " dflt".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStringReadTest,
    ::testing::Values(
        ReadCase{"Plain", "[Audio]\r\nPlayerType=1\r\nUserPlayer=/usr/bin/vlc\r\n", "Audio", "UserPlayer", "",
                 "/usr/bin/vlc"},
        ReadCase{"SectionAndKeyIgnoreCase", "[audio]\r\nuserplayer=x\r\n", "AUDIO", "UserPlayer", "", "x"},
        ReadCase{"AnsiLettersIgnoreCase", "[\xDC" "bersicht]\r\n\xC9t\xE9=1\r\n", "\xFC" "BERSICHT", "\xE9T\xC9",
                 "", "1"},
        ReadCase{"BlanksAroundNamesAndValue", "  [ Audio ]  \r\n\t UserPlayer \t=  my player  \r\n", "Audio",
                 "UserPlayer", "", "my player"},
        ReadCase{"BlanksAroundRequestedNames", "[Audio]\r\nUserPlayer=x\r\n", " Audio ", " UserPlayer ", "", "x"},
        ReadCase{"LineFeedsOnly", "[Audio]\nUserPlayer=x\n", "Audio", "UserPlayer", "", "x"},
        ReadCase{"NoFinalLineEnd", "[Audio]\r\nUserPlayer=x", "Audio", "UserPlayer", "", "x"},
        ReadCase{"Utf8Mark", "\xEF\xBB\xBF[Audio]\r\nUserPlayer=x\r\n", "Audio", "UserPlayer", "", "x"},
        ReadCase{"DoubleQuotesStripped", "[Audio]\r\nUserPlayer=\"/opt/my player\"\r\n", "Audio", "UserPlayer",
                 "", "/opt/my player"},
        ReadCase{"SingleQuotesStripped", "[Audio]\r\nUserPlayer='x'\r\n", "Audio", "UserPlayer", "", "x"},
        ReadCase{"UnmatchedQuotesKept", "[Audio]\r\nUserPlayer=\"x'\r\n", "Audio", "UserPlayer", "", "\"x'"},
        ReadCase{"LoneQuoteKept", "[Audio]\r\nUserPlayer=\"\r\n", "Audio", "UserPlayer", "", "\""},
        ReadCase{"InnerQuotesKept", "[Audio]\r\nUserPlayer=a \"b\" c\r\n", "Audio", "UserPlayer", "", "a \"b\" c"},
        ReadCase{"NoEscapes", "[Audio]\r\nUserPlayer=C:\\Tools\\n.exe\r\n", "Audio", "UserPlayer", "",
                 "C:\\Tools\\n.exe"},
        ReadCase{"EqualsInValue", "[Audio]\r\nUserPlayer=a=b\r\n", "Audio", "UserPlayer", "", "a=b"},
        ReadCase{"EmptyValueIsNotTheDefault", "[Audio]\r\nUserPlayer=\r\n", "Audio", "UserPlayer", "dflt", ""},
        ReadCase{"KeyWithoutEqualsIsEmpty", "[Audio]\r\nUserPlayer\r\n", "Audio", "UserPlayer", "dflt", ""},
        ReadCase{"MissingKey", "[Audio]\r\nPlayerType=1\r\n", "Audio", "UserPlayer", "dflt", "dflt"},
        ReadCase{"MissingSection", "[Video]\r\nUserPlayer=x\r\n", "Audio", "UserPlayer", "dflt", "dflt"},
        ReadCase{"KeyOfAnotherSection", "[Audio]\r\nPlayerType=1\r\n[Video]\r\nUserPlayer=x\r\n", "Audio",
                 "UserPlayer", "", ""},
        ReadCase{"KeyBeforeAnySection", "UserPlayer=x\r\n[Audio]\r\n", "Audio", "UserPlayer", "dflt", "dflt"},
        ReadCase{"CommentIsNoKey", "[Audio]\r\n;UserPlayer=x\r\n", "Audio", "UserPlayer", "dflt", "dflt"},
        ReadCase{"SemicolonLaterIsPartOfTheValue", "[Audio]\r\nUserPlayer=a ; b\r\n", "Audio", "UserPlayer", "",
                 "a ; b"},
        ReadCase{"FirstKeyWins", "[Audio]\r\nUserPlayer=first\r\nuserplayer=second\r\n", "Audio", "UserPlayer",
                 "", "first"},
        ReadCase{"FirstSectionWins", "[Audio]\r\nPlayerType=1\r\n[AUDIO]\r\nUserPlayer=x\r\n", "Audio",
                 "UserPlayer", "dflt", "dflt"},
        ReadCase{"HeaderWithoutCloseBracketIsNoSection", "[Audio\r\nUserPlayer=x\r\n", "Audio", "UserPlayer",
                 "dflt", "dflt"},
        ReadCase{"DefaultLosesTrailingBlanks", "", "Audio", "UserPlayer", " dflt  ", " dflt"},
        ReadCase{"EmptyFile", "", "Audio", "UserPlayer", "", ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Reading has no error result: a missing file, a missing folder and a folder in place of the file
// all look like a missing key.
TEST(ProfileStringRead, MissingFileOrFolderGivesTheDefault) {
  TempFolder temp;
  EXPECT_EQ(GetPrivateProfileString("Audio", "UserPlayer", "dflt", temp.File("none.ini")), "dflt");
  EXPECT_EQ(GetPrivateProfileString("Audio", "UserPlayer", "dflt", temp.File("no/such/none.ini")), "dflt");
  EXPECT_EQ(GetPrivateProfileInt("Audio", "PlayerType", -1, temp.File("none.ini")), -1);
  EXPECT_EQ(GetPrivateProfileString("Audio", "UserPlayer", "dflt", temp.Path()), "dflt");  // a folder
}

// The file on disk is in capitals and the request is not. The default of -1 differs from the
// stored 2, so a file that was not found cannot pass.
TEST(ProfileStringRead, PathIsMatchedWithoutRegardToCase) {
  TempFolder temp;
  WriteText(temp.File("TOMEKEEP.INI"), "[Audio]\r\nPlayerType=2\r\n");
  EXPECT_EQ(GetPrivateProfileInt("Audio", "PlayerType", -1, temp.File("Tomekeep.ini")), 2);
}

struct IntCase {
  const char* value;  // null: no such key
  int expected;
};

class ProfileIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ProfileIntTest, ParsesAsWindowsDoes) {
  TempFolder temp;
  const std::string path = temp.File("settings.ini");
  const IntCase& test = GetParam();
  // A null value leaves out the whole key line, while an empty one writes "PlayerType=" with
  // nothing after it. Both must give the default.
  WriteText(path, test.value != nullptr ? std::string("[Audio]\r\nPlayerType=") + test.value + "\r\n" : "[Audio]\r\n");
  EXPECT_EQ(GetPrivateProfileInt("Audio", "PlayerType", -1, path), test.expected) << (test.value ? test.value : "");
}

// Text that does not start with a number gives 0, not the default, and parsing stops at the first
// character that does not fit: "2abc" gives 2. The prefixes 0x, 0b and 0o choose the base, so
// "0x1F" is 16 + 15 = 31 and "0o17" is 8 + 7 = 15, but a plain leading zero does not: "010" is 10.
// Larger numbers wrap to 32 bits: 4294967295 is 2^32 - 1 and becomes -1, and 4294967297 becomes 1.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileIntTest,
                         ::testing::Values(IntCase{nullptr, -1}, IntCase{"", -1}, IntCase{"0", 0}, IntCase{"1", 1},
                                           IntCase{"2", 2}, IntCase{"7", 7}, IntCase{"  2  ", 2},
                                           IntCase{"-1", -1}, IntCase{"+5", 5}, IntCase{"2abc", 2},
                                           IntCase{"abc", 0}, IntCase{"-", 0}, IntCase{"\"1\"", 1},
                                           IntCase{"0x1F", 31}, IntCase{"0b101", 5}, IntCase{"0o17", 15},
                                           IntCase{"010", 10}, IntCase{"2147483647", INT_MAX},
                                           IntCase{"4294967295", -1}, IntCase{"4294967297", 1}));

// --- writing -----------------------------------------------------------------

struct WriteCase {
  const char* name;
  const char* before;  // null: no file
  const char* section;
  // Without a key the whole section is removed.
  std::optional<std::string> key;
  // Without a value the key is removed. An empty string is different: it keeps the key and writes
  // "UserPlayer=".
  std::optional<std::string> value;
  const char* after;  // null: no file
};

class ProfileStringWriteTest : public ::testing::TestWithParam<WriteCase> {
 protected:
  TempFolder temp_;
};

TEST_P(ProfileStringWriteTest, ChangesOnlyItsLine) {
  const WriteCase& test = GetParam();
  const std::string path = temp_.File("Tomekeep.ini");
  if (test.before != nullptr) WriteText(path, test.before);
  // Removing something that is not there also counts as success, so every row expects kIoOk.
  ASSERT_EQ(WritePrivateProfileString(test.section, test.key, test.value, path), kIoOk);
  if (test.after == nullptr) {
    EXPECT_FALSE(std::filesystem::exists(path));
  } else {
    // Compares the complete file, so a change to any line other than the intended one fails the
    // test.
    EXPECT_EQ(ReadText(path), test.after);
  }
}

// A new key goes after the last filled line of its section, before the blank line that separates
// the next one. A new section gets a blank line in front unless the file already ends with one. A
// replaced line keeps the stored spelling of its key but loses the blanks: "  playertype = 1"
// becomes "playertype=0". Removing a section takes everything up to the next header, comments
// included. Any real change writes CR LF throughout, while removing a missing key leaves even bare
// line feeds and a missing final line end as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStringWriteTest,
    ::testing::Values(
        WriteCase{"CreatesTheFile", nullptr, "Audio", "PlayerType", "1", "[Audio]\r\nPlayerType=1\r\n"},
        WriteCase{"ReplacesTheValue", "[Audio]\r\nPlayerType=1\r\nUserPlayer=\r\n", "Audio", "PlayerType", "2",
                  "[Audio]\r\nPlayerType=2\r\nUserPlayer=\r\n"},
        WriteCase{"KeepsTheStoredSpellingAndDropsBlanksAroundEquals", "[audio]\r\n  playertype = 1\r\n", "Audio",
                  "PlayerType", "0", "[audio]\r\nplayertype=0\r\n"},
        WriteCase{"KeepsCommentsBlankLinesAndOtherSections",
                  "; Tomekeep settings\r\n\r\n[Window]\r\nLeft=10\r\n\r\n[Audio]\r\n; 0 default, 1 internal\r\n"
                  "PlayerType=1\r\n\r\n[Other]\r\nX=y\r\n",
                  "Audio", "PlayerType", "2",
                  "; Tomekeep settings\r\n\r\n[Window]\r\nLeft=10\r\n\r\n[Audio]\r\n; 0 default, 1 internal\r\n"
                  "PlayerType=2\r\n\r\n[Other]\r\nX=y\r\n"},
        WriteCase{"AppendsAMissingKeyToItsSection", "[Audio]\r\nPlayerType=1\r\n\r\n[Other]\r\nX=y\r\n", "audio",
                  "UserPlayer", "/usr/bin/vlc",
                  "[Audio]\r\nPlayerType=1\r\nUserPlayer=/usr/bin/vlc\r\n\r\n[Other]\r\nX=y\r\n"},
        WriteCase{"AppendsAKeyToAnEmptySection", "[Audio]\r\n[Other]\r\n", "Audio", "PlayerType", "1",
                  "[Audio]\r\nPlayerType=1\r\n[Other]\r\n"},
        WriteCase{"AppendsAMissingSection", "[Window]\r\nLeft=10\r\n", "Audio", "PlayerType", "0",
                  "[Window]\r\nLeft=10\r\n\r\n[Audio]\r\nPlayerType=0\r\n"},
        WriteCase{"AppendsAfterATrailingBlankLine", "[Window]\r\nLeft=10\r\n\r\n", "Audio", "PlayerType", "0",
                  "[Window]\r\nLeft=10\r\n\r\n[Audio]\r\nPlayerType=0\r\n"},
        WriteCase{"WritesCrLfEverywhere", "[Audio]\nPlayerType=1\nUserPlayer=x", "Audio", "PlayerType", "2",
                  "[Audio]\r\nPlayerType=2\r\nUserPlayer=x\r\n"},
        WriteCase{"KeepsTheUtf8Mark", "\xEF\xBB\xBF[Audio]\r\nPlayerType=1\r\n", "Audio", "PlayerType", "2",
                  "\xEF\xBB\xBF[Audio]\r\nPlayerType=2\r\n"},
        WriteCase{"WritesTheValueAsGiven", nullptr, "Audio", "UserPlayer", " C:\\a \"b\";c ",
                  "[Audio]\r\nUserPlayer= C:\\a \"b\";c \r\n"},
        WriteCase{"WritesAnEmptyValue", nullptr, "Audio", "UserPlayer", "", "[Audio]\r\nUserPlayer=\r\n"},
        WriteCase{"RemovesAKey", "[Audio]\r\nPlayerType=1\r\nUserPlayer=x\r\n", "Audio", "playertype",
                  std::nullopt, "[Audio]\r\nUserPlayer=x\r\n"},
        WriteCase{"RemovesASection", "[Audio]\r\nPlayerType=1\r\n; note\r\n[Other]\r\nX=y\r\n", "AUDIO",
                  std::nullopt, std::nullopt, "[Other]\r\nX=y\r\n"},
        WriteCase{"RemovingFromAMissingFileCreatesNothing", nullptr, "Audio", "PlayerType", std::nullopt,
                  nullptr},
        WriteCase{"RemovingAMissingKeyChangesNothing", "[Audio]\nPlayerType=1", "Audio", "UserPlayer",
                  std::nullopt, "[Audio]\nPlayerType=1"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(ProfileStringWrite, WhatIsWrittenReadsBack) {
  TempFolder temp;
  const std::string path = temp.File("Tomekeep.ini");
  ASSERT_EQ(WritePrivateProfileString("Audio", "PlayerType", "1", path), kIoOk);
  ASSERT_EQ(WritePrivateProfileString("Audio", "UserPlayer", "/opt/player one/play", path), kIoOk);
  // Replaces the line written first, so PlayerType stays above UserPlayer in the final text and
  // the other key is not disturbed.
  ASSERT_EQ(WritePrivateProfileString("Audio", "PlayerType", "0", path), kIoOk);
  EXPECT_EQ(GetPrivateProfileInt("Audio", "PlayerType", -1, path), 0);
  EXPECT_EQ(GetPrivateProfileString("Audio", "UserPlayer", "", path), "/opt/player one/play");
  EXPECT_EQ(ReadText(path), "[Audio]\r\nPlayerType=0\r\nUserPlayer=/opt/player one/play\r\n");
}

struct RefusedCase {
  const char* name;
  const char* section;
  std::optional<std::string> key;
  std::optional<std::string> value;
};

class ProfileStringRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// Names and values that could not be read back as the same entry are refused with kIoInvalidData,
// and the existing file keeps its exact bytes.
TEST_P(ProfileStringRefusedTest, LeavesTheFileAlone) {
  TempFolder temp;
  const std::string path = temp.File("Tomekeep.ini");
  const std::string before = "[Audio]\r\nPlayerType=1\r\n";
  WriteText(path, before);
  const RefusedCase& test = GetParam();
  EXPECT_EQ(WritePrivateProfileString(test.section, test.key, test.value, path), kIoInvalidData);
  EXPECT_EQ(ReadText(path), before);
}

// A line break in a value would turn its rest into lines of their own: the first row would add a
// second [Audio] header and another PlayerType. The key "PlayerType=2" would be read back as
// PlayerType with the value "2=x", and a key starting with a bracket or semicolon would read as a
// header or comment. A key of blanks counts as empty. An empty section name is refused even for a
// removal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileStringRefusedTest,
    ::testing::Values(RefusedCase{"LineFeedInValue", "Audio", "UserPlayer", "x\n[Audio]\nPlayerType=2"},
                      RefusedCase{"CarriageReturnInValue", "Audio", "UserPlayer", "x\ry"},
                      RefusedCase{"LineBreakInKey", "Audio", "User\nPlayer", "x"},
                      RefusedCase{"EqualsInKey", "Audio", "PlayerType=2", "x"},
                      RefusedCase{"KeyLikeASection", "Audio", "[Other]", "x"},
                      RefusedCase{"KeyLikeAComment", "Audio", ";PlayerType", "x"},
                      RefusedCase{"EmptyKey", "Audio", "  ", "x"},
                      RefusedCase{"BracketInSection", "Au]dio", "PlayerType", "x"},
                      RefusedCase{"LineBreakInSection", "Audio\r\n", "PlayerType", "x"},
                      RefusedCase{"EmptySection", "", std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// --- replacing the file in one step ----------------------------------------------

TEST(ProfileStringWrite, ReplacesTheFileInsteadOfRewritingIt) {
  TempFolder temp;
  const std::string path = temp.File("Tomekeep.ini");
  const std::string before = "[Audio]\r\nPlayerType=1\r\n";
  WriteText(path, before);
  // A reader that opened the old file keeps seeing all of it.
  int old_file = open(path.c_str(), O_RDONLY);
  // The descriptor is opened before the write and stays tied to the file it opened, whatever the
  // path leads to later.
  ASSERT_GE(old_file, 0);
  ASSERT_EQ(WritePrivateProfileString("Audio", "PlayerType", "2", path), kIoOk);
  // Larger than the 23 bytes of the old text, so content that had grown would be seen as well.
  std::string seen(64, '\0');
  // Cuts the buffer to the number of bytes read, so that the unused zero bytes do not spoil the
  // comparison.
  seen.resize(static_cast<size_t>(pread(old_file, seen.data(), seen.size(), 0)));
  close(old_file);
  // Had the write changed the file in place, the old descriptor would now show PlayerType=2.
  EXPECT_EQ(seen, before);
  EXPECT_EQ(ReadText(path), "[Audio]\r\nPlayerType=2\r\n");
  // Nothing is left over beside it.
  EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"Tomekeep.ini"});
}

// Since a write puts a new file in place of the old one, the permissions have to be carried over
// explicitly. Mode 0640 is set by hand so that the usual creation mode of a new file would not
// match it.
TEST(ProfileStringWrite, KeepsThePermissionsOfTheFile) {
  TempFolder temp;
  const std::string path = temp.File("Tomekeep.ini");
  WriteText(path, "[Audio]\r\nPlayerType=1\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WritePrivateProfileString("Audio", "PlayerType", "2", path), kIoOk);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode holds together with the permissions.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ProfileStringWrite, UpdatesTheFileOfAnyCaseInsteadOfAddingOne) {
  TempFolder temp;
  WriteText(temp.File("TOMEKEEP.INI"), "[Audio]\r\nPlayerType=1\r\n");
  ASSERT_EQ(WritePrivateProfileString("Audio", "PlayerType", "2", temp.File("Tomekeep.ini")), kIoOk);
  // A single entry in the old spelling shows both that no second file was added and that the
  // replacement did not rename the file to the requested spelling.
  EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"TOMEKEEP.INI"});
  EXPECT_EQ(ReadText(temp.File("TOMEKEEP.INI")), "[Audio]\r\nPlayerType=2\r\n");
}

TEST(ProfileStringWrite, WritesThroughASymbolicLink) {
  TempFolder temp;
  std::filesystem::create_directory(temp.File("real"));
  WriteText(temp.File("real/settings.ini"), "[Audio]\r\nPlayerType=1\r\n");
  std::filesystem::create_symlink(temp.File("real/settings.ini"), temp.File("Tomekeep.ini"));
  // Renaming a new file over this path would replace the link itself and leave the real settings
  // unchanged, so the write has to follow the link to its target first.
  ASSERT_EQ(WritePrivateProfileString("Audio", "PlayerType", "2", temp.File("Tomekeep.ini")), kIoOk);
  EXPECT_TRUE(std::filesystem::is_symlink(temp.File("Tomekeep.ini")));
  EXPECT_EQ(ReadText(temp.File("real/settings.ini")), "[Audio]\r\nPlayerType=2\r\n");
  // The replacement happens in the folder of the target, so that is where a leftover would lie.
  EXPECT_EQ(FolderEntries(temp.File("real")), std::vector<std::string>{"settings.ini"});
}

TEST(ProfileStringWrite, FailuresAreReportedAndChangeNothing) {
  TempFolder temp;
  // Only the file itself is created on demand. A missing folder is reported and not made.
  EXPECT_EQ(WritePrivateProfileString("Audio", "PlayerType", "1", temp.File("missing/Tomekeep.ini")),
            kIoPathNotFound);
  EXPECT_FALSE(std::filesystem::exists(temp.File("missing")));

  // A folder where the file should be: refused, the folder untouched.
  std::filesystem::create_directory(temp.File("Tomekeep.ini"));
  // Asks only for a failure, without fixing which code reports it.
  EXPECT_NE(WritePrivateProfileString("Audio", "PlayerType", "1", temp.File("Tomekeep.ini")), kIoOk);
  EXPECT_TRUE(std::filesystem::is_directory(temp.File("Tomekeep.ini")));
  // Also shows that the failed write cleaned up any temporary file it had made beside the folder.
  EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"Tomekeep.ini"});
}

}  // namespace

// The path is engine text (Windows-1252); the folder on disk has its UTF-8 name.
TEST(ProfileStringPath, FolderWithAnAccentedNameIsReadAndWritten) {
  TempFolder temp;
  // The letter is the two bytes C3 BC in UTF-8 and the single byte FC in Windows-1252. The
  // literals are split because the "c" that follows is a hex digit and would become part of the
  // escape.
  std::filesystem::create_directory(temp.File("B\xC3\xBC" "cher"));
  const std::string path = temp.File("B\xFC" "cher/Tomekeep.ini");
  ASSERT_EQ(WritePrivateProfileString("Audio", "PlayerType", "1", path), kIoOk);
  // Read through the UTF-8 name, which shows that the write went into the existing folder and not
  // into a new one named with the raw byte.
  EXPECT_EQ(ReadText(temp.File("B\xC3\xBC" "cher/Tomekeep.ini")), "[Audio]\r\nPlayerType=1\r\n");
  // 0xDC is the capital of 0xFC, so folder and file must both be found regardless of case,
  // accented letter included. A miss would give -1.
  EXPECT_EQ(GetPrivateProfileInt("Audio", "PlayerType", -1, temp.File("B\xDC" "CHER/TOMEKEEP.INI")), 1);
}

}  // namespace platform
