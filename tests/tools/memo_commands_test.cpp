// tomekeep-db and memo fields: create --memo, append and dump of memo texts,
// the memo command, pack, and dbfread reading what the tool wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/command_fixture.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ReadAllBytes;
using Bytes = std::vector<unsigned char>;

// One memo file format and what create must produce for it. Tests loop over kStyles, or take
// kStyles[1] where one format is enough.
struct MemoStyleCase {
  // Passed as the value of --memo.
  const char* option;
  // Expected first byte of the table file; it also tells the FoxPro case apart where block numbers
  // differ.
  unsigned char version;
  // Both dBASE styles use the same file name, so a loop has to delete the files before its next
  // round.
  const char* memo_file;
  Bytes header_start;  // the memo file's first bytes
  size_t memo_length;  // the new memo file's length
};

// The DBT headers start with the next free block, 1, in little-endian order. The FPT header is
// big-endian: next free block 8 and block size 64, so memos start at 8 * 64 = 512, the length of
// the new file. In the dBASE IV header the last two bytes shown, 0 and 2, give a block size of
// 512.
const std::vector<MemoStyleCase> kStyles = {
    {"dbase3", 0x83, "notes.DBT", {1, 0, 0, 0, 0, 0, 0, 0}, 513},
    {"dbase4", 0x8B, "notes.DBT", {1, 0, 0, 0, 0, 0, 0, 0, 'n', 'o', 't', 'e', 's', 0, 0, 0, 0, 0, 2, 1, 0, 2}, 24},
    {"foxpro", 0xF5, "notes.FPT", {0, 0, 0, 8, 0, 0, 0, 64}, 512},
};

// Memo texts with line breaks, quotes and letters of code page 850.
constexpr const char* kRows =
    "title,notes\n"
    "first,\"Les Misérables\r\nby Victor Hugo, \"\"1862\"\"\"\n"
    "second,\n"
    "third,Straße\n";

class MemoCommandsTest : public testing_support::CommandTest {
 protected:
  // The memo width is given as 0, yet the stored field is 10 characters wide, which
  // DamagedMemoIsReportedWithItsRecordAndTheRestIsDumped relies on. A failed ASSERT here leaves
  // only this helper, not the calling test.
  void CreateNotes(const MemoStyleCase& style) {
    const ProgramResult created = Run({"create", "--memo", style.option, "notes", "title, C, 20, 0", "notes, M, 0, 0"});
    ASSERT_EQ(created.exit_code, 0) << created.err;
  }

  // Leaves three records: a memo of two lines with quotes, an empty one and a short one. Block
  // numbers expected by later tests depend on these lengths and on this order.
  void FillNotes(const MemoStyleCase& style) {
    CreateNotes(style);
    ExpectOutput(Run({"append", "notes"}, kRows), "3 records appended\n");
  }
};

TEST_F(MemoCommandsTest, CreatePicksTheMemoStyleAndVersionByte) {
  for (const MemoStyleCase& style : kStyles) {
    CreateNotes(style);
    EXPECT_EQ(ReadAllBytes(temp_.File("notes.DBF"))[0], style.version) << style.option;
    const Bytes memo = ReadAllBytes(temp_.File(style.memo_file));
    ASSERT_EQ(memo.size(), style.memo_length) << style.option;
    EXPECT_EQ(Bytes(memo.begin(), memo.begin() + static_cast<long>(style.header_start.size())), style.header_start)
        << style.option;
    // The next style creates the same table name, so both files must go first.
    std::remove(temp_.File("notes.DBF").c_str());
    std::remove(temp_.File(style.memo_file).c_str());
  }
  // An unknown style is a usage error: the reason comes first, then the usage line of create
  // alone.
  ExpectFailure(Run({"create", "--memo", "clipper", "x", "a, M, 0, 0"}), 2,
                "tomekeep-db create: --memo takes dbase3, dbase4 or foxpro\n"
                "usage: tomekeep-db create [--force] [--memo dbase3|dbase4|foxpro] TABLE FIELD...\n");
}

TEST_F(MemoCommandsTest, AppendedMemoTextsDumpAsUtf8AndAreStoredInCodePage850) {
  for (const MemoStyleCase& style : kStyles) {
    FillNotes(style);
    // Rows end in CRLF although the input used LF. Quotes come back only around the text that
    // needs them, and the break inside the memo is kept.
    ExpectOutput(Run({"dump", "notes"}),
                 "_recno,_deleted,TITLE,NOTES\r\n"
                 "1,0,first,\"Les Misérables\r\nby Victor Hugo, \"\"1862\"\"\"\r\n"
                 "2,0,second,\r\n"
                 "3,0,third,Straße\r\n");
    // With --memo-blocks the column holds block numbers, 0 for an empty memo. Record 1's text
    // takes 38 bytes and so fits one block in each style. The third record's memo is therefore in
    // block 2 of a DBT, or in block 9 of an FPT, whose first memo is in block 8.
    const ProgramResult blocks = Run({"dump", "--memo-blocks", "notes"});
    EXPECT_EQ(blocks.out.substr(blocks.out.find("\r\n2,")), "\r\n2,0,second,0\r\n3,0,third,"
                                                             + std::string(style.version == 0xF5 ? "9" : "2") + "\r\n")
        << style.option;
    // é is 0x82 and ß 0xE1 in code page 850.
    const Bytes memo = ReadAllBytes(temp_.File(style.memo_file));
    const std::string stored(memo.begin(), memo.end());
    EXPECT_NE(stored.find("Les Mis\x82rables"), std::string::npos) << style.option;
    // The literal is split so that "e" is not read as a hex digit of the escape.
    EXPECT_NE(stored.find("Stra\xE1" "e"), std::string::npos) << style.option;
    std::remove(temp_.File("notes.DBF").c_str());
    std::remove(temp_.File(style.memo_file).c_str());
  }
}

