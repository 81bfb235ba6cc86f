/*
 * Runs support::UniqueFilename against real folders and checks both the path it returns and the
 * file it leaves on disk. The fixture points the platform's temporary folder at the test's own
 * folder and takes that setting back afterwards; some tests redirect it in between to an accented,
 * missing or relative folder. Failures show as an empty name with an error code and text, or as an
 * exception once raising is switched on. For two programs asking at once, forked children collect
 * names and send them back through pipes.
 */
#include "support/temp_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "tests/support/file_test_fixture.h"

namespace {

class UniqueFilenameTest : public testing_support::FileHelperTest {
 protected:
  void SetUp() override {
    FileHelperTest::SetUp();
    // Set after the base set-up and cleared before the base tear-down, so the override lasts no
    // longer than the fixture.
    platform::SetTemporaryFolderForTests(temp_.Path());
  }
  void TearDown() override {
    platform::ClearTemporaryFolderForTests();
    FileHelperTest::TearDown();
  }

  // Counts entries of whatever kind directly in the folder, so a stray leftover would upset the
  // totals too.
  size_t FilesInFolder() const {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp_.Path())) ++count;
    return count;
  }
};

// Asks for `count` names in a child process and hands them back through a pipe.
class NamingProcess {
 public:
  explicit NamingProcess(int count) {
    int names[2];
    if (pipe(names) != 0) std::abort();
    // The child gets a copy of the parent's memory, so two children forked in a row start from the
    // same in-process state.
    pid_ = fork();
    if (pid_ == 0) {
      close(names[0]);
      std::string all;
      for (int i = 0; i < count; ++i) all += support::UniqueFilename() + "\n";
      size_t done = 0;
      while (done < all.size()) {
        // A pipe may take fewer bytes than offered; the loop goes on from where the last write
        // stopped.
        const ssize_t n = write(names[1], all.data() + done, all.size() - done);
        if (n <= 0) _exit(1);
        done += static_cast<size_t>(n);
      }
      // _exit skips exit handlers and the flushing of stdio buffers copied from the parent, so the
      // child does not repeat the test program's output.
      _exit(0);
    }
    // While the parent held this end open, read() in Names() would never see the end of the data
    // and would hang.
    close(names[1]);
    from_child_ = names[0];
  }

  // The names the child got, once it has finished.
  std::vector<std::string> Names() {
    // Reading comes before waitpid, because a child with more output than the pipe holds cannot
    // exit until it is drained. Call this once per object: it closes the descriptor and reaps the
    // child.
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(from_child_, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
    close(from_child_);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
      names.push_back(all.substr(start, end - start));
    }
    return names;
  }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1;
};

TEST_F(UniqueFilenameTest, CreatesDistinctEmptyPrivateFilesInTheTemporaryFolder) {
  const std::regex form(temp_.Path() + "/VXP[0-9A-F]{4}\\.TMP");
  std::set<std::string> names;
  for (int i = 0; i < 500; ++i) {
    const std::string path = support::UniqueFilename();
    ASSERT_TRUE(std::regex_match(path, form)) << path;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 500u);
  EXPECT_EQ(FilesInFolder(), 500u);
  EXPECT_EQ(support::ErrorCode(), 0);
}

TEST_F(UniqueFilenameTest, SkipsNamesThatAreTakenAndLeavesThoseFilesAlone) {
  // Names are tried one after another, so take the next twenty ahead of it.
  const std::string first = support::UniqueFilename();
  // The last eight characters are the digits and the extension: "00FF.TMP" gives "00FF", which is
  // 255.
  unsigned number = std::stoul(first.substr(first.size() - 8, 4), nullptr, 16);
  std::set<std::string> taken;
  for (int i = 0; i < 20; ++i) {
    // Counts from 1 to 0xFFFF and wraps past zero: 0xFFFE gives 0xFFFF, and 0xFFFF gives 1.
    number = number % 0xFFFF + 1;
    char name[16];
    std::snprintf(name, sizeof name, "VXP%04X.TMP", number);
    taken.insert(temp_.File(name));
    testing_support::WriteAllBytes(temp_.File(name), {'k', 'e', 'e', 'p'});
  }
  const std::string next = support::UniqueFilename();
  EXPECT_NE(next, "");
  EXPECT_NE(next, first);
  EXPECT_EQ(taken.count(next), 0u) << next;
  for (const std::string& path : taken) {
    EXPECT_EQ(testing_support::ReadAllBytes(path), (std::vector<unsigned char>{'k', 'e', 'e', 'p'})) << path;
  }
}

TEST_F(UniqueFilenameTest, TwoProgramsAskingAtOnceGetDifferentFiles) {
  NamingProcess first(300);
  NamingProcess second(300);
  std::vector<std::string> names = first.Names();
  const std::vector<std::string> more = second.Names();
  ASSERT_EQ(names.size(), 300u);
  ASSERT_EQ(more.size(), 300u);
  names.insert(names.end(), more.begin(), more.end());
  const std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), 600u);
  EXPECT_EQ(distinct.count(""), 0u);
  EXPECT_EQ(FilesInFolder(), 600u);
}

// The temporary folder is engine text; the file is made under its UTF-8 name.
TEST_F(UniqueFilenameTest, WorksInAFolderWithAccents) {
  support::AutoReportOff quiet;
  std::filesystem::create_directory(temp_.File("T\xC3\xA9mp"));
  platform::SetTemporaryFolderForTests(temp_.File("T\xE9mp"));
  const std::string path = support::UniqueFilename();
  // The placeholder only supplies the length; the name part is 11 characters, 3 + 4 digits + 4.
  ASSERT_EQ(path.size(), temp_.File("T\xE9mp/VXPnnnn.TMP").size()) << path;
  EXPECT_EQ(path.substr(0, path.size() - 11), temp_.File("T\xE9mp/"));
  EXPECT_TRUE(std::filesystem::is_regular_file(temp_.File("T\xC3\xA9mp/") + path.substr(path.size() - 11)));
}

TEST_F(UniqueFilenameTest, AMissingFolderRecordsPathNotFound) {
  support::AutoReportOff quiet;
  platform::SetTemporaryFolderForTests(temp_.File("gone"));
  EXPECT_EQ(support::UniqueFilename(), "");
  EXPECT_EQ(support::ErrorCode(), 3);
  EXPECT_EQ(support::LastErrorText(), "Error # 3 (Path not found)\r\nError requesting unique file name [UniqueFilename]");

  // A plain file in the folder's place must give the same code as a missing folder.
  platform::SetTemporaryFolderForTests(MakeFile("plain-file"));
  EXPECT_EQ(support::UniqueFilename(), "");
  EXPECT_EQ(support::ErrorCode(), 3);
}

TEST_F(UniqueFilenameTest, AFailureIsReportedAtOnceWhenAutoReportIsOn) {
  support::SetRaiseOnError(true);
  platform::SetTemporaryFolderForTests(temp_.File("gone"));
  EXPECT_THROW(support::UniqueFilename(), support::EVexalError);
}

TEST_F(UniqueFilenameTest, ARelativeTemporaryFolderGivesAFullPath) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(temp_.Path());
  std::filesystem::create_directory("work");
  platform::SetTemporaryFolderForTests("work/");
  const std::string path = support::UniqueFilename();
  // The working directory belongs to the whole process, so it is put back before the check.
  std::filesystem::current_path(before);
  EXPECT_EQ(path.rfind(temp_.File("work/VXP"), 0), 0u) << path;
}

}  // namespace
