// Reading every record a block at a time: blocks hold whole records in order
// (also where a record crosses a 64 KiB boundary of the file), the last block
// is shorter, the records scanned follow the record-count rules of navigation
// (appends by another program, a header that counts too few), deleted
// records, read failures, and the current record left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/work_areas.h"
#include "engine/navigation.h"
#include "engine/record_scan.h"
#include "engine/tables.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"
#include "tests/common/second_process.h"

namespace {

// 1000-byte records: 65 fit in a block, and record 66 starts at byte 65,000
// of the records, across the file's 64 KiB mark.
constexpr uint8_t kNameLength = 200;
constexpr size_t kRecordLength = 1000;

std::string NameOf(int r) { return "record " + std::to_string(r); }

class RecordScanTest : public testing_support::QuietEngineTest {
 protected:
  void SetUp() override {
    QuietEngineTest::SetUp();
    support::Settings().AnsiTables = true;
  }

  // Records named "record <n>", those in `deleted` marked deleted; the
  // header may count fewer than are laid out.
  std::string Write(int count, std::vector<int> deleted = {}, int header_count = -1) {
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', kNameLength).Field("REST", 'C', 255).Field("MORE", 'C', 255).Field("END", 'C', 255);
    builder.Field("LAST", 'C', 34);
    for (int r = 1; r <= count; ++r) {
      const bool marked = std::find(deleted.begin(), deleted.end(), r) != deleted.end();
      builder.Record(NameOf(r) + std::string(kNameLength - NameOf(r).size(), ' ') + "|" + std::to_string(r), marked);
    }
    if (header_count >= 0) builder.RecordCount(static_cast<uint32_t>(header_count));
    path_ = builder.WriteTo(temp_.File("scan.dbf"));
    return path_;
  }

  // What a scan of the current table hands over.
  struct Scanned {
    std::vector<int32_t> block_starts;
    std::vector<size_t> block_counts;
    std::vector<std::string> records;  // each record's bytes
    bool complete = false;
  };
  static Scanned Scan() {
    Scanned scanned;
    scanned.complete = engine::ScanRecords([&](const engine::RecordBlock& block) {
      scanned.block_starts.push_back(block.first);
      scanned.block_counts.push_back(block.count);
      for (size_t i = 0; i < block.count; ++i) {
        EXPECT_EQ(block.Number(i), block.first + static_cast<int32_t>(i));
        scanned.records.emplace_back(block.Record(i));
      }
      return true;
    });
    return scanned;
  }

  // The bytes of record r as the file holds them.
  std::string FileRecord(int r) const {
    const std::vector<unsigned char> bytes = testing_support::ReadAllBytes(path_);
    const size_t header = engine::CurrentWorkArea()->header_length;
    const auto start = bytes.begin() + static_cast<long>(header + (r - 1) * kRecordLength);
    return std::string(start, start + kRecordLength);
  }

  // Another process appends one record in place of the end-of-file marker.
  void AppendFromAnotherProcess(int r) const {
    const std::string path = path_;
    const int result = testing_support::RunInChild([path, r] {
      platform::File file;
      if (file.Open(path, platform::kModeShared) != 0) return 1;
      uint64_t size = 0;
      if (file.Size(&size) != 0) return 2;
      std::string bytes = " " + NameOf(r);
      bytes.resize(kRecordLength, ' ');
      bytes.push_back('\x1A');
      return file.WriteAt(size - 1, bytes.data(), bytes.size()) == 0 ? 0 : 3;
    });
    ASSERT_EQ(result, 0);
  }