TEST_F(MemoCommandsTest, AppendedThenPackedTableReadsInDbfread) {
  for (const MemoStyleCase& style : kStyles) {
    FillNotes(style);
    ExpectOutput(Run({"delete", "notes", "1"}), "");
    ExpectOutput(Run({"pack", "notes"}), "2 records kept\n");
    // An independent reader checks the files. Strict decoding turns a byte that cp850 cannot
    // decode into an error, and "or ''" lets an empty memo print alike whether it is read as None
    // or as an empty string.
    const ProgramResult read = testing_support::RunProgram(
        {"/usr/bin/python3", "-c",
         "import sys, dbfread\n"
         "for r in dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict'):\n"
         "    print(r['TITLE'], repr(r['NOTES'] or ''))\n",
         temp_.File("notes.DBF")});
    EXPECT_EQ(read.out, "second ''\nthird 'Straße'\n") << style.option << read.err;
    // Only the kept memo is left: the header area and one memo.
    const size_t first_memo = style.version == 0xF5 ? 512 : 512;
    // The limit is 576 bytes. Had record 1's memo stayed, the text of "third" would start at byte
    // 1024 of a DBT or 576 of an FPT, and the file would be too long.
    EXPECT_LT(ReadAllBytes(temp_.File(style.memo_file)).size(), first_memo + 64) << style.option;
    std::remove(temp_.File("notes.DBF").c_str());
    std::remove(temp_.File(style.memo_file).c_str());
  }
}

// Enough records and memo bytes for the dump to read many blocks of records
// and move its memo reads on many times; memos of every length from none to
// several blocks, each row with its own memo.
TEST_F(MemoCommandsTest, ManyMemosDumpEachWithItsOwnRecord) {
  for (const MemoStyleCase& style : kStyles) {
    CreateNotes(style);
    std::string rows = "title,notes\n";
    std::string expected = "_recno,_deleted,TITLE,NOTES\r\n";
    constexpr int kRecords = 1500;
    for (int r = 1; r <= kRecords; ++r) {
      // Since 37 and 3000 share no factor, all 1500 lengths differ, so a memo given to the wrong
      // record shows up. Record 100, for example, gets 3700 % 3000 = 700 times the letter "w".
      const std::string memo(static_cast<size_t>((r * 37) % 3000), static_cast<char>('a' + r % 26));
      rows += "t" + std::to_string(r) + "," + memo + "\n";
      expected += std::to_string(r) + ",0,t" + std::to_string(r) + "," + memo + "\r\n";
    }
    ExpectOutput(Run({"append", "notes"}, rows), "1500 records appended\n");
    ExpectOutput(Run({"dump", "notes"}), expected);
    std::remove(temp_.File("notes.DBF").c_str());
    std::remove(temp_.File(style.memo_file).c_str());
  }
}

TEST_F(MemoCommandsTest, MemoPrintsOneTextAndSetReplacesIt) {
  FillNotes(kStyles[1]);
  // Unlike dump, memo prints the bare text: no CSV quoting and no line end added.
  ExpectOutput(Run({"memo", "notes", "1", "notes"}), "Les Misérables\r\nby Victor Hugo, \"1862\"");
  ExpectOutput(Run({"memo", "notes", "2", "NOTES"}), "");
  // The line end that closes the input is dropped, while the break between the two lines stays LF.
  ExpectOutput(Run({"memo", "--set", "notes", "2", "notes"}, "Über alles\nzweite Zeile\n"), "");
  ExpectOutput(Run({"memo", "notes", "2", "notes"}), "Über alles\nzweite Zeile");
  ExpectOutput(Run({"memo", "notes", "3", "notes"}), "Straße");  // the others stay as they were
  ExpectOutput(Run({"memo", "--set", "notes", "3", "notes"}, ""), "");
  // The new text for record 2 went to block 3, behind the memos in blocks 1 and 2. Setting an
  // empty text put record 3's block number back to 0.
  ExpectOutput(Run({"dump", "--memo-blocks", "notes"}),
               "_recno,_deleted,TITLE,NOTES\r\n1,0,first,1\r\n2,0,second,3\r\n3,0,third,0\r\n");
}

