/*
 * Sorts key and record pairs through a sorter with a limited block of memory and compares the
 * result with a sort done in memory. The caller adds all items, calls Finish, then takes them back
 * one at a time with Next. Small blocks force sorted runs out to a temporary file, so the merge is
 * tested as well as the sort in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "index/key_sorter.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

using KeySorterTest = IndexTest;

using Item = std::pair<std::string, uint32_t>;

// Sorts through a sorter whose block holds `run_items` and returns what it
// hands out.
std::vector<Item> SortThrough(const std::vector<Item>& items, bool descending, size_t run_items, size_t* runs,
                              std::string* temp_path) {
  // Keys are three bytes long, and Add is given only a pointer, so each item's text must have at
  // least three characters.
  const mdx::KeyOrder order{'C', 3, descending};
  mdx::KeySorter sorter(order, run_items);
  for (const Item& item : items) EXPECT_TRUE(sorter.Add(reinterpret_cast<const uint8_t*>(item.first.data()), item.second));
  EXPECT_TRUE(sorter.Finish());
  std::vector<Item> out;
  const uint8_t* key;
  uint32_t record;
  while (sorter.Next(&key, &record)) out.emplace_back(std::string(reinterpret_cast<const char*>(key), 3), record);
  *runs = sorter.RunCount();
  *temp_path = sorter.TemporaryPath();
  // The sorter goes out of scope here, so its run count and temporary path have to be taken before
  // this. The caller can then check that no temporary file is left.
  return out;
}

TEST_F(KeySorterTest, MergedRunsGiveKeyThenRecordOrder) {
  std::vector<Item> items;
  for (uint32_t r = 1; r <= 500; ++r) {
    // Gives 61 different keys over 500 records, so each key occurs eight or nine times and the
    // order among equal keys matters. Record 1 gives 50, which makes the key "Y1x".
    const uint32_t mixed = (r * 7919) % 61;
    items.emplace_back(std::string(1, static_cast<char>('A' + mixed % 26)) + std::to_string(mixed % 7) + "x", r);
  }
  for (const bool descending : {false, true}) {
    for (const size_t run_items : {size_t{1000}, size_t{7}, size_t{2}}) {
      std::vector<Item> expected = items;
      // The items start in record order and the sort is stable, so equal keys keep ascending
      // record numbers even when the keys descend.
      std::stable_sort(expected.begin(), expected.end(), [&](const Item& a, const Item& b) {
        return descending ? a.first > b.first : a.first < b.first;
      });
      size_t runs = 0;
      std::string temp_path;
      EXPECT_EQ(SortThrough(items, descending, run_items, &runs, &temp_path), expected)
          << run_items << (descending ? " descending" : "");
      // A block of 1000 holds everything and writes no run. Otherwise the count is rounded up:
      // blocks of 7 give 506 / 7 = 72 runs, and blocks of 2 give 250.
      EXPECT_EQ(runs, run_items >= 500 ? 0u : (500 + run_items - 1) / run_items);
      EXPECT_EQ(temp_path.empty(), runs == 0);
      EXPECT_TRUE(SortFolderFiles().empty());
    }
  }
}

TEST_F(KeySorterTest, NothingToSort) {
  size_t runs = 0;
  std::string temp_path;
  EXPECT_TRUE(SortThrough({}, false, 7, &runs, &temp_path).empty());
  EXPECT_EQ(runs, 0u);
}

TEST_F(KeySorterTest, UnwritableTemporaryFolderIsReported) {
  platform::SetTemporaryFolderForTests(temp_.File("missing"));
  const mdx::KeyOrder order{'C', 3, false};
  mdx::KeySorter sorter(order, 2);
  EXPECT_TRUE(sorter.Add(reinterpret_cast<const uint8_t*>("abc"), 1));
  EXPECT_TRUE(sorter.Add(reinterpret_cast<const uint8_t*>("abd"), 2));
  // The block holds two items, so the first two calls need no file. The third has to write the
  // full block out, and that is where the missing folder shows.
  EXPECT_FALSE(sorter.Add(reinterpret_cast<const uint8_t*>("abe"), 3));
  EXPECT_NE(support::ErrorCode(), 0);
  EXPECT_EQ(support::TakeErrorDetail(), "Error requesting unique file name [UniqueFilename]");
}

}  // namespace
}  // namespace testing_support
