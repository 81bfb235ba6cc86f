/*
 * Indexes an empty table through the engine and compares what the tags command prints for it, then
 * checks the command's errors for an absent index file, a damaged one and a missing argument.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tables.h"
#include "index/make_index.h"
#include "tests/index/field_key_source.h"
#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

using TagsCommandTest = CommandTest;

TEST_F(TagsCommandTest, PrintsTwoIndexListLinesPerTag) {
  const std::string table = EmptyCatalog();
  engine::Use(table + " exclusive");
  ASSERT_TRUE(mdx::MakeIndexWith({{"TITLE", "UPPER(TITLE)", "", false, false},
                                  {"YEAR", "YEAR", "OWNED=T", true, false},
                                  {"B\xDC" "cher", "AUTHOR", "", false, true}},
                                 "", FieldKeys()))
      << support::TakeErrorDetail();
  // The exclusive open would keep the command, a program of its own, out of the table.
  engine::CloseDbf();
  // The index condition fills a tag's second line, which stays empty without one; the name's byte
  // DC comes out as UTF-8 C3 9C.
  ExpectOutput(Run({"tags", "books"}),
               "TITLE,F,F,UPPER(TITLE)\n\nYEAR,T,F,YEAR\nOWNED=T\nB\xC3\x9C" "CHER,F,T,AUTHOR\n\n");
}

TEST_F(TagsCommandTest, TableWithoutIndexFileOrWithADamagedOne) {
  EmptyCatalog();
  ExpectFailure(Run({"tags", "books"}), 1, "tomekeep-db tags: books has no index file\n");
  WriteAllBytes(temp_.File("books.mdx"), std::vector<unsigned char>(100, 0));
  ExpectFailure(Run({"tags", "books"}), 1,
                "Error # 222 (Corrupted index file)\nUnable to open index: " + temp_.File("books.mdx") +
                    " [ReadTagDefinitions]\n");
  ExpectFailure(Run({"tags"}), 2, "usage: tomekeep-db tags TABLE\n");
}

}  // namespace
}  // namespace testing_support
