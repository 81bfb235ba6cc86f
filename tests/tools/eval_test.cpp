// tomekeep-db eval and dump --for, run as the real program.
#include <string>

#include "tests/common/dbf_builder.h"
#include "tests/tools/command_fixture.h"

namespace {

using testing_support::DbfBuilder;
using testing_support::WriteAllBytes;

// Gives each test a fresh books.dbf of three records with an empty memo file beside it, then runs
// `eval` on one record or `dump --for` over the table and compares the output, the messages and
// the exit code. The expected values depend on the records' contents and count, so a change to
// SetUp reaches the case table and the tests of --for and of record ranges.
class EvalTest : public testing_support::CommandTest {
 protected:
  // Record 1 ordinary, 2 deleted, 3 blank; text in code page 850 (OEM).
  void SetUp() override {
    CommandTest::SetUp();
    DbfBuilder books(0x8B);
    books.Field("TITLE", 'C', 12).Field("AUTHOR", 'C', 16).Field("YEAR", 'N', 4).Field("PRICE", 'N', 7, 2);
    books.Field("BOUGHT", 'D', 8).Field("OWNED", 'L', 1).Field("NOTES", 'M', 10);
    // One literal holds the whole 58-byte record: 12+16+4+7+8+1+10, without separators. Each value
    // must keep its field's width.
    books.Record("Dune        Frank Herbert   1965  12.5019201008T          ");
    // 0x90 is É in code page 850, which is why the expected texts show "Émile". The quotes in the
    // title exercise the doubling in the output.
    books.Record("Say \"hi\"    \x90mile Zola      1801   7.25        F          ", true);
    books.Record("");
    books.WriteTo(temp_.File("books.dbf"));
    // The table's empty dBASE IV memo file, as `create` writes it: next free
    // block 1, the table's name, block size 512.
    WriteAllBytes(temp_.File("books.dbt"), {1, 0, 0, 0, 0, 0, 0, 0, 'b', 'o', 'o', 'k', 's', 0, 0, 0,
                                            0, 0, 2, 1, 0, 2, 0, 0});
  }
};

// The record number is kept as text because it is passed as a command-line argument; out is the
// complete expected output, both lines.
struct EvalCase {
  const char* record;
  const char* expression;
  const char* out;
};

// Joins the books table of EvalTest with a parameter, so SetUp runs anew for each case.
class EvalCases : public EvalTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(EvalCases, PrintTheFiguresAndTheValue) {
  ExpectOutput(Run({"eval", "books", GetParam().record, GetParam().expression}), GetParam().out);
}

// The first line gives the type and two figures, the second the value. The figures do not round
// the value: PRICE / 3 is "N 13 2" but prints 4.16666666666667. Texts are quoted with their
// trailing blanks kept, and a blank date prints an empty line. Record 0 stands past the end: its
// fields are blank and RECNO() gives 4, one more than the three records. Subtracting dates gives
// days, 37764 from 8 October 1920 to 29 February 2024.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvalCases,
    ::testing::Values(EvalCase{"1", "UPPER(TITLE)+STR(YEAR,4)", "C 0 2\n\"DUNE        1965\"\n"},
                      EvalCase{"1", "TITLE", "C 12 2\n\"Dune        \"\n"},
                      EvalCase{"2", "TRIM(TITLE) + ' ' + AUTHOR", "C 0 2\n\"Say \"\"hi\"\" Émile Zola      \"\n"},
                      EvalCase{"1", "YEAR > 1950 .AND. 'ER' $ UPPER(AUTHOR)", "L 1 2\n.T.\n"},
                      EvalCase{"2", "DELETED()", "L 1 2\n.T.\n"},
                      EvalCase{"1", "YEAR", "N 4 0\n1965\n"},
                      EvalCase{"1", "PRICE / 3", "N 13 2\n4.16666666666667\n"},
                      EvalCase{"1", "-PRICE * 1E20", "N 13 2\n-1250000000000000000000\n"},
                      EvalCase{"1", "0.001 * YEAR", "N 4 2\n1.965\n"},
                      EvalCase{"1", "BOUGHT + 1", "D 8 2\n19201009\n"},
                      EvalCase{"1", "DTOC(BOUGHT)", "C 0 2\n\"10/08/1920\"\n"},
                      EvalCase{"1", "CTOD('02/29/2024') - BOUGHT", "N 8 2\n37764\n"},
                      EvalCase{"3", "BOUGHT", "D 8 2\n\n"},
                      EvalCase{"0", "TITLE + '|'", "C 0 2\n\"            |\"\n"},
                      EvalCase{"0", "RECNO()", "N 13 2\n4\n"},
                      EvalCase{"1", "NOTES", "M 256 2\n\"\"\n"},
                      EvalCase{"1", "OWNED", "L 1 2\n.T.\n"}));

