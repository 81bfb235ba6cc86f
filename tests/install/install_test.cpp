// Installs the built tree into a temporary prefix (`cmake --install`, once for
// the whole run) and checks what an installed Tomekeep consists of: the files
// in their places, the desktop entry, metainfo and manual pages accepted by
// the desktop's and Debian's own checkers, and the installed program keeping
// its files in the user's XDG folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/engine_fixture.h"
#include "tests/common/run_program.h"
#include "tests/common/second_process.h"

namespace install_testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::RunProgram;

// What CTest tells the test about the build it installs.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  // A missing variable fails the running test but doesn't stop it: an ASSERT macro returns without
  // a value, so it can't stand in a function that returns a string. The caller goes on with an
  // empty string.
  if (value == nullptr) ADD_FAILURE() << name << " must be set (CTest sets it)";
  return value ? value : "";
}

// The tests share one installed tree, made before the first of them and deleted after the last.
// They should leave it as they found it, since later tests look at the same files; anything a test
// writes itself belongs in its own temp_.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_folder_ = new testing_support::TempFolder();
    // The outcome is only stored here. SetUp judges it, so a failed install shows up in each test
    // together with the installer's output.
    install_ = RunProgram({Setting("CMAKE_COMMAND"), "--install", Setting("TOMEKEEP_BUILD_DIR"), "--prefix",
                           prefix_folder_->Path()});
  }
  static void TearDownTestSuite() {
    delete prefix_folder_;
    prefix_folder_ = nullptr;
  }
  // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test examines a
  // half-installed tree.
  void SetUp() override { ASSERT_EQ(install_.exit_code, 0) << install_.out << install_.err; }

  static std::string Prefix() { return prefix_folder_->Path(); }
  static std::string Installed(const std::string& path) { return Prefix() + "/" + path; }
  static std::string AppId() { return Setting("TOMEKEEP_APP_ID"); }

  // Runs a program with `NAME=VALUE` settings added to (or, as `-u NAME`,
  // taken from) the environment.
  static ProgramResult RunWith(const std::vector<std::string>& environment, const std::vector<std::string>& argv,
                               const std::string& folder = "") {
    // The order matters to `env`: its options and NAME=VALUE words come first, and the first word
    // that is neither is the program to run. The settings reach only the child; the test's own
    // environment stays unchanged.
    std::vector<std::string> all = {"env"};
    all.insert(all.end(), environment.begin(), environment.end());
    all.insert(all.end(), argv.begin(), argv.end());
    return RunProgram(all, folder);
  }

  // The manual page rendered as text, 80 columns wide, groff's warnings on.
  static ProgramResult RenderManPage(const std::string& page) {
    // Locale and width are fixed because the tests search the rendered text for exact line breaks
    // and indentation. With `cat` as pager nothing waits for a key, and -l renders the installed
    // file itself instead of looking the name up in the system's manual path.
    return RunWith({"LC_ALL=C.UTF-8", "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"},
                   {"man", "--warnings", "-l", Installed("share/man/man1/" + page + ".1.gz")});
  }

  static testing_support::TempFolder* prefix_folder_;
  static ProgramResult install_;
  testing_support::TempFolder temp_;
};

testing_support::TempFolder* InstallTest::prefix_folder_ = nullptr;
ProgramResult InstallTest::install_;

