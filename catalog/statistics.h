// Statistics of a catalog: how many entries there are per genre (the 15
// largest genres and "other" for the rest), per decade, and for the 10 most
// frequent authors or artists.
//
// How values are grouped:
// - A genre or author is its stored text without trailing blanks; capital
//   and small letters A-Z count as the same (as in the catalog search), every
//   other character only as itself. "Rock", "rock" and "ROCK  " are one
//   genre; "Électro" and "électro" are two.
// - A group is shown in its most frequent spelling; between spellings used
//   equally often, the one of the earliest entry.
// - An empty value is the group "(none)", counted and ranked like any other.
// - Groups are ranked by their count, largest first; equal counts by their
//   text with A-Z lowered, in byte order, so the result never depends on the
//   order of the records.
// - A year of 0 (no year) is the decade "(none)", listed after the decades,
//   which come in their order in time. The decade of 1999 is 1990; of -5,
//   -10.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dataset {
class TVxDbf;
}

namespace catalog {

inline constexpr char kNoValueLabel[] = "(none)";
inline constexpr char kOtherValuesLabel[] = "other";
inline constexpr size_t kGenresShown = 15;
inline constexpr size_t kAuthorsShown = 10;

struct StatisticsBucket {
  enum class Kind : uint8_t { kValue, kNone, kOther };
  std::string label;  // Windows-1252; "(none)" or "other" for those kinds
  int64_t count = 0;
  Kind kind = Kind::kValue;
  bool operator==(const StatisticsBucket&) const = default;
};

struct DecadeBucket {
  int32_t decade = 0;  // 1990 for the 1990s; meaningless for "(none)"
  bool none = false;   // entries without a year
  int64_t count = 0;
  // "1990s", or "(none)".
  std::string Label() const;
  bool operator==(const DecadeBucket&) const = default;
};

struct CatalogStatistics {
  int64_t entries = 0;
  std::vector<StatisticsBucket> genres;   // at most kGenresShown, then "other"
  std::vector<DecadeBucket> decades;      // every decade that has entries
  std::vector<StatisticsBucket> authors;  // at most kAuthorsShown
};

// Counts entries one at a time; Result ranks them.
class StatisticsCounter {
 public:
  // Texts as stored or typed (Windows-1252); trailing blanks are removed
  // here.
  void Add(std::string_view genre, std::string_view author, int32_t year);
  CatalogStatistics Result() const;

 private:
  struct Spelling {
    std::string text;
    int64_t count = 0;
  };
  struct Group {
    int64_t count = 0;
    std::vector<Spelling> spellings;  // in the order first seen
  };
  using Groups = std::unordered_map<std::string, Group>;

  static void Count(Groups& groups, std::string& key, std::string_view value);
  static std::vector<StatisticsBucket> Ranked(const Groups& groups, size_t shown, bool with_other);

  Groups genres_;
  Groups authors_;
  std::unordered_map<int32_t, int64_t> decades_;
  int64_t no_year_ = 0;
  int64_t entries_ = 0;
  std::string key_;  // scratch
};

// The statistics of an open catalog, read a block of records at a time.
// `between_blocks` runs after each block. The table ends on its last record.
CatalogStatistics ReadCatalogStatistics(dataset::TVxDbf& table, const std::function<void()>& between_blocks = {});

}  // namespace catalog
