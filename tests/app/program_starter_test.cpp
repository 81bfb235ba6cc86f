/*
 * Starts real child programs through QtProgramStarter and looks at what reached them. A small
 * shell script writes its working folder and arguments to a report file, and the test waits for
 * that file, because Start reports the start and not the end of the program. The second test
 * checks that a start which can't work returns false.
 */
#include "app/program_starter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/common/engine_fixture.h"

namespace app_testing {
namespace {

using testing_support::TempFolder;

class QtProgramStarterTest : public ::testing::Test {
 protected:
  // A program that writes its working folder and its arguments, one a line,
  // into `report`.
  std::string ReportingProgram(const std::string& report) {
    // The blank in the name is deliberate: a starter that split the path would look for a program
    // called "report".
    const std::string program = temp_.File("report args");
    // The script writes to a .part file and renames it when done, so a report that exists is
    // complete. The stream is a temporary that closes at the end of this statement, before the
    // script is run.
    std::ofstream(program) << "#!/bin/sh\n"
                              "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << report
                           << ".part'\nmv '" << report << ".part' '" << report << "'\n";
    chmod(program.c_str(), 0755);
    return program;
  }
  // The report once it is there. The limit only keeps a broken build from
  // hanging; a healthy one gets there in a fraction of it.
  static std::string WaitForReport(const std::string& report) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ostringstream text;
    // If the time ran out there is no file to read, and the result is an empty text that fails the
    // comparison.
    text << std::ifstream(report).rdbuf();
    return text.str();
  }

  TempFolder temp_;
  app::QtProgramStarter starter_;
};

TEST_F(QtProgramStarterTest, ArgumentsArriveOneByOneAsGivenInTheWorkingFolder) {
  const std::string report = temp_.File("report");
  const std::string folder = temp_.File("work folder");
  std::filesystem::create_directory(folder);
  // Quotes, $(...), the semicolon and the star would all be changed by a shell. The empty argument
  // must survive too; it shows as a blank line in the report.
  const QStringList arguments = {"/music/a \"b\" 'c' $(touch x); d*.mp3", "-v", "", "caf\u00e9 \u20ac"};
  ASSERT_TRUE(starter_.Start(QString::fromStdString(ReportingProgram(report)), arguments,
                             QString::fromStdString(folder)));
  // The script uses pwd -P, which resolves symbolic links, so the expected folder has to be
  // canonical as well.
  EXPECT_EQ(WaitForReport(report), std::filesystem::canonical(folder).string() +
                                       "\n/music/a \"b\" 'c' $(touch x); d*.mp3\n-v\n\ncaf\u00e9 \u20ac\n");
  // A shell expanding $(touch x) would have left this file in the working folder.
  EXPECT_FALSE(std::filesystem::exists(folder + "/x"));
}

TEST_F(QtProgramStarterTest, ProgramsThatCannotStartAreRefused) {
  const std::string report = temp_.File("report");
  const QString folder = QString::fromStdString(temp_.Path());
  EXPECT_FALSE(starter_.Start("", {"a"}, folder));
  EXPECT_FALSE(starter_.Start(QString::fromStdString(temp_.File("no such program")), {"a"}, folder));
  // Here the program itself is fine and only the working folder is missing.
  EXPECT_FALSE(starter_.Start(QString::fromStdString(ReportingProgram(report)), {"a"},
                              QString::fromStdString(temp_.File("no such folder"))));
  EXPECT_FALSE(std::filesystem::exists(report));
}

}  // namespace
}  // namespace app_testing
