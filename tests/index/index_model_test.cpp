// A randomised model test of tag maintenance: mixed appends, changes,
// deletions and recalls through the engine on a table with a character, a
// number, a date, a unique and a FOR tag, against a sorted in-memory model.
// Every 1,000 operations each tag's tree is walked and compared entry by
// entry with the model, and checked against the records by CheckTag.
//
// TOMEKEEP_INDEX_MODEL_OPERATIONS sets the number of operations (the suite
// runs a shorter sequence; scripts and notes record the long runs), and
// TOMEKEEP_INDEX_MODEL_SEED the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "index/area_index.h"
#include "index/key_encoding.h"
#include "tests/index/open_index_fixture.h"

namespace testing_support {
namespace {

constexpr int kDefaultOperations = 12000;
constexpr int kCheckEvery = 1000;
constexpr uint32_t kDefaultSeed = 20261213;

int EnvNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0 ? std::atoi(value) : fallback;
}

struct Row {
  std::string name;  // C 10, few distinct values so that keys repeat
  int amount = 0;    // N 6
  int year = 2000, month = 1, day = 1;
  std::string code;  // C 4, the unique tag's key
  char kind = 'A';   // the FOR tag takes kind A
  bool deleted = false;
};

class IndexModelTest : public OpenIndexTest {
 protected:
  void SetUp() override {
    OpenIndexTest::SetUp();
    DbfBuilder table;
    table.Field("NAME", 'C', 10).Field("AMOUNT", 'N', 6).Field("DAY", 'D', 8).Field("CODE", 'C', 4).Field("KIND", 'C', 1);
    OpenTable(table);
    BuildAndOpen({Tag("NAME", "NAME"), Tag("AMOUNT", "AMOUNT"), Tag("DAY", "DAY", "", true),
                  Tag("CODE", "CODE", "", false, true), Tag("KINDA", "NAME", "KIND=A")});
  }

  Row RandomRow() {
    Row row;
    row.name = "NAME" + std::to_string(Pick(300));
    row.amount = static_cast<int>(Pick(20001)) - 10000;
    row.year = 1990 + static_cast<int>(Pick(40));
    row.month = 1 + static_cast<int>(Pick(12));
    row.day = 1 + static_cast<int>(Pick(28));
    row.code = "C" + std::to_string(Pick(900));
    row.kind = "ABC"[Pick(3)];
    return row;
  }

  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }

