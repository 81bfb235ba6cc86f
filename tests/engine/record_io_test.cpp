// Reading and writing raw records: record numbers, short files, the header
// state, the deletion-flag write, and the translation of OEM text and by the
// table's translation routines on the way in and out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/internal/record_io.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/oem.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::DbfBuilder;
using testing_support::EnginePath;
using testing_support::ReadAllBytes;

// Code page 850 and Windows-1252 codes of a few letters.
constexpr char kOemEAcute = '\x82', kAnsiEAcute = '\xE9';
constexpr char kOemAUmlaut = '\x84', kAnsiAUmlaut = '\xE4';
// The code 0xE1 is also a letter in Windows-1252, a different one, so a missing translation gives
// wrong text and not an obviously broken character.
constexpr char kOemSharpS = '\xE1', kAnsiSharpS = '\xDF';

// AnsiTables is not switched on here, so tables open as OEM unless a test says otherwise. The
// tests change the area's record buffer directly and then compare it with the bytes in the file,
// which shows each translation from both sides.
class RecordIoTest : public testing_support::TableTest {
 protected:
  // NAME C 6: records "Ada", "Bob" and the OEM text "été" + a-umlaut.
  std::string WriteNames(const DbfBuilder& builder = Names()) { return WriteTable("names.dbf", builder); }

  // It has to be static, since WriteNames calls it in a default argument, where there is no object
  // yet. Returning the builder lets a test add records before writing.
  static DbfBuilder Names() {
    DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 6).Record("Ada").Record("Bob");
    builder.Record(std::string{kOemEAcute, 't', kOemEAcute, ' ', kOemAUmlaut, kOemSharpS});
    return builder;
  }

  // The bytes of record r in the file (the header is 32 + 32 + 1 = 65 bytes).
  std::string RecordInFile(int r) const {
    const std::vector<unsigned char> bytes = ReadAllBytes(path_);
    // Record 2 begins at 65 + 7 = 72.
    const size_t at = 65 + static_cast<size_t>(r - 1) * 7;
    // A record that is not wholly in the file gives a text no record can equal, so tests can also
    // check that nothing was appended.
    if (at + 7 > bytes.size()) return "<beyond the file>";
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 7));
  }
};

TEST_F(RecordIoTest, ReadsARecordAndMakesItCurrent) {
  WriteNames();
  OpenTable();
  // Both flags are set beforehand so that the read has something to clear.
  Area().eof = Area().bof = true;
  engine::GetDbfRecord(Area(), 2);
  ExpectNoError();
  EXPECT_EQ(Area().record, " Bob   ");
  EXPECT_EQ(Area().current_record, 2);
  EXPECT_FALSE(Area().eof);
  EXPECT_FALSE(Area().bof);
}

TEST_F(RecordIoTest, NumbersOutsideTheCountRecord212AndLeaveThePositionAlone) {
  WriteNames();
  OpenTable();
  const std::string tail = " (" + path_ + ")  [GetDbfRecord]";
  for (const auto& [r, text] : std::vector<std::pair<int32_t, std::string>>{
           {0, "0"}, {4, "4"}, {-5, "-5"}, {12345678, "123456"}}) {
    engine::GetDbfRecord(Area(), r);
    ExpectError(212, "Invalid record number = " + text + tail);
    EXPECT_EQ(Area().current_record, 1);
    EXPECT_EQ(Area().record, " Ada   ");
  }
}

TEST_F(RecordIoTest, RecordCutShortByTheEndOfTheFileRecords213) {
  DbfBuilder builder(0x03);
  // The header claims 3 records while two are stored, without an end byte. The file ends at 65 +
  // 14 = 79, just where record 3 would begin, so the number is accepted and the read comes up
  // short: 213 and not 212.
  builder.Field("NAME", 'C', 6).Record("Ada").Record("Bob").RecordCount(3).EndMarker(false);
  WriteNames(builder);
  OpenTable();
  engine::GetDbfRecord(Area(), 3);
  ExpectError(213, "File:  " + path_ + "  [GetDbfRecord]");
  EXPECT_EQ(Area().current_record, 1);
}

TEST_F(RecordIoTest, OemTextIsReadAsAnsiButTheDeletionFlagIsNotTranslated) {
  DbfBuilder builder = Names();
  builder.Record("x");
  std::vector<unsigned char> bytes = builder.Bytes();
  // Record 4 begins at 65 + 21 = 86. A letter that the translation would change is put in the
  // flag's place, to show that only the bytes after it are translated.
  bytes[65 + 3 * 7] = static_cast<unsigned char>(kOemAUmlaut);  // deletion flag of record 4
  WriteTable("names.dbf", bytes);
  OpenTable();
  ASSERT_TRUE(Area().oem);
  engine::GetDbfRecord(Area(), 3);
  EXPECT_EQ(Area().record, (std::string{' ', kAnsiEAcute, 't', kAnsiEAcute, ' ', kAnsiAUmlaut, kAnsiSharpS}));
  engine::GetDbfRecord(Area(), 4);
  EXPECT_EQ(Area().record, std::string{kOemAUmlaut} + "x     ");
}

