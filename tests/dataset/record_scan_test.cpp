// Scanning every record through the dataset: the field values read from the
// stored bytes are those GetFieldStr and GetFieldInt give, the dataset ends
// where a First/Next walk ends, and hidden records are left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/record_scan.h"
#include "support/oem.h"
#include "support/settings.h"
#include "support/text.h"
#include "tests/common/dbf_builder.h"
#include "tests/dataset/dataset_fixture.h"

namespace {

using namespace std::string_literals;

struct Stored {
  std::string title;  // stored bytes, padded to 80
  std::string year;   // 4 stored characters
};

// Titles and years as another program may have stored them in an OEM
// catalog: the stored bytes, not what the program would write.
const std::vector<Stored> kStoredEntries = {
    {"Dune", "1965"},
    {"", "    "},
    {"M\x84" "dchen \x8E" "rger", "  42"},                // a-umlaut, A-umlaut in code page 850
    {"Box \xC4\xC5\xB3 lines", "-7  "},                  // box drawing: several bytes read as '-', '+', '|'
    {"Cut\0here and then some"s, "****"},               // a NUL ends the text GetFieldStr gives
    {"Tabs and ends\t\x01", " 1x "},                     // control characters at the end are trimmed
    {"\0"s, "9999"},
    {std::string(80, 'W'), "0001"},                      // the whole field
    {"  leading blanks stay", "   5"},
};

using testing_dataset::DatasetTest;

class RecordScanDatasetTest : public DatasetTest {
 protected:
  // A catalog table written byte by byte with kStoredEntries; `deleted`
  // marks record 2 deleted.
  void WriteCatalog(const std::string& name, bool deleted = false) {
    testing_support::DbfBuilder builder(0x03);
    builder.Field("TITLE", 'C', 80).Field("AUTHOR", 'C', 80).Field("PUBLISHER", 'C', 80).Field("YEAR", 'N', 4);
    builder.Field("GENRE", 'C', 80).Field("TAGS", 'C', 254).Field("FILE", 'C', 254);
    int r = 0;
    for (const Stored& entry : kStoredEntries) {
      std::string title = entry.title;
      title.resize(80, ' ');
      builder.Record(title + std::string(160, ' ') + entry.year, deleted && ++r == 2);
    }
    builder.WriteTo(PathOf(name));
  }

  // The titles and years a scan reads, in the form the walk gets them.
  static std::vector<std::string> ScannedValues(dataset::TVxDbf& dbf) {
    const engine::StoredPlace title = dbf.FieldPlace("title");
    const engine::StoredPlace year = dbf.FieldPlace("YEAR");
    std::vector<std::string> values;
    dbf.ScanRecords([&](const engine::RecordBlock& block) {
      for (size_t i = 0; i < block.count; ++i) {
        if (!block.Visible(i)) continue;
        std::string text;
        support::AppendMapped(text, dataset::StoredCharacters(title.In(block.Record(i)), *block.text_map),
                              *block.text_map);
        values.push_back(text + "|" + std::to_string(dataset::StoredWholeNumber(year.In(block.Record(i)),
                                                                                *block.text_map)));
      }
      return true;
    });
    return values;
  }

  static std::vector<std::string> WalkedValues(dataset::TVxDbf& dbf) {
    std::vector<std::string> values;
    for (dbf.First(); !dbf.Eof(); dbf.Next()) {
      values.push_back(support::TrimTrailing(dbf.GetFieldStr("title")) + "|" +
                       std::to_string(dbf.GetFieldInt("year")));
    }
    return values;
  }
};

TEST_F(RecordScanDatasetTest, ValuesReadInPlaceAreThoseTheFieldsGive) {
  for (const dataset::TVxTableLanguage language : {dataset::tlOem, dataset::tlAnsi}) {
    WriteCatalog("stored.dbf");
    auto dbf = MakeDbf("stored.dbf");
    dbf->SetTableLanguage(language);
    dbf->Open();
    const std::vector<std::string> walked = WalkedValues(*dbf);
    ASSERT_EQ(walked.size(), kStoredEntries.size());
    EXPECT_EQ(ScannedValues(*dbf), walked) << language;
    dbf->Close();
  }
  // What the OEM table's third title reads as: Windows-1252 umlauts.
  auto dbf = OpenDbf("stored.dbf");
  EXPECT_EQ(ScannedValues(*dbf)[2], "M\xE4" "dchen \xC4" "rger|42");
}

TEST_F(RecordScanDatasetTest, TheDatasetEndsWhereAWalkEnds) {
  WriteCatalog("end.dbf");
  auto dbf = OpenDbf("end.dbf");
  dbf->Go(3);
  WalkedValues(*dbf);
  const int walk_recno = dbf->RecNo();
  const std::string walk_title = dbf->GetFieldStr("title");
  dbf->Go(3);
  ScannedValues(*dbf);
  EXPECT_TRUE(dbf->Eof());
  EXPECT_EQ(dbf->RecNo(), walk_recno);
  EXPECT_EQ(dbf->GetFieldStr("title"), walk_title);
  dbf->Next();
  EXPECT_TRUE(dbf->Eof());
  EXPECT_EQ(dbf->RecNo(), walk_recno);
}

TEST_F(RecordScanDatasetTest, AnEmptyTableEndsAtItsEndToo) {
  auto dbf = OpenDbf("empty.dbf");
  EXPECT_TRUE(ScannedValues(*dbf).empty());
  EXPECT_TRUE(dbf->Eof());
  EXPECT_TRUE(dbf->Bof());
}

TEST_F(RecordScanDatasetTest, HiddenDeletedRecordsAreLeftOutAsTheWalkLeavesThemOut) {
  WriteCatalog("hidden.dbf", true);
  auto dbf = OpenDbf("hidden.dbf");
  EXPECT_EQ(ScannedValues(*dbf).size(), kStoredEntries.size());
  dbf->SetHideDeletedRecs(true);
  const std::vector<std::string> walked = WalkedValues(*dbf);
  EXPECT_EQ(walked.size(), kStoredEntries.size() - 1);
  EXPECT_EQ(ScannedValues(*dbf), walked);
}

TEST_F(RecordScanDatasetTest, AnUnknownFieldIsRefusedByName) {
  auto dbf = OpenDbf("names.dbf");
  EXPECT_EQ(testing_dataset::MessageOf([&] { dbf->FieldPlace("colour"); }), "Field 'colour' not found");
}

}  // namespace
