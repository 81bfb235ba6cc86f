/*
 * Tallies a catalog's entries by genre, author and decade. ReadCatalogStatistics scans the table
 * and passes each visible record to a StatisticsCounter, which updates its hash maps in Add.
 * Result then ranks the groups into sorted lists without changing the counter, so more entries
 * could be added afterwards.
 */
#include "catalog/statistics.h"

#include <algorithm>

#include "catalog/list_columns.h"
#include "dataset/file_dataset.h"
#include "dataset/record_scan.h"
#include "support/mapped_text.h"

namespace catalog {

namespace {

char LowerLatin(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Plain division would round -5 to decade 0. Here -5 gives -(4 / 10) - 1 = -1, so -10; -10 gives
// the same, and -11 gives -(10 / 10) - 1 = -2, so -20.
int32_t DecadeOf(int32_t year) {
  // Rounded towards minus infinity: -5 lies in the decade -10 to -1.
  const int32_t tens = year >= 0 ? year / 10 : -((-(year + 1)) / 10) - 1;
  return tens * 10;
}

}  // namespace

std::string DecadeBucket::Label() const { return none ? kNoValueLabel : std::to_string(decade) + "s"; }

// The lowered key finds the group, while the trimmed original is tallied as a spelling within it.
// The caller's key buffer is overwritten on each call, which saves building a new string per
// value.
void StatisticsCounter::Count(Groups& groups, std::string& key, std::string_view value) {
  value = WithoutTrailingBlanks(value);
  key.assign(value);
  for (char& c : key) c = LowerLatin(c);
  Group& group = groups[key];
  ++group.count;
  // A linear search suffices while a group has few spellings; new ones go to the end, and Ranked
  // relies on that order to settle ties.
  for (Spelling& spelling : group.spellings) {
    if (spelling.text == value) {
      ++spelling.count;
      return;
    }
  }
  group.spellings.push_back({std::string(value), 1});
}

void StatisticsCounter::Add(std::string_view genre, std::string_view author, int32_t year) {
  ++entries_;
  Count(genres_, key_, genre);
  Count(authors_, key_, author);
  if (year == 0) {
    ++no_year_;
  } else {
    ++decades_[DecadeOf(year)];
  }
}

std::vector<StatisticsBucket> StatisticsCounter::Ranked(const Groups& groups, size_t shown, bool with_other) {
  std::vector<const Groups::value_type*> ranked;
  ranked.reserve(groups.size());
  for (const Groups::value_type& group : groups) ranked.push_back(&group);
  // Keys are unique, so two groups never compare equal and the hash map's iteration order cannot
  // show in the result.
  const auto before = [](const Groups::value_type* a, const Groups::value_type* b) {
    return a->second.count != b->second.count ? a->second.count > b->second.count : a->first < b->first;
  };
  const size_t kept = std::min(shown, ranked.size());
  // Only the kept front needs sorting; the remainder is merely summed. With 17 genres and 15
  // shown, the last two become "other".
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end(), before);

  std::vector<StatisticsBucket> buckets;
  for (size_t i = 0; i < kept; ++i) {
    const auto& [key, group] = *ranked[i];
    // The group without a value uses up one of the shown places.
    if (key.empty()) {
      buckets.push_back({kNoValueLabel, group.count, StatisticsBucket::Kind::kNone});
      continue;
    }
    // The first of the most used spellings.
    const Spelling* shown_spelling = &group.spellings.front();
    for (const Spelling& spelling : group.spellings) {
      // Strictly greater, so with "Rock" and "rock" at two each, the one seen first stays.
      if (spelling.count > shown_spelling->count) shown_spelling = &spelling;
    }
    buckets.push_back({shown_spelling->text, group.count, StatisticsBucket::Kind::kValue});
  }
  if (with_other && ranked.size() > kept) {
    int64_t rest = 0;
    for (size_t i = kept; i < ranked.size(); ++i) rest += ranked[i]->second.count;
    buckets.push_back({kOtherValuesLabel, rest, StatisticsBucket::Kind::kOther});
  }
  return buckets;
}

CatalogStatistics StatisticsCounter::Result() const {
  CatalogStatistics statistics;
  statistics.entries = entries_;
  statistics.genres = Ranked(genres_, kGenresShown, true);
  statistics.authors = Ranked(authors_, kAuthorsShown, false);
  for (const auto& [decade, count] : decades_) statistics.decades.push_back({decade, false, count});
  std::sort(statistics.decades.begin(), statistics.decades.end(),
            [](const DecadeBucket& a, const DecadeBucket& b) { return a.decade < b.decade; });
  // Appended after the sort, because its placeholder decade 0 would otherwise land among the real
  // decades.
  if (no_year_ > 0) statistics.decades.push_back({0, true, no_year_});
  return statistics;
}

CatalogStatistics ReadCatalogStatistics(dataset::TVxDbf& table, const std::function<void()>& between_blocks) {
  // The field places are looked up once, before the scan, and applied to every record.
  const engine::StoredPlace genre = table.FieldPlace(FieldNameOf(ListColumn::kGenre));
  const engine::StoredPlace author = table.FieldPlace(FieldNameOf(ListColumn::kAuthor));
  const engine::StoredPlace year = table.FieldPlace(FieldNameOf(ListColumn::kYear));
  StatisticsCounter counter;
  std::string genre_text;
  std::string author_text;
  table.ScanRecords([&](const engine::RecordBlock& block) {
    const engine::ByteMap& text_map = *block.text_map;
    for (size_t i = 0; i < block.count; ++i) {
      if (!block.Visible(i)) continue;
      const std::string_view record = block.Record(i);
      // Both buffers are reused across records and appended to, so they must be emptied first.
      genre_text.clear();
      author_text.clear();
      support::AppendMapped(genre_text, dataset::StoredCharacters(genre.In(record), text_map), text_map);
      support::AppendMapped(author_text, dataset::StoredCharacters(author.In(record), text_map), text_map);
      counter.Add(genre_text, author_text, dataset::StoredWholeNumber(year.In(record), text_map));
    }
    if (between_blocks) between_blocks();
    return true;
  });
  return counter.Result();
}

}  // namespace catalog