TEST_F(RecordIoTest, AnsiTablesAreReadAsTheyAre) {
  WriteNames();
  OpenTable({.text = engine::TableText::kAnsi});
  engine::GetDbfRecord(Area(), 3);
  EXPECT_EQ(Area().record, (std::string{' ', kOemEAcute, 't', kOemEAcute, ' ', kOemAUmlaut, kOemSharpS}));
}

// The translation must not be left in the area's buffer, or the next write of the same record
// would translate its text a second time.
TEST_F(RecordIoTest, OemTextIsWrittenInCodePage850AndTheBufferStaysAnsi) {
  WriteNames();
  OpenTable();
  Area().record = std::string{' ', 'B', kAnsiEAcute, 'b', kAnsiAUmlaut, kAnsiSharpS, ' '};
  engine::PutDbfRecord(Area(), 2);
  ExpectNoError();
  EXPECT_EQ(RecordInFile(2), (std::string{' ', 'B', kOemEAcute, 'b', kOemAUmlaut, kOemSharpS, ' '}));
  EXPECT_EQ(Area().record, (std::string{' ', 'B', kAnsiEAcute, 'b', kAnsiAUmlaut, kAnsiSharpS, ' '}));
}

TEST_F(RecordIoTest, ACharacterCodePage850LacksIsStoredAsItsLookAlikeAndReadBackSo) {
  WriteNames();
  OpenTable();
  Area().record = " \x80uro  ";  // the euro sign
  engine::PutDbfRecord(Area(), 1);
  // The expected byte is worked out with the same conversion the engine's text functions offer, so
  // the test does not fix which look-alike is chosen.
  const std::string stored = support::AnsiToOemStr("\x80");
  EXPECT_EQ(RecordInFile(1), " " + stored + "uro  ");
  // After the write the buffer shows what the file now holds and no longer the euro sign, so a
  // program sees the loss at once and not only on the next read.
  EXPECT_EQ(Area().record, " " + support::OemToAnsiStr(stored) + "uro  ");
}

// Translation routines that note the bytes they were given and change them in
// a way the test can see.
std::string seen_by_read, seen_by_write;
// Stands for a private coding on top of the OEM text: '#' in the file means e-acute. It gives the
// code page 850 letter, because the translation to ANSI comes after it.
void ReadRoutine(char* text, size_t length) {
  seen_by_read.assign(text, length);
  for (size_t i = 0; i < length; ++i) text[i] = text[i] == '#' ? kOemEAcute : text[i];
}
// The reverse of ReadRoutine. It looks for the OEM code, so it would find nothing to change if it
// ran before the translation from ANSI.
void WriteRoutine(char* text, size_t length) {
  seen_by_write.assign(text, length);
  for (size_t i = 0; i < length; ++i) text[i] = text[i] == kOemEAcute ? '#' : text[i];
}

// Writing goes from ANSI to OEM and then through the write routine; reading takes the same two
// steps backwards. Both routines are given 6 bytes, the record without its deletion flag.
TEST_F(RecordIoTest, ReadRoutineRunsBeforeAndWriteRoutineAfterTheOemTranslation) {
  WriteNames();
  engine::UseTranslated(path_, nullptr, 0, &ReadRoutine, &WriteRoutine);
  ExpectNoError();
  Area().record = std::string{' ', 'R', kAnsiEAcute, 'n', kAnsiEAcute, ' ', ' '};
  engine::PutDbfRecord(Area(), 1);
  EXPECT_EQ(seen_by_write, (std::string{'R', kOemEAcute, 'n', kOemEAcute, ' ', ' '}));
  EXPECT_EQ(RecordInFile(1), " R#n#  ");
  EXPECT_EQ(seen_by_read, "R#n#  ");  // the buffer was read back through the read routine
  EXPECT_EQ(Area().record, (std::string{' ', 'R', kAnsiEAcute, 'n', kAnsiEAcute, ' ', ' '}));
  // Cleared so that the next check can only be met by GetDbfRecord, not by the reading back after
  // the write.
  seen_by_read.clear();
  engine::GetDbfRecord(Area(), 1);
  EXPECT_EQ(seen_by_read, "R#n#  ");
  EXPECT_EQ(Area().record, (std::string{' ', 'R', kAnsiEAcute, 'n', kAnsiEAcute, ' ', ' '}));
}