// Malformed arguments exit with 2 and the usage line. A record, field or text that does not suit
// the table exits with 1, and a refused text must leave the memo unchanged.
TEST_F(MemoCommandsTest, MemoCommandErrors) {
  FillNotes(kStyles[1]);
  const std::string usage = "usage: tomekeep-db memo [--set] [--ansi] TABLE RECNO FIELD\n";
  ExpectFailure(Run({"memo", "notes", "1"}), 2, usage);
  ExpectFailure(Run({"memo", "notes", "x", "notes"}), 2, usage);
  ExpectFailure(Run({"memo", "--sett", "notes", "1", "notes"}), 2, usage);
  ExpectFailure(Run({"memo", "notes", "4", "notes"}), 1,
                "tomekeep-db memo: record 4 does not exist (the table has 3 records)\n");
  ExpectFailure(Run({"memo", "notes", "1", "title"}), 1, "tomekeep-db memo: the table has no memo field \"title\"\n");
  ExpectFailure(Run({"memo", "--set", "notes", "1", "notes"}, "5 \xCE\xA9"), 1,
                "tomekeep-db memo: the text \"5 \xCE\xA9\" holds \"\xCE\xA9\" (U+03A9), which a table in code page 850 "
                "cannot store (nothing was changed)\n");
  // Both quotation marks are impossible in code page 850; the first one is named.
  ExpectFailure(Run({"memo", "--set", "notes", "1", "notes"}, "\xE2\x80\x9Cquoted\xE2\x80\x9D"), 1,
                "tomekeep-db memo: the text \"\xE2\x80\x9Cquoted\xE2\x80\x9D\" holds \"\xE2\x80\x9C\" (U+201C), which a "
                "table in code page 850 cannot store (nothing was changed)\n");
  // Offsets count from 0: "ok" and the line feed take 0 to 2, so the bad byte is at 3.
  ExpectFailure(Run({"memo", "--set", "notes", "1", "notes"}, "ok\n\xFF"), 1,
                "tomekeep-db memo: the text is not valid UTF-8 (byte offset 3) (nothing was changed)\n");
  // The explicit length 3 is needed because the string would otherwise end at the NUL.
  ExpectFailure(Run({"memo", "--set", "notes", "1", "notes"}, std::string("a\0b", 3)), 1,
                "tomekeep-db memo: the text holds the control character U+0000; only tab, CR and LF are taken "
                "(nothing was changed)\n");
  // --ansi changes the code page the text is checked against. The quoted text is cut to 60
  // characters and an ellipsis, but the count given is the full 1 + 70 = 71.
  ExpectFailure(Run({"memo", "--set", "--ansi", "notes", "1", "notes"}, "\xC5\x81" + std::string(70, 'o')), 1,
                "tomekeep-db memo: the text \"\xC5\x81" + std::string(59, 'o') + "\xE2\x80\xA6\" (71 characters) holds "
                "\"\xC5\x81\" (U+0141), which a table in Windows-1252 cannot store (nothing was changed)\n");
  // After all the refusals above, record 1 still has its first text.
  ExpectOutput(Run({"memo", "notes", "1", "notes"}), "Les Misérables\r\nby Victor Hugo, \"1862\"");
}

TEST_F(MemoCommandsTest, DamagedMemoIsReportedWithItsRecordAndTheRestIsDumped) {
  FillNotes(kStyles[1]);
  // Record 1 is pointed far beyond the memo file's end.
  Bytes table = ReadAllBytes(temp_.File("notes.DBF"));
  // Ten characters, right-aligned, exactly fill the memo field, so the copy touches no
  // neighbouring bytes.
  const std::string far = "     99999";
  // Bytes 8 and 9 hold the header length, low byte first; records start there. The memo field
  // follows the deletion flag (1) and TITLE (20).
  const size_t first_record = table[8] | table[9] << 8;
  std::copy(far.begin(), far.end(), table.begin() + static_cast<long>(first_record + 1 + 20));
  testing_support::WriteAllBytes(temp_.File("notes.DBF"), table);
  // One bad memo must not stop the dump: its column stays empty, the other rows follow, and only
  // the exit code and the error text tell of it.
  const ProgramResult result = Run({"dump", "notes"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "_recno,_deleted,TITLE,NOTES\r\n1,0,first,\r\n2,0,second,\r\n3,0,third,Straße\r\n");
  EXPECT_EQ(result.err, "tomekeep-db dump: record 1, field NOTES: the memo cannot be read\n"
                        "Error # 1003 (Invalid memo address)\n" +
                            temp_.File("notes.DBT") + " Record # 1 [GetMemo]\n");
  std::remove(temp_.File("notes.DBT").c_str());
  ExpectFailure(Run({"dump", "notes"}), 1,
                "Error # 2 (File not found)\nProblem opening memo file [USE(notes,<@Buffer>,26)]\n");
  // Block numbers come from the table alone, so this form must work even without the memo file.
  EXPECT_EQ(Run({"dump", "--memo-blocks", "notes"}).exit_code, 0);
}

}  // namespace