bool IsExecutableFile(const std::string& path) {
  // The file type is checked as well because access() with X_OK also succeeds for a directory that
  // may be searched.
  return fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

// Width and height from a PNG file's header chunk.
std::pair<int, int> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // 24 bytes are just enough: 8 of signature, 4 of chunk length, 4 of chunk type, then width at 16
  // and height at 20, 4 bytes each.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // A missing file or one shorter than 24 bytes leaves the stream failed, so it gives {0, 0} like
  // a file of another format. The letters are compared from byte 1 because the signature starts
  // with a non-letter.
  if (!in || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG") return {0, 0};
  const auto big_endian = [&](int at) {
    // The most significant byte comes first: 0, 0, 1, 0 gives 1 << 8 = 256.
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return {big_endian(16), big_endian(20)};
}

std::string ReadText(const std::string& path) {
  // A file that can't be opened gives an empty string, so the searches in the tests fail rather
  // than pass.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(InstallTest, EveryFileLiesInItsPlace) {
  for (const char* program : {"bin/tomekeep", "bin/tomekeep-db"}) {
    EXPECT_TRUE(IsExecutableFile(Installed(program))) << program;
  }
  for (const std::string& file : std::vector<std::string>{
           "share/applications/" + AppId() + ".desktop", "share/metainfo/" + AppId() + ".metainfo.xml",
        "share/man/man1/tomekeep.1.gz", "share/man/man1/tomekeep-db.1.gz",
        "share/icons/hicolor/scalable/apps/" + AppId() + ".svg", std::string("share/tomekeep/README")}) {
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    // This also proves that the icon exists, because PngSize returns {0, 0} for a missing or
    // foreign file and no expected size is zero.
    EXPECT_EQ(PngSize(Installed("share/icons/hicolor/" + name + "/apps/" + AppId() + ".png")),
              std::make_pair(size, size))
        << name;
  }
}

TEST_F(InstallTest, DesktopEntryPassesTheValidatorAndNamesTheInstalledProgramAndIcon) {
  const std::string entry = Installed("share/applications/" + AppId() + ".desktop");
  const ProgramResult result = RunProgram({"desktop-file-validate", entry});
  EXPECT_EQ(result.exit_code, 0);
  // Both streams must be empty too, so a remark that leaves the exit code at 0 still fails the
  // test.
  EXPECT_EQ(result.out + result.err, "");
  const std::string text = ReadText(entry);
  for (const std::string& line : std::vector<std::string>{"Name=Tomekeep", "GenericName=Catalog Manager",
                                  "Comment=Keep catalogs of your books, music and films", "Exec=tomekeep",
                                  "Icon=" + AppId(), "Categories=Office;Database;"}) {
    // The newlines on both sides make this a match of the whole line: "Name=Tomekeep" can't be
    // found inside a longer key or value.
    EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line;
  }
}

TEST_F(InstallTest, MetainfoPassesAppstreamValidation) {
  // --no-net keeps the result independent of the network.
  const ProgramResult result = RunProgram(
      {"appstreamcli", "validate", "--no-net", "--pedantic", Installed("share/metainfo/" + AppId() + ".metainfo.xml")});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  const std::string text = ReadText(Installed("share/metainfo/" + AppId() + ".metainfo.xml"));
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + AppId() + ".desktop</launchable>"), std::string::npos);
  // The closing quote ends the version, so 1.2 isn't satisfied by 1.20, while further attributes
  // may follow it.
  EXPECT_NE(text.find("<release version=\"" + Setting("TOMEKEEP_VERSION") + "\""), std::string::npos);
}

TEST_F(InstallTest, ManualPagesRenderWithoutWarnings) {
  for (const char* page : {"tomekeep", "tomekeep-db"}) {
    SCOPED_TRACE(page);
    const ProgramResult result = RenderManPage(page);
    EXPECT_EQ(result.exit_code, 0);
    // Formatter warnings arrive on the error stream and need not change the exit code, so the
    // stream is checked separately.
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("\nNAME\n       " + std::string(page) + " - "), std::string::npos) << result.out;
  }
}

// The tool's own list of commands (from --help) against its manual page: each
// command has its section there, each option of its synopsis is explained, and
// every exit status is listed.
TEST_F(InstallTest, ToolManualPageDocumentsEveryCommandOptionAndExitStatus) {
  const ProgramResult help = RunProgram({Installed("bin/tomekeep-db"), "--help"});
  ASSERT_EQ(help.exit_code, 0);
  const std::string page = RenderManPage("tomekeep-db").out;
  // A command line has exactly two blanks before its name; deeper indented lines don't match. The
  // match stops before the line's own newline, which the next match needs as its first character.
  const std::regex command_line("\n  ([a-z]+) ([^\n]*)");
  const std::regex option("--[a-z]+");
  int commands = 0;
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), command_line), end; it != end; ++it) {
    const std::string name = (*it)[1];
    const std::string synopsis = (*it)[2];
    SCOPED_TRACE(name);
    ++commands;
    // The name must be a subheading, indented by three columns, with the synopsis directly below
    // it at seven.
    EXPECT_NE(page.find("\n   " + name + "\n       tomekeep-db " + name + " "), std::string::npos);
    for (std::sregex_iterator o(synopsis.begin(), synopsis.end(), option); o != std::sregex_iterator(); ++o) {
      // The option has to begin a line of body text; a mention in the middle of a sentence doesn't
      // count.
      EXPECT_NE(page.find("\n       " + o->str()), std::string::npos) << o->str();
    }
  }
  // Without this lower bound a changed --help layout that the pattern no longer matches would
  // leave the loop empty and the test passing.
  EXPECT_GE(commands, 8);
  for (const char* option : {"--help", "--version"}) EXPECT_NE(page.find(std::string("\n       ") + option), std::string::npos);
  const size_t exit_status = page.find("\nEXIT STATUS\n");
  ASSERT_NE(exit_status, std::string::npos);
  for (const char* code : {"0", "1", "2"}) {
    // The search starts at the heading, so a lone digit earlier in the page can't stand in for a
    // status.
    EXPECT_NE(page.find(std::string("\n       ") + code + "\n", exit_status), std::string::npos) << code;
  }
}