TEST_F(RecordIoTest, NumberBeyondTheCountAppendsAtCountPlusOne) {
  WriteNames();
  OpenTable();
  Area().record = " Cyd   ";
  // Any number above the count means an append, so 99 becomes record 4 and leaves no gap in the
  // file.
  engine::PutDbfRecord(Area(), 99);
  ExpectNoError();
  EXPECT_EQ(Area().record_count, 4);
  EXPECT_EQ(Area().current_record, 4);
  EXPECT_EQ(Area().header_state, engine::kRecordsAppended);
  EXPECT_EQ(RecordInFile(4), " Cyd   ");
  // A rewrite after appends leaves the state at "appended".
  engine::PutDbfRecord(Area(), 1);
  // Falling back to kHeaderChanged would lose the note that records were added.
  EXPECT_EQ(Area().header_state, engine::kRecordsAppended);
}

TEST_F(RecordIoTest, RewritingARecordMarksTheHeaderChangedAndTouchesNothingElse) {
  WriteNames();
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable();
  Area().record = " Bea   ";
  engine::PutDbfRecord(Area(), 2);
  ExpectNoError();
  EXPECT_EQ(Area().header_state, engine::kHeaderChanged);
  EXPECT_EQ(Area().record_count, 3);
  // Writing record 2 does not make it current, unlike an append, which moves to the new record.
  EXPECT_EQ(Area().current_record, 1);
  std::vector<unsigned char> expected = before;
  // "Bob" becomes "Bea", so only the second and third letter differ. The header in the file is
  // still the old one, as its change is only noted in header_state.
  expected[65 + 7 + 2] = 'e';
  expected[65 + 7 + 3] = 'a';
  EXPECT_EQ(ReadAllBytes(path_), expected);
}

TEST_F(RecordIoTest, FailedAppendIsNotCounted) {
  WriteNames();
  // The override has to be set before the table is opened, because it decides the mode of the
  // handle. The write is then what fails.
  engine::OpeningSettings().OpenModeOverride = platform::kModeReadOnlyShared;
  OpenTable();
  Area().record = " Cyd   ";
  engine::PutDbfRecord(Area(), 4);
  ExpectError(5, "File:  " + path_ + " [Replace/Append/PutDbfRecord]");
  // The count may grow only after the record is in the file. Otherwise the area would believe in a
  // record 4 that cannot be read.
  EXPECT_EQ(Area().record_count, 3);
  EXPECT_EQ(Area().current_record, 1);
  EXPECT_EQ(RecordInFile(4), "<beyond the file>");
}

// Record 0 would be written at 65 - 7 = 58, over the end of the header. The number is refused
// before any write.
TEST_F(RecordIoTest, RecordNumbersBelowOneAreRefusedBeforeTheyReachTheHeader) {
  WriteNames();
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable();
  engine::PutDbfRecord(Area(), 0);
  ExpectError(212, "Invalid record number = 0 (" + path_ + ")  [Replace/Append/PutDbfRecord]");
  EXPECT_EQ(ReadAllBytes(path_), before);
}

TEST_F(RecordIoTest, DeletionFlagWriteChangesOnlyThatByte) {
  WriteNames();
  const std::vector<unsigned char> before = ReadAllBytes(path_);
  OpenTable();
  // The z's would show up in the file if more than the first byte of the buffer were written. The
  // buffer belongs to record 1, yet the flag goes to the record named in the call.
  Area().record = "*zzzzzz";
  engine::WriteDeletionFlag(Area(), 3);
  ExpectNoError();
  std::vector<unsigned char> expected = before;
  expected[65 + 2 * 7] = '*';
  EXPECT_EQ(ReadAllBytes(path_), expected);
  EXPECT_EQ(Area().header_state, engine::kHeaderChanged);
  Area().record[0] = ' ';
  engine::WriteDeletionFlag(Area(), 3);
  // Taking the flag back restores the whole file, so neither call touched the header on disk.
  EXPECT_EQ(ReadAllBytes(path_), before);
}

TEST_F(RecordIoTest, DeletionFlagWriteFailuresNameDeleteAndRecall) {
  WriteNames();
  engine::OpeningSettings().OpenModeOverride = platform::kModeReadOnlyShared;
  OpenTable();
  engine::WriteDeletionFlag(Area(), 1);
  ExpectError(5, "File:  " + path_ + " [DeleteRec/RecallRec]");
  // Number 4 is one past the count. PutDbfRecord would append there, but a flag needs an existing
  // record, so this is error 212 even before the read-only handle matters.
  engine::WriteDeletionFlag(Area(), 4);
  ExpectError(212, "Invalid record number = 4 (" + path_ + ")  [DeleteRec/RecallRec]");
}

}  // namespace