// A number a field cannot hold shows as the asterisks such a field would
// store, over the expression's width.
TEST_F(EvalTest, InfiniteAndUndefinedNumbersShowAsAsterisks) {
  // 10^400 is beyond the range of a double and becomes infinite, and 0 times that is undefined.
  // Either sign and the undefined value print the same 13 asterisks, matching the width 13 on the
  // first line.
  for (const char* expression : {"10^400", "-10^400", "0 * 10^400", "YEAR * 10^400"}) {
    SCOPED_TRACE(expression);
    ExpectOutput(Run({"eval", "books", "1", expression}), "N 13 2\n*************\n");
  }
  ExpectOutput(Run({"eval", "books", "1", "STR(10^400, 5)"}), "C 0 2\n\"*****\"\n");
}

// Repeats "ab" until the text is `length` characters long.
std::string AbText(size_t length) {
  // An even length so far adds "a", an odd one "b". AbText(255) therefore ends in "a", just as
  // repeated "ab" does when cut at 255.
  std::string text;
  while (text.size() < length) text += text.size() % 2 == 0 ? 'a' : 'b';
  return text;
}

TEST_F(EvalTest, TextsAtTheLongestAndTooLongExpressionsAreSaidSo) {
  // 200 copies make 400 characters, of which 255 are printed. The run still succeeds, with the
  // notice on the error stream, so the value on standard output stays usable.
  const testing_support::ProgramResult long_text = Run({"eval", "books", "1", "REPLICATE('ab', 200)"});
  EXPECT_EQ(long_text.exit_code, 0);
  EXPECT_EQ(long_text.out, "C 0 2\n\"" + AbText(255) + "\"\n");
  EXPECT_EQ(long_text.err,
            "tomekeep-db eval: the text reaches 255 characters, the most an expression's text holds, and may have "
            "been cut there\n");
  // 127 copies make 254 characters, one below the limit, so the text comes out whole and without
  // the notice.
  ExpectOutput(Run({"eval", "books", "1", "REPLICATE('ab', 127)"}), "C 0 2\n\"" + AbText(254) + "\"\n");
  std::string sum = "1";
  // The sum is 1 + 150 * 2 = 301 characters long, and ">0" makes it 303 for the dump. Unlike a
  // long result, a long expression is refused and not evaluated in part.
  for (int i = 0; i < 150; ++i) sum += "+1";
  ExpectFailure(Run({"eval", "books", "1", sum}), 1,
                "tomekeep-db eval: the expression is 301 characters long; the expression engine reads at most 255\n");
  ExpectFailure(Run({"dump", "--for", sum + ">0", "books"}), 1,
                "tomekeep-db dump: --for: the expression is 303 characters long; the expression engine reads at most "
                "255\n");
}

TEST_F(EvalTest, AnsiTablesAreReadAsWindows1252) {
  DbfBuilder names(0x03);
  // 0xC9 is É in Windows-1252 but a line-drawing character in code page 850, so a correct "émile"
  // shows that --ansi took effect before LOWER was applied.
  names.Field("NAME", 'C', 5).Record("\xC9mile");
  names.WriteTo(temp_.File("names.dbf"));
  ExpectOutput(Run({"eval", "--ansi", "names", "1", "LOWER(NAME)"}), "C 5 2\n\"émile\"\n");
}

