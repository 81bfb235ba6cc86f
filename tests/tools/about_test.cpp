/*
 * Checks what tomekeep-db prints for --version and --help, and holds the help text against the
 * command list that a run without arguments prints as its usage error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

using AboutTest = CommandTest;

TEST_F(AboutTest, VersionNamesTheToolThePackageAndTheCopyright) {
  ExpectOutput(Run({"--version"}),
               "tomekeep-db (Tomekeep) " TOMEKEEP_PRODUCT_VERSION "\nCopyright (C) 2026 The Tomekeep developers\n");
}

TEST_F(AboutTest, HelpListsEveryCommandWithWhatItDoesOnStandardOutput) {
  const ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: tomekeep-db COMMAND ARGUMENTS...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\n  info TABLE\n        version byte, header form, counts, lengths, fields\n"),
            std::string::npos);
  EXPECT_NE(help.out.find("\n      --help     display this help and exit\n"
                          "      --version  output version information and exit\n"),
            std::string::npos);
  const std::string ending = "Full documentation: man tomekeep-db\nTomekeep home page: <https://tomekeep.example.org>\n";
  // The min keeps the start position from wrapping below zero when the output is shorter than the
  // ending; the comparison then fails instead of substr throwing.
  EXPECT_EQ(help.out.substr(help.out.size() - std::min(help.out.size(), ending.size())), ending);
  // The same commands as the usage error lists, each followed by its summary.
  const std::string usage = Run({}).err;
  // Takes the newline before a command line but not the one after it, so neighbouring lines both
  // match.
  const std::regex command_line("\n  ([^\n]+)");
  int commands = 0;
  for (std::sregex_iterator it(usage.begin(), usage.end(), command_line), end; it != end; ++it, ++commands) {
    EXPECT_NE(help.out.find("\n  " + (*it)[1].str() + "\n        "), std::string::npos) << (*it)[1];
  }
  // Without a minimum, a usage text with no matching lines would pass with nothing compared.
  EXPECT_GE(commands, 8);
}

}  // namespace
}  // namespace testing_support
