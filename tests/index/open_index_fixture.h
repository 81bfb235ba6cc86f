// Scaffolding of the tests of an index open in a work area: the index engine
// attached to the table engine with keys taken straight from fields, records
// written through the engine (so that the tags follow), and the table walked
// in the controlling tag's order.
#pragma once

#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/navigation.h"
#include "engine/updates.h"
#include "index/area_index.h"
#include "index/index_order.h"
#include "index/index_startup.h"
#include "index/tag_check.h"
#include "support/settings.h"
#include "tests/index/index_fixture.h"

namespace testing_support {

class OpenIndexTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    mdx::IndexInit(FieldKeys());
    support::Settings().CenturyOn = true;
  }

  // Builds the tags over the open table and opens them in its work area.
  void BuildAndOpen(const mdx::IndexTagDefs& definitions) {
    ASSERT_TRUE(Build(definitions)) << support::TakeErrorDetail();
    ASSERT_TRUE(mdx::SetIndexTo("")) << support::TakeErrorDetail();
  }

  // Sets the fields of the field buffer by number: text for C and D fields
  // (D as MM/DD/YYYY), numbers for N fields.
  static void SetFields(const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
      const int n = static_cast<int>(i + 1);
      if (engine::FieldType(n) == 'N') {
        engine::SetFieldNumber(n, std::stod(values[i]));
      } else {
        engine::SetFieldText(n, values[i]);
      }
    }
  }

  static void AppendRow(const std::vector<std::string>& values) {
    SetFields(values);
    engine::Append();
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  }

  // Goes to record r and rewrites it with new values.
  static void ReplaceRow(int32_t r, const std::vector<std::string>& values) {
    engine::GO(r);
    SetFields(values);
    engine::Replace();
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  }

  // Record numbers from the top to the end of file, and from the bottom back.
  static std::vector<int32_t> WalkDown() {
    std::vector<int32_t> records;
    // A walk longer than the table has records has gone wrong.
    const size_t most = static_cast<size_t>(engine::RecCount()) + 1;
    for (engine::GoTop(); !engine::dEOF() && records.size() <= most; engine::Skip(1)) {
      records.push_back(engine::RecNo());
    }
    return records;
  }

  static std::vector<int32_t> WalkUp() {
    std::vector<int32_t> records;
    engine::GoBottom();
    if (engine::dEOF()) return records;
    const size_t most = static_cast<size_t>(engine::RecCount()) + 1;
    while (records.size() <= most) {
      records.push_back(engine::RecNo());
      engine::Skip(-1);
      if (engine::dBOF()) break;
    }
    return records;
  }

  // Record numbers of tag n (from 1) in tree order, read from the open index.
  static std::vector<uint32_t> TagRecords(uint8_t n) {
    std::vector<uint32_t> records;
    const mdx::AreaIndex* index = mdx::CurrentIndex();
    EXPECT_NE(index, nullptr);
    if (index == nullptr) return records;
    EXPECT_TRUE(mdx::WalkTag(index->index.View(n - 1, 1), [&](const uint8_t*, uint32_t record) {
      records.push_back(record);
      return true;
    })) << support::TakeErrorDetail();
    return records;
  }

  // Every tag of the open index holds exactly what a rebuild would give.
  static void ExpectTagsSound() {
    mdx::AreaIndex* index = mdx::CurrentIndex();
    ASSERT_NE(index, nullptr);
    for (size_t tag = 0; tag < index->index.tags.size(); ++tag) {
      mdx::TagCheck check;
      ASSERT_TRUE(mdx::CheckTag(index->index, tag, 1, *engine::CurrentWorkArea(), &check))
          << support::TakeErrorDetail();
      std::string faults;
      for (const std::string& fault : check.faults) faults += fault + "\n";
      EXPECT_TRUE(check.Sound()) << "tag " << index->index.tags[tag].name << ":\n" << faults;
    }
  }
};

inline DbfBuilder PeopleTable() {
  DbfBuilder table;
  table.Field("NAME", 'C', 8).Field("AGE", 'N', 4).Field("BORN", 'D', 8).Field("KIND", 'C', 1);
  return table;
}

}  // namespace testing_support