TEST_F(InstallTest, InstalledProgramsTellTheirVersion) {
  for (const char* program : {"tomekeep", "tomekeep-db"}) {
    const ProgramResult result = RunProgram({Installed(std::string("bin/") + program), "--version"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, std::string(program) + " (Tomekeep) " + Setting("TOMEKEEP_VERSION") +
                              "\nCopyright (C) 2026 The Tomekeep developers\n");
  }
}

// Starts the desktop program (offscreen) with the environment given, waits
// until `folder` appears (the main window makes the catalogs folder as it
// starts) and ends the program again. Whether the folder appeared.
bool StartUntilFolderAppears(const std::string& program, const std::vector<std::string>& environment,
                             const std::string& folder) {
  // TOMEKEEP_HOME is removed so that the tester's own setting has no influence, and the offscreen
  // platform needs no display. The -u option must stand before the assignments.
  std::vector<std::string> argv = {"env", "-u", "TOMEKEEP_HOME", "QT_QPA_PLATFORM=offscreen"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.push_back(program);
  // These pointers lead into the strings of argv, so argv must be complete before they are taken
  // and must not change afterwards. execvp needs the null at the end.
  std::vector<char*> args;
  for (std::string& argument : argv) args.push_back(argument.data());
  args.push_back(nullptr);
  // `env` replaces itself with the program, so this pid becomes the program's own and the signal
  // below reaches it directly.
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(args[0], args.data());
    // Reached only if exec fails. _exit keeps the child from running the test program's exit
    // handlers and flushing its copied output buffers.
    _exit(127);
  }
  bool appeared = false;
  for (int tries = 0; tries < 1200 && !appeared; ++tries) {  // up to a minute, for the sanitizer build
    appeared = fs::is_directory(folder);
    if (!appeared) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The program ended by itself and has now been reaped, so its pid must not be signalled any
    // more. The folder is looked up again because it may have appeared after the check above.
    if (waitpid(pid, nullptr, WNOHANG) == pid) return fs::is_directory(folder);
  }
  kill(pid, SIGTERM);
  testing_support::WaitForExit(pid);
  return appeared;
}

TEST_F(InstallTest, InstalledProgramKeepsItsFilesInTheXdgFolders) {
  const std::string data = temp_.File("data"), config = temp_.File("config");
  EXPECT_TRUE(StartUntilFolderAppears(
      Installed("bin/tomekeep"), {"HOME=" + temp_.File("home"), "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config},
      data + "/tomekeep/Catalogs"));
  EXPECT_TRUE(fs::is_directory(config + "/tomekeep"));
  // The portable copy in the next test does make this folder beside itself; the installed program
  // must not.
  EXPECT_FALSE(fs::exists(Installed("bin/Catalogs")));
}

TEST_F(InstallTest, ProgramCopiedToAPortableFolderKeepsItsFilesBesideIt) {
  fs::create_directories(temp_.File("portable"));
  fs::copy_file(Installed("bin/tomekeep"), temp_.File("portable/tomekeep"));
  // XDG_DATA_HOME is set although it must go unused: the check at the end shows that the program's
  // location, not a missing setting, decided the place.
  const std::string data = temp_.File("data");
  EXPECT_TRUE(StartUntilFolderAppears(temp_.File("portable/tomekeep"),
                                      {"HOME=" + temp_.File("home"), "XDG_DATA_HOME=" + data},
                                      temp_.File("portable/Catalogs")));
  EXPECT_FALSE(fs::exists(data));
}

}  // namespace
}  // namespace install_testing
