// tomekeep-db create, run as the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/create.h"
#include "platform/files.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"
#include "tests/common/run_program.h"
#include "tests/tools/command_fixture.h"
#include "tests/common/second_process.h"

namespace {

using engine::FieldEntry;
using testing_support::ProgramResult;
using testing_support::ReadAllBytes;
using Bytes = std::vector<unsigned char>;

// Seven fields, so the empty table takes 32 + 7 * 32 bytes of header, a terminator and an end
// mark: 258 bytes.
const std::vector<std::string> kCatalogFields = {"title, C, 80, 0", "author, C, 80, 0", "publisher, C, 80, 0",
                                                 "year, N, 4, 0",   "genre, C, 80, 0",  "tags, C, 254, 0",
                                                 "file, C, 254, 0"};

const std::string kUsage = "usage: tomekeep-db create [--force] [--memo dbase3|dbase4|foxpro] TABLE FIELD...\n";

// Creates tables in two ways, through the program and in-process through the engine, so that tests
// can compare the two results byte for byte.
class CreateToolTest : public testing_support::CommandTest {
 protected:

  // Options go before the table name, in the order the usage line gives. Tests that need another
  // order or too few arguments call Run directly.
  ProgramResult Create(const std::string& table, const std::vector<std::string>& fields,
                       const std::vector<std::string>& options = {}) const {
    std::vector<std::string> args = {"create"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(table);
    args.insert(args.end(), fields.begin(), fields.end());
    return Run(args);
  }

  // The bytes the engine writes for these definitions (created in-process).
  Bytes EngineBytes(std::vector<FieldEntry> fields) {
    const std::string path = temp_.File("reference.dbf");
    engine::CreateDbf(path, fields);
    ExpectNoError();
    Bytes bytes = ReadAllBytes(path);
    // The reference table is removed once read, so it does not stay among the files the program
    // made.
    std::remove(path.c_str());
    return bytes;
  }

  // Prints the program's error text along with a wrong exit code, which ExpectOutput does not.
  static void ExpectCreated(const ProgramResult& result, const std::string& out) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
  }

};

// Both tables are written today; the date bytes 1-3 are left out.
void ExpectSameTableBytes(Bytes a, Bytes b) {
  // The fills below need four bytes in each table. A failed ASSERT here leaves only this helper;
  // the calling test goes on.
  ASSERT_GE(a.size(), 4u);
  ASSERT_GE(b.size(), 4u);
  std::fill(a.begin() + 1, a.begin() + 4, 0);
  std::fill(b.begin() + 1, b.begin() + 4, 0);
  EXPECT_EQ(a, b);
}

TEST_F(CreateToolTest, CreatesTheCatalogTableAsTheEngineDoes) {
  // A name without an extension gets ".DBF", and the program prints the name of the file it made.
  ExpectCreated(Create("catalog", kCatalogFields), "catalog.DBF\n");
  const Bytes bytes = ReadAllBytes(temp_.File("catalog.DBF"));
  ASSERT_EQ(bytes.size(), 258u);
  ExpectSameTableBytes(bytes, EngineBytes({{"title", 'C', 80, 0},
                                           {"author", 'C', 80, 0},
                                           {"publisher", 'C', 80, 0},
                                           {"year", 'N', 4, 0},
                                           {"genre", 'C', 80, 0},
                                           {"tags", 'C', 254, 0},
                                           {"file", 'C', 254, 0}}));
  // The comparison blanks the date, so the month byte gets a range check of its own.
  EXPECT_GE(bytes[2], 1);
  EXPECT_LE(bytes[2], 12);
}

TEST_F(CreateToolTest, FieldsMayHaveBlanksOrNoneAndEmptyNumbersCountAsZero) {
  // Empty numbers are passed on as 0, yet the memo and date fields must come out like the
  // reference's lengths of 10 and 8. "008" is read as decimal 8. The memo file is reported on a
  // second line, its extension in the case of the table's.
  ExpectCreated(Create(temp_.File("Books.dbf"), {"title,c,20,0", "  notes , m , , ", " price,N, 008 ,2 ", "born, d,,"}),
                temp_.File("Books.dbf") + "\n" + temp_.File("Books.dbt") + "\n");
  ExpectSameTableBytes(ReadAllBytes(temp_.File("Books.dbf")),
                       EngineBytes({{"TITLE", 'C', 20, 0}, {"NOTES", 'M', 10, 0}, {"PRICE", 'N', 8, 2},
                                    {"BORN", 'D', 8, 0}}));
  EXPECT_EQ(ReadAllBytes(temp_.File("Books.dbt")).size(), 24u);
}

TEST_F(CreateToolTest, FieldNamesAreTakenFromUtf8ToWindows1252) {
  // The two UTF-8 bytes of the a-umlaut become the single byte E4, which stays as it is while the
  // ASCII letters around it are upper-cased. The three bytes of the euro sign become 80.
  ExpectCreated(Create("names", {"n\xC3\xA4me, C, 5, 0", "\xE2\x82\xAC, N, 6, 2"}), "names.DBF\n");
  const Bytes bytes = ReadAllBytes(temp_.File("names.DBF"));
  ASSERT_EQ(bytes.size(), 32u + 64 + 2);
  // Each field's 32-byte entry starts with an 11-byte name padded with NULs; the entries begin at
  // 32 and 64. The explicit length keeps the NULs, at which a plain literal would be cut off.
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 43), std::string("N\xE4ME\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(std::string(bytes.begin() + 64, bytes.begin() + 75), std::string("\x80\0\0\0\0\0\0\0\0\0\0", 11));
}

TEST_F(CreateToolTest, Utf8TablePathIsUsedAsGiven) {
  // The literal is split because "c" is a hex digit and would otherwise be taken into the \xBC
  // escape.
  const std::string folder = temp_.File("b\xC3\xBC" "cher");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ExpectCreated(Create(folder + "/liste.dbf", {"title, C, 10, 0"}), folder + "/liste.dbf\n");
  // One field makes 32 + 32 + 1 + 1 = 66 bytes.
  EXPECT_EQ(ReadAllBytes(folder + "/liste.dbf").size(), 66u);
}

TEST_F(CreateToolTest, ExistingTableIsRefusedWithoutForce) {
  testing_support::DbfBuilder old(0x03);
  old.Field("KEEP", 'C', 4).Record("data");
  const Bytes old_bytes = old.Bytes();
  // The file on disk is in capitals while the command says "catalog". The existing file is found
  // all the same, the message gives its name as on disk, and --force writes to that name.
  testing_support::WriteAllBytes(temp_.File("CATALOG.DBF"), old_bytes);
  ExpectFailure(Create("catalog", kCatalogFields), 1,
                "tomekeep-db create: CATALOG.DBF exists already (--force replaces it)\n");
  EXPECT_EQ(ReadAllBytes(temp_.File("CATALOG.DBF")), old_bytes);

  ExpectCreated(Create("catalog", kCatalogFields, {"--force"}), "CATALOG.DBF\n");
  EXPECT_EQ(ReadAllBytes(temp_.File("CATALOG.DBF")).size(), 258u);
}

TEST_F(CreateToolTest, ExistingMemoFileIsRefusedOnlyForATableWithMemoFields) {
  const Bytes memo(1024, 'x');
  testing_support::WriteAllBytes(temp_.File("books.dbt"), memo);
  ExpectFailure(Create("books.dbf", {"title, C, 10, 0", "notes, M, 10, 0"}), 1,
                "tomekeep-db create: books.dbt exists already (--force replaces it)\n");
  EXPECT_EQ(ReadAllBytes(temp_.File("books.dbt")), memo);
  // The memo file is checked before anything is written, so a refusal leaves no half-made table
  // behind.
  EXPECT_FALSE(platform::FileExists(temp_.File("books.dbf")));

  // Without memo fields the old .dbt is no obstacle and keeps its bytes. The table made here then
  // sets up the next case, where both files are in the way and each gets its own line.
  ExpectCreated(Create("books.dbf", {"title, C, 10, 0"}), "books.dbf\n");
  EXPECT_EQ(ReadAllBytes(temp_.File("books.dbt")), memo);

  ExpectFailure(Create("books.dbf", {"title, C, 10, 0", "notes, M, 10, 0"}), 1,
                "tomekeep-db create: books.dbf exists already (--force replaces it)\n"
                "tomekeep-db create: books.dbt exists already (--force replaces it)\n");
  ExpectCreated(Create("books.dbf", {"title, C, 10, 0", "notes, M, 10, 0"}, {"--force"}),
                "books.dbf\nbooks.dbt\n");
  // Down from 1024 bytes to 24, so the old memo file was replaced and not merely kept.
  EXPECT_EQ(ReadAllBytes(temp_.File("books.dbt")).size(), 24u);
}

TEST_F(CreateToolTest, EngineErrorsPrintTheTwoLineMessageAndExitWithOne) {
  ExpectFailure(Create("bad", {"title, C, 10, 0", "what, X, 10, 0"}), 1,
                "Error # 211 (Invalid database field type encountered)\n"
                "Invalid dBASE field definition [CreateDBF]\n");
  // The A-umlaut is two bytes in UTF-8 but one letter in Windows-1252, so it passes the program's
  // one-letter check and is turned down by the engine, with exit code 1 instead of 2.
  ExpectFailure(Create("bad", {"title, \xC3\x84, 10, 0"}), 1,
                "Error # 211 (Invalid database field type encountered)\n"
                "Invalid dBASE field definition [CreateDBF]\n");
  // A length of 0 lies within the 0 to 255 the program accepts; the engine is what refuses it for
  // a number.
  ExpectFailure(Create("bad", {"year, N, 0, 0"}), 1,
                "Error # 211 (Invalid database field type encountered)\n"
                "Invalid dBASE field definition [CreateDBF]\n");
  EXPECT_FALSE(platform::FileExists(temp_.File("bad.dbf")));

  // The message shows the path as given, without the added extension.
  ExpectFailure(Create("none/books", {"title, C, 10, 0"}), 1,
                "Error # 3 (Path not found)\nError writing none/books. [CreateDbf]\n");
}

TEST_F(CreateToolTest, TableAnotherProgramHoldsIsNotReplacedEvenWithForce) {
  testing_support::DbfBuilder old(0x03);
  old.Field("KEEP", 'C', 4).Record("data");
  const std::string path = old.WriteTo(temp_.File("books.dbf"));
  const Bytes old_bytes = ReadAllBytes(path);
  // The lambda's result comes back as SetupResult, so the assertion below makes sure the file
  // really is held before the program runs. --force gets past the existence check, and the refusal
  // then comes from the sharing violation.
  testing_support::SecondProcess holder([&](platform::File& held) { return held.Open(path, platform::kModeShared); });
  ASSERT_EQ(holder.SetupResult(), 0);
  ExpectFailure(Create("books.dbf", {"title, C, 10, 0"}, {"--force"}), 1,
                "Error # 32 (File sharing violation)\nError writing books.dbf. [CreateDbf]\n");
  EXPECT_EQ(ReadAllBytes(path), old_bytes);
}

TEST_F(CreateToolTest, BadFieldsAreUsageErrors) {
  struct Case {
    const char* field;
    const char* reason;
  };
  // The cases cover the number of parts, then the type, then the numbers. "8O" ends in the letter
  // O, and 256 is the first value past the range.
  const Case cases[] = {
      {"title, C, 80", "expected NAME, TYPE, LENGTH, DECIMALS"},
      {"title, C, 80, 0, 0", "expected NAME, TYPE, LENGTH, DECIMALS"},
      {"title C 80 0", "expected NAME, TYPE, LENGTH, DECIMALS"},
      {"title, Char, 80, 0", "TYPE must be one letter"},
      {"title, , 80, 0", "TYPE must be one letter"},
      {"title, C, 8O, 0", "LENGTH and DECIMALS must be whole numbers from 0 to 255"},
      {"title, C, 256, 0", "LENGTH and DECIMALS must be whole numbers from 0 to 255"},
      {"price, N, 8, -2", "LENGTH and DECIMALS must be whole numbers from 0 to 255"},
      {"price, N, 8, 2.5", "LENGTH and DECIMALS must be whole numbers from 0 to 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A good field comes first, so the message has to pick out the bad one, quoted just as it was
    // given.
    ExpectFailure(Create("books", {"ok, C, 1, 0", c.field}), 2,
                  std::string("tomekeep-db create: field \"") + c.field + "\": " + c.reason + "\n" + kUsage);
  }
  EXPECT_FALSE(platform::FileExists(temp_.File("books.dbf")));
}

TEST_F(CreateToolTest, ArgumentsWindows1252CannotHoldAreRefused) {
  // These messages start with "tomekeep-db:" without the command and exit with 1, unlike the field
  // errors above. FF cannot occur in UTF-8, and C3 needs a continuation byte where the comma
  // stands; both faults are at offset 2, after "ab".
  const struct {
    std::string argument;
    std::string err;
  } cases[] = {
      {"\xE5\x90\x8D, C, 10, 0",
       "tomekeep-db: \"\xE5\x90\x8D, C, 10, 0\" holds \"\xE5\x90\x8D\" (U+540D), which Windows-1252 cannot store\n"},
      {"ab\xFF, C, 10, 0", "tomekeep-db: an argument is not valid UTF-8 (byte offset 2, after \"ab\")\n"},
      {"ab\xC3, C, 10, 0", "tomekeep-db: an argument is not valid UTF-8 (byte offset 2, after \"ab\")\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    ExpectFailure(Create("books", {"ok, C, 1, 0", c.argument}), 1, c.err);
  }
  const std::string table = "\xE6\x9B\xB8";
  ExpectFailure(Create(table, {"ok, C, 1, 0"}), 1,
                "tomekeep-db: \"" + table + "\" holds \"" + table + "\" (U+66F8), which Windows-1252 cannot store\n");
  // Counts all entries, so a file left under some unexpected name would fail the test too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.Path()), std::filesystem::directory_iterator()), 0);
}

TEST_F(CreateToolTest, UsageErrorsExitWithTwo) {
  ExpectFailure(Run({"create"}), 2, kUsage);
  ExpectFailure(Run({"create", "books"}), 2, kUsage);
  ExpectFailure(Run({"create", "--force", "books"}), 2, kUsage);
  // A table name of blanks counts as no table name, and the misspelt option in the next call is
  // refused instead of being taken for a table.
  ExpectFailure(Run({"create", "  ", "title, C, 10, 0"}), 2, kUsage);
  ExpectFailure(Run({"create", "--forse", "books", "title, C, 10, 0"}), 2, kUsage);
  EXPECT_FALSE(platform::FileExists(temp_.File("books.dbf")));
}

TEST_F(CreateToolTest, DoubleDashEndsTheOptions) {
  // Without the "--", a name with a leading dash would stand where options are read.
  ExpectCreated(Run({"create", "--", "-odd", "title, C, 10, 0"}), "-odd.DBF\n");
  EXPECT_EQ(ReadAllBytes(temp_.File("-odd.DBF")).size(), 66u);
}

}  // namespace