  std::string path_;
};

TEST_F(RecordScanTest, BlocksHoldWholeRecordsInOrderAndTheLastIsShorter) {
  Write(150);
  engine::Use(path_);
  ASSERT_EQ(engine::RecSize(), kRecordLength);
  const Scanned scanned = Scan();
  EXPECT_TRUE(scanned.complete);
  EXPECT_EQ(scanned.block_starts, (std::vector<int32_t>{1, 66, 131}));
  EXPECT_EQ(scanned.block_counts, (std::vector<size_t>{65, 65, 20}));
  ASSERT_EQ(scanned.records.size(), 150u);
  // The record that crosses the file's 64 KiB mark, the first and last of
  // each block, and the very last record, byte for byte.
  for (int r : {1, 65, 66, 67, 130, 131, 150}) EXPECT_EQ(scanned.records[r - 1], FileRecord(r)) << r;
  ExpectNoError();
}

TEST_F(RecordScanTest, TheCurrentRecordAndItsBuffersStayAsTheyWere) {
  Write(100);
  engine::Use(path_);
  engine::GO(70);
  Scan();
  EXPECT_EQ(engine::RecNo(), 70);
  EXPECT_EQ(engine::FieldText(1).substr(0, 9), "record 70");
  EXPECT_FALSE(engine::dEOF());
}

TEST_F(RecordScanTest, AnAppendByAnotherProgramShowsUpAtTheNextScan) {
  Write(65);
  engine::Use(path_);
  bool appended = false;
  const Scanned first = [&] {
    Scanned scanned;
    engine::ScanRecords([&](const engine::RecordBlock& block) {
      if (!appended) AppendFromAnotherProcess(66);
      appended = true;
      scanned.records.resize(scanned.records.size() + block.count);
      return true;
    });
    return scanned;
  }();
  EXPECT_EQ(first.records.size(), 65u);
  const Scanned second = Scan();
  ASSERT_EQ(second.records.size(), 66u);
  EXPECT_EQ(second.records[65].substr(1, 9), "record 66");
  EXPECT_EQ(second.block_counts, (std::vector<size_t>{65, 1}));
}

TEST_F(RecordScanTest, AHeaderCountingTooFewIsCorrectedAsNavigationDoesUnlessExclusive) {
  Write(5, {}, 3);
  engine::Use(path_);
  EXPECT_EQ(Scan().records.size(), 5u);
  engine::Use(path_ + " EXCLUSIVE");
  const Scanned exclusive = Scan();
  EXPECT_EQ(exclusive.records.size(), 3u);
  int walked = 0;
  for (engine::GoTop(); !engine::dEOF(); engine::Skip(1)) ++walked;
  EXPECT_EQ(walked, 3);
}

TEST_F(RecordScanTest, DeletedRecordsComeAlongAndSayWhetherNavigationStopsOnThem) {
  Write(4, {2, 4});
  engine::Use(path_);
  for (const bool hide : {false, true}) {
    engine::SetIgnoreDel(hide);
    std::vector<bool> deleted, visible;
    engine::ScanRecords([&](const engine::RecordBlock& block) {
      for (size_t i = 0; i < block.count; ++i) {
        deleted.push_back(block.Deleted(i));
        visible.push_back(block.Visible(i));
      }
      return true;
    });
    EXPECT_EQ(deleted, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(visible, (std::vector<bool>{true, !hide, true, !hide})) << hide;
  }
}

TEST_F(RecordScanTest, AVisitorEndsTheScanEarly) {
  Write(200);
  engine::Use(path_);
  int blocks = 0;
  EXPECT_TRUE(engine::ScanRecords([&](const engine::RecordBlock&) { return ++blocks < 2; }));
  EXPECT_EQ(blocks, 2);
}

TEST_F(RecordScanTest, AFileEndingInsideARecordHandsOutTheWholeOnesThenFails) {
  // The header counts 70 records, the file holds 66 and a half of one.
  Write(67, {}, 70);
  std::vector<unsigned char> bytes = testing_support::ReadAllBytes(path_);
  bytes.resize(bytes.size() - 1 - kRecordLength / 2);
  testing_support::WriteAllBytes(path_, bytes);
  engine::Use(path_ + " EXCLUSIVE");
  const Scanned scanned = Scan();
  EXPECT_FALSE(scanned.complete);
  EXPECT_EQ(scanned.block_counts, (std::vector<size_t>{65, 1}));
  ExpectError(213, "File:  " + path_ + "  [GetDbfRecord]");
}

TEST_F(RecordScanTest, AnEmptyTableHandsOutNothing) {
  Write(0);
  engine::Use(path_);
  EXPECT_TRUE(Scan().records.empty());
  ExpectNoError();
}

TEST_F(RecordScanTest, OemTablesMapTheirStoredTextToAnsi) {
  Write(1);
  for (const bool ansi : {true, false}) {
    support::Settings().AnsiTables = ansi;
    engine::Use(path_);
    const engine::ByteMap* map = nullptr;
    engine::ScanRecords([&](const engine::RecordBlock& block) {
      map = block.text_map;
      return true;
    });
    ASSERT_NE(map, nullptr);
    // Code page 850's a-umlaut is 0x84; Windows-1252's is 0xE4.
    EXPECT_EQ((*map)[0x84], ansi ? 0x84 : 0xE4);
    EXPECT_EQ((*map)['A'], 'A');
  }
}

void UppercaseRoutine(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

TEST_F(RecordScanTest, TheTablesReadRoutineWorksOnEveryRecordAfterItsFlag) {
  Write(70, {3});
  engine::UseTranslated(path_, nullptr, 0, UppercaseRoutine, nullptr);
  const Scanned scanned = Scan();
  ASSERT_EQ(scanned.records.size(), 70u);
  EXPECT_EQ(scanned.records[2].substr(0, 10), "*RECORD 3 ");
  EXPECT_EQ(scanned.records[69].substr(0, 11), " RECORD 70 ");
}

TEST_F(RecordScanTest, FieldPlacesAndTheirErrors) {
  Write(1);
  engine::Use(path_);
  EXPECT_EQ(engine::FieldPlace(1).offset, 1u);
  EXPECT_EQ(engine::FieldPlace(1).length, kNameLength);
  EXPECT_EQ(engine::FieldPlace(2).offset, 1u + kNameLength);
  EXPECT_EQ(engine::FieldPlace(5).length, 34u);
  ExpectNoError();
  EXPECT_EQ(engine::FieldPlace(6).length, 0u);
  ExpectError(220, "Invalid field number. [FieldPlace(6)]");
  engine::CloseDbf();
  engine::ScanRecords([](const engine::RecordBlock&) { return true; });
  EXPECT_EQ(support::ErrorCode(), 215);
}

}  // namespace
