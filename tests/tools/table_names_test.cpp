// Table names as the command line gives them: words such as "ALIAS" or
// "EXCLUSIVE", blanks, quotes and leading dashes are part of the name, and
// every command opens exactly the file named ("create" takes "--" before a
// name that starts with a dash).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/engine_fixture.h"
#include "tests/tools/command_fixture.h"

namespace {

using testing_support::ProgramResult;

class TableNamesTest : public testing_support::CommandTest {
 protected:
  static void ExpectRun(const ProgramResult& result, const std::string& name) {
    EXPECT_EQ(result.err, "") << name;
    EXPECT_EQ(result.exit_code, 0) << name;
  }
};

const std::vector<std::string> kNames = {
    "my ALIAS shelf.dbf", "shelf EXCLUSIVE.dbf", "books exclusive alias b.dbf", "lists LINKED LIST.dbf",
    "old VIRTUAL FILE.dbf", "shelf .dbf",         "two  blanks.dbf",           "say \"hello\".dbf",
    "it's.dbf",           "-dash.dbf",           "alias.dbf",
};

TEST_F(TableNamesTest, CreateAppendInfoAndDumpOpenTheFileNamed) {
  for (const std::string& name : kNames) {
    ExpectRun(Run({"create", "--", name, "title, C, 10, 0"}), name);
    ASSERT_TRUE(std::filesystem::exists(temp_.File(name))) << name;
    ExpectRun(Run({"append", name}, "title\nDune\n"), name);
    const ProgramResult info = Run({"info", name});
    ExpectRun(info, name);
    EXPECT_NE(info.out.find("1"), std::string::npos) << name;
    ExpectOutput(Run({"dump", name}), "_recno,_deleted,TITLE\r\n1,0,Dune\r\n");
  }
}

// With "my.dbf" beside it, the rows for "my ALIAS shelf.dbf" go into that file
// and not into "my.dbf"; the same for a name that ends in " EXCLUSIVE".
TEST_F(TableNamesTest, AppendWritesIntoTheNamedFileNotIntoTheOneItsFirstWordNames) {
  for (const std::string& name : {std::string("my ALIAS shelf.dbf"), std::string("my EXCLUSIVE")}) {
    ExpectRun(Run({"create", "--force", "my.dbf", "title, C, 10, 0"}), "my.dbf");
    ExpectRun(Run({"create", "--force", name, "title, C, 10, 0"}), name);
    ExpectRun(Run({"append", name}, "title\nDune\n"), name);
    ExpectOutput(Run({"dump", name}), "_recno,_deleted,TITLE\r\n1,0,Dune\r\n");
    ExpectOutput(Run({"dump", "my.dbf"}), "_recno,_deleted,TITLE\r\n");
  }
}

// A missing table is named in the message as it was given, not upper-cased.
TEST_F(TableNamesTest, MessagesShowTheNameAsGiven) {
  const ProgramResult result = Run({"info", "nonexist.dbf"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error # 2 (File not found)\nFailure to open " + temp_.File("nonexist.dbf") + " [USE/OpenDbf]\n");
}

}  // namespace