TEST_F(EvalTest, ACompileErrorPrintsTheEngineMessage) {
  ExpectFailure(Run({"eval", "books", "1", "YEAR +"}), 1,
                "Error # 351 (Error in expression)\nError in expression : Syntax error\n[YEAR +]\n [AssignExpr]\n");
  // A type mismatch is found while compiling, so it carries the same error number, 351, as the
  // syntax error above.
  ExpectFailure(Run({"eval", "books", "1", "YEAR + TITLE"}), 1,
                "Error # 351 (Error in expression)\nError in expression : PARSER:Type mismatch in expression \"+\"\n"
                "[YEAR + TITLE]\n [AssignExpr]\n");
}

TEST_F(EvalTest, AnEvaluationErrorPrintsTheEngineMessage) {
  // The expression compiles, and the failure comes with the record's values, hence error 358 and
  // not 351. Division by zero is an error, whereas an overflowing power prints asterisks and
  // succeeds.
  ExpectFailure(Run({"eval", "books", "1", "YEAR / 0"}), 1,
                "Error # 358 (Error during evaluation)\nError during evaluation: Divide by 0 [Evaluate/Engine]\n");
}

TEST_F(EvalTest, BadArgumentsAreRefused) {
  const std::string usage = "usage: tomekeep-db eval [--ansi] TABLE RECNO EXPRESSION\n";
  ExpectFailure(Run({"eval", "books", "x", "1"}), 2, usage);
  ExpectFailure(Run({"eval", "books", "-1", "1"}), 2, usage);
  ExpectFailure(Run({"eval", "books", "1"}), 2, usage);
  // 4 is a well-formed number but lies past the three records, so the engine reports it with exit
  // code 1; the malformed arguments above exit with 2.
  ExpectFailure(Run({"eval", "books", "4", "1"}), 1,
                "Error # 212 (Request beyond range)\nInvalid record number = 4 Database \"" +
                    temp_.Path() + "/books.dbf" + "\" [GO]\n");
}

TEST_F(EvalTest, DumpForListsOnlyTheRecordsThatPass) {
  // Record 1 passes by its year, 1965. Record 2, from 1801, passes because it is deleted. Record 3
  // has a blank year and is not deleted, so it is left out.
  ExpectOutput(Run({"dump", "--for", "YEAR > 1900 .OR. DELETED()", "books"}),
               "_recno,_deleted,TITLE,AUTHOR,YEAR,PRICE,BOUGHT,OWNED,NOTES\r\n"
               "1,0,Dune,Frank Herbert,1965,12.50,19201008,T,\r\n"
               "2,1,\"Say \"\"hi\"\"\",Émile Zola,1801,7.25,,F,\r\n");
  // The condition may follow the table name. Blank dates do not equal the given one, so records 2
  // and 3 drop out.
  ExpectOutput(Run({"dump", "books", "--for", "BOUGHT = CTOD('10/08/1920')"}),
               "_recno,_deleted,TITLE,AUTHOR,YEAR,PRICE,BOUGHT,OWNED,NOTES\r\n"
               "1,0,Dune,Frank Herbert,1965,12.50,19201008,T,\r\n");
}

TEST_F(EvalTest, DumpForNeedsALogicalExpression) {
  // The expression compiles, but its type C cannot decide whether a record passes, so the command
  // fails with 1.
  ExpectFailure(Run({"dump", "--for", "TITLE", "books"}), 1,
                "tomekeep-db dump: the --for expression is of type C, not logical (L)\n");
  ExpectFailure(Run({"dump", "--for", "TITLE =", "books"}), 1,
                "Error # 351 (Error in expression)\nError in expression : Syntax error\n[TITLE =]\n [AssignExpr]\n");
  // As the last argument, --for has no expression to take, which is a usage error and exits with
  // 2.
  ExpectFailure(Run({"dump", "books", "--for"}), 2, "usage: tomekeep-db dump [--ansi] [--memo-blocks] [--for EXPRESSION] [--order TAG] TABLE\n");
}

}  // namespace
