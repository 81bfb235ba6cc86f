#include "index/tag_check.h"

#include <vector>

#include "index/key_sorter.h"
#include "index/record_keys.h"
#include "index/tag_search.h"
#include "support/errors.h"

namespace mdx {

namespace {

// Faults of each kind listed by name; the rest are only counted.
constexpr uint32_t kListedFaults = 10;

struct Entry {
  const uint8_t* key = nullptr;
  uint32_t record = 0;
};

void Note(uint32_t& count, std::vector<std::string>& faults, const std::string& text) {
  if (++count <= kListedFaults) faults.push_back(text);
}

// Walks the tree: counts the entries, notes those out of order and hands
// them all to `sorter`.
bool WalkEntries(const TagView& view, bool unique, KeySorter& sorter, TagCheck& check) {
  std::vector<uint8_t> previous(view.order.length);
  uint32_t previous_record = 0;
  bool add_failed = false;
  const bool walked = WalkTag(view, [&](const uint8_t* key, uint32_t record) {
    if (check.keys > 0) {
      const int order = view.order.Compare(previous.data(), key);
      const std::string entry = "entry " + std::to_string(check.keys + 1) + " (record " + std::to_string(record) + ")";
      if (order > 0 || (order == 0 && !unique && previous_record > record)) {
        Note(check.out_of_order, check.faults, entry + " is out of order");
      } else if (order == 0 && unique) {
        Note(check.out_of_order, check.faults, entry + " repeats the key before it in a unique tag");
      }
    }
    std::copy(key, key + view.order.length, previous.begin());
    previous_record = record;
    ++check.keys;
    add_failed = !sorter.Add(key, record);
    return !add_failed;
  });
  return walked && !add_failed;
}

// Collects the entries the records give; a unique tag keeps the first record
// of equal keys, which the sort puts first.
bool ExpectedEntries(engine::WorkArea& area, const OpenTag& tag, KeySorter& sorter) {
  return ForEachRecordKey(area, tag.layout.key_length, *tag.keys,
                          [&](uint32_t record, const uint8_t* key) { return sorter.Add(key, record); });
}

// The next entry of a sorted stream, skipping equal keys after the first for
// a unique tag.
bool NextEntry(KeySorter& sorter, const KeyOrder& order, bool unique, std::vector<uint8_t>& last, bool& has_last,
               Entry& entry) {
  while (sorter.Next(&entry.key, &entry.record)) {
    if (unique && has_last && order.Compare(last.data(), entry.key) == 0) continue;
    std::copy(entry.key, entry.key + order.length, last.begin());
    has_last = true;
    return true;
  }
  return false;
}

int CompareEntries(const KeyOrder& order, const Entry& a, const Entry& b) {
  const int keys = order.Compare(a.key, b.key);
  if (keys != 0) return keys;
  return (a.record > b.record) - (a.record < b.record);
}

// Merges the tag's entries with the expected ones, both sorted, noting what
// only one side has.
bool CompareWithRecords(KeySorter& held, KeySorter& expected, const KeyOrder& order, bool unique, TagCheck& check) {
  std::vector<uint8_t> expected_last(order.length);
  bool expected_seen = false;
  Entry a, b;
  bool has_a = held.Next(&a.key, &a.record);
  bool has_b = NextEntry(expected, order, unique, expected_last, expected_seen, b);
  while (has_a || has_b) {
    const int side = !has_a ? 1 : !has_b ? -1 : CompareEntries(order, a, b);
    if (side < 0) Note(check.surplus, check.faults, "record " + std::to_string(a.record) + " is not expected");
    if (side > 0) Note(check.missing, check.faults, "record " + std::to_string(b.record) + " is missing");
    if (side >= 0) {
      ++check.expected;
      has_b = NextEntry(expected, order, unique, expected_last, expected_seen, b);
    }
    if (side <= 0) has_a = held.Next(&a.key, &a.record);
  }
  return support::ErrorCode() == 0;
}

}  // namespace

bool CheckTag(const OpenIndex& index, size_t tag, uint8_t area_number, engine::WorkArea& area, TagCheck* check) {
  *check = TagCheck{};
  const OpenTag& open = index.tags[tag];
  const TagView view = index.View(tag, area_number);
  KeySorter held(open.order);
  KeySorter expected(open.order);
  if (!WalkEntries(view, open.header.Unique(), held, *check)) return false;
  if (!ExpectedEntries(area, open, expected)) return false;
  if (!held.Finish() || !expected.Finish()) return false;
  return CompareWithRecords(held, expected, open.order, open.header.Unique(), *check);
}

}  // namespace mdx