  static void Write(const Row& row) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", row.month, row.day, row.year);
    engine::SetFieldText(1, row.name);
    engine::SetFieldNumber(2, row.amount);
    engine::SetFieldText(3, date);
    engine::SetFieldText(4, row.code);
    engine::SetFieldText(5, std::string(1, row.kind));
  }

  void Operate() {
    const uint32_t what = rows_.empty() ? 0 : Pick(10);
    if (what < 4) {
      rows_.push_back(RandomRow());
      Write(rows_.back());
      engine::Append();
      return;
    }
    const int32_t r = static_cast<int32_t>(1 + Pick(static_cast<uint32_t>(rows_.size())));
    Row& row = rows_[r - 1];
    engine::GO(r);
    if (what < 8) {
      // Change one or two of the fields, at times to the values they have.
      const Row fresh = RandomRow();
      for (int changes = 1 + static_cast<int>(Pick(2)); changes > 0; --changes) {
        switch (Pick(5)) {
          case 0: row.name = fresh.name; break;
          case 1: row.amount = fresh.amount; break;
          case 2: row.year = fresh.year, row.month = fresh.month, row.day = fresh.day; break;
          case 3: row.code = fresh.code; break;
          default: row.kind = fresh.kind;
        }
      }
      Write(row);
      engine::Replace();
    } else if (what == 8) {
      engine::DeleteRec();
      row.deleted = true;
    } else {
      engine::RecallRec();
      row.deleted = false;
    }
  }

  // The entries tag `tag` must hold, in order: key bytes and record number.
  std::vector<TagEntry> Expected(size_t tag) const {
    const mdx::OpenTag& open = mdx::CurrentIndex()->index.tags[tag];
    std::vector<TagEntry> entries;
    for (size_t i = 0; i < rows_.size(); ++i) {
      const Row& row = rows_[i];
      std::string key(open.layout.key_length, ' ');
      uint8_t* bytes = reinterpret_cast<uint8_t*>(key.data());
      switch (tag) {
        case 1: {
          const mdx::NumericKey packed = mdx::NumericKeyOf(row.amount, 0);
          key.assign(packed.begin(), packed.end());
          break;
        }
        case 2:
          mdx::PutDateKey(JulianDay(row.year, row.month, row.day), bytes);
          break;
        case 3:
          mdx::PutCharacterKey(row.code, open.layout.key_length, false, bytes);
          break;
        default:
          if (tag == 4 && row.kind != 'A') continue;
          mdx::PutCharacterKey(row.name, open.layout.key_length, false, bytes);
      }
      entries.push_back({key, static_cast<uint32_t>(i + 1)});
    }
    const mdx::KeyOrder order = open.order;
    std::stable_sort(entries.begin(), entries.end(), [&](const TagEntry& a, const TagEntry& b) {
      return order.Compare(reinterpret_cast<const uint8_t*>(a.key.data()),
                           reinterpret_cast<const uint8_t*>(b.key.data())) < 0;
    });
    if (tag == 3) {  // unique: the lowest record of each key
      entries.erase(std::unique(entries.begin(), entries.end(),
                                [&](const TagEntry& a, const TagEntry& b) { return a.key == b.key; }),
                    entries.end());
    }
    return entries;
  }

  std::vector<TagEntry> Held(size_t tag) const {
    const mdx::AreaIndex* index = mdx::CurrentIndex();
    const mdx::TagView view = index->index.View(tag, 1);
    std::vector<TagEntry> entries;
    EXPECT_TRUE(mdx::WalkTag(view, [&](const uint8_t* key, uint32_t record) {
      entries.push_back({std::string(reinterpret_cast<const char*>(key), view.order.length), record});
      return true;
    })) << support::TakeErrorDetail();
    return entries;
  }

  // False (with the failures reported) when a tag differs from the model.
  bool TagsMatchTheModel(int done) {
    const size_t tags = mdx::CurrentIndex()->index.tags.size();
    for (size_t tag = 0; tag < tags; ++tag) {
      const std::vector<TagEntry> held = Held(tag);
      const std::vector<TagEntry> expected = Expected(tag);
      if (held != expected) {
        size_t at = 0;
        while (at < held.size() && at < expected.size() && held[at] == expected[at]) ++at;
        ADD_FAILURE() << "after " << done << " operations, tag " << mdx::CurrentIndex()->index.tags[tag].name
                      << " holds " << held.size() << " entries, the model " << expected.size()
                      << "; first difference at entry " << at;
        return false;
      }
    }
    ExpectTagsSound();
    // The engine's walk in the first tag's order sees every record once.
    mdx::Set_Order_To(1);
    std::vector<int32_t> walked = WalkDown();
    std::vector<int32_t> by_name;
    for (const TagEntry& entry : Expected(0)) by_name.push_back(static_cast<int32_t>(entry.record));
    EXPECT_EQ(walked, by_name) << "after " << done << " operations";
    return !HasFailure();
  }

  // Runs `operations` random operations, comparing every tag with the model
  // every 1,000 of them and at the end.
  void Run(int operations);

  std::mt19937 random_;
  std::vector<Row> rows_;
};

void IndexModelTest::Run(int operations) {
  const uint32_t seed = static_cast<uint32_t>(EnvNumber("TOMEKEEP_INDEX_MODEL_SEED", kDefaultSeed));
  random_.seed(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + " (TOMEKEEP_INDEX_MODEL_SEED)");
  for (int done = 1; done <= operations; ++done) {
    Operate();
    ASSERT_EQ(support::ErrorCode(), 0) << "operation " << done << ": " << support::TakeErrorDetail();
    if (done % kCheckEvery == 0 || done == operations) {
      ASSERT_TRUE(TagsMatchTheModel(done));
    }
  }
}

TEST_F(IndexModelTest, MixedUpdatesKeepEveryTagEqualToTheModel) {
  Run(EnvNumber("TOMEKEEP_INDEX_MODEL_OPERATIONS", kDefaultOperations));
}

// The same with room for only three nodes in memory, so that nearly every
// node read or written pushes another out: what the cache gives back must
// always be what the file holds.
TEST_F(IndexModelTest, ATinyNodeCacheKeepsEveryTagEqualToTheModel) {
  mdx::AreaIndex* index = mdx::CurrentIndex();
  ASSERT_NE(index, nullptr);
  index->index.file.Nodes().SetCapacity(3);
  Run(EnvNumber("TOMEKEEP_INDEX_MODEL_OPERATIONS", kDefaultOperations) / 3);
}

}  // namespace
}  // namespace testing_support
