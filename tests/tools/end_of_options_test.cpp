// "--" ends the options of every command of tomekeep-db: what follows it is
// taken as a name, also when it starts with "-".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/command_fixture.h"

namespace {

using testing_support::ProgramResult;

struct DashCase {
  std::vector<std::string> args;
  std::string input;
  std::string out;
};

class EndOfOptionsTest : public testing_support::CommandTest {
 protected:
  // import-music runs GStreamer: it gets the settings the audio tests run it
  // under (GLib's allocator, the leak suppressions of a sanitizer build).
  ProgramResult RunCommand(const std::vector<std::string>& args, const std::string& input) const {
    if (args[0] != "import-music") return Run(args, input);
    std::vector<std::string> argv = {"env", "G_SLICE=always-malloc", "G_DEBUG=gc-friendly",
                                     "LSAN_OPTIONS=suppressions=" GSTREAMER_SUPPRESSIONS
                                     ":fast_unwind_on_malloc=0:print_suppressions=0",
                                     std::getenv("TOMEKEEP_DB")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::RunProgram(argv, temp_.Path(), input);
  }
};

// One run of every command on files whose names start with "-", in an order
// in which each finds what the ones before it made.
TEST_F(EndOfOptionsTest, EveryCommandTakesNamesStartingWithADashAfterIt) {
  std::filesystem::create_directory(temp_.File("-music"));
  std::ofstream(temp_.File("-books.csv")) << "title,author\nDune,Herbert\n";
  const std::vector<DashCase> cases = {
      {{"create", "--", "-dash.dbf", "title, C, 20, 0", "year, N, 4, 0", "notes, M, 10, 0"}, "",
       "-dash.dbf\n-dash.dbt\n"},
      {{"append", "--", "-dash.dbf"}, "TITLE,YEAR,NOTES\nDune,1965,sand\n", "1 records appended\n"},
      {{"info", "--", "-dash.dbf"}, "", ""},
      {{"dump", "--", "-dash.dbf"}, "", "_recno,_deleted,TITLE,YEAR,NOTES\r\n1,0,Dune,1965,sand\r\n"},
      {{"locate", "--", "-dash.dbf", "TITLE", "Dune"}, "", "1\n"},
      {{"eval", "--", "-dash.dbf", "1", "-YEAR"}, "", "N 4 0\n-1965\n"},
      {{"memo", "--", "-dash.dbf", "1", "NOTES"}, "", "sand"},
      {{"memo", "--set", "--", "-dash.dbf", "1", "NOTES"}, "dunes", ""},
      {{"index", "--", "-dash.dbf", "TITLE", "UPPER(TITLE)"}, "", "1 tags built\n"},
      {{"tags", "--", "-dash.dbf"}, "", "TITLE,F,F,UPPER(TITLE)\n\n"},
      {{"reindex", "--", "-dash.dbf"}, "", "1 tags rebuilt\n"},
      {{"check", "--", "-dash.dbf"}, "", "TITLE: 1 keys, in order, as the records give them\n"},
      {{"find", "--", "-dash.dbf", "TITLE", "DUNE"}, "", "1\n"},
      {{"delete", "--", "-dash.dbf", "1"}, "", ""},
      {{"recall", "--", "-dash.dbf", "1"}, "", ""},
      {{"pack", "--", "-dash.dbf"}, "", "1 records kept\nindex rebuilt\n"},
      {{"import", "--", "-cat.dbf", "-books.csv"}, "", "1 entry added, 0 skipped, 0 changed\n"},
      {{"import-music", "--", "-cat.dbf", "-music"}, "",
       "0 entries added, 0 skipped, 0 changed; 0 not audio, 0 unreadable\n"},
      {{"export", "--", "-cat.dbf", "-out.csv"}, "", "1 entries exported\n"},
  };
  for (const DashCase& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProgramResult result = RunCommand(c.args, c.input);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_code, 0);
    if (c.args[0] == "info") {
      EXPECT_EQ(result.out.rfind("Version byte:     0x8B\n", 0), 0u) << result.out;
    } else {
      EXPECT_EQ(result.out, c.out);
    }
  }
  EXPECT_EQ(Run({"memo", "--", "-dash.dbf", "1", "NOTES"}).out, "dunes");
  std::stringstream exported;
  exported << std::ifstream(temp_.File("-out.csv")).rdbuf();
  EXPECT_EQ(exported.str(), "title,author,publisher,year,genre,tags,file\r\nDune,Herbert,,,,,\r\n");
}

// Before "--" an unknown option is still a usage error, after it a name.
TEST_F(EndOfOptionsTest, OptionsBeforeItAreStillChecked) {
  EXPECT_EQ(Run({"info", "--x"}).err, "usage: tomekeep-db info TABLE\n");
  EXPECT_EQ(Run({"tags", "--x"}).exit_code, 2);
  const ProgramResult missing = Run({"info", "--", "--x"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "Error # 2 (File not found)\nFailure to open " + temp_.Path() + "/--x.dbf [USE/OpenDbf]\n");
}

}  // namespace
