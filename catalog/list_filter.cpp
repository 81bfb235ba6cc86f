/*
 * Turns the filter text into lowered words and remembers in a bitmap which rows contain them all.
 * Apply chooses between testing every row and testing only the rows still kept, and Set changes
 * bits and count together. The filter holds no reference to the columns, so each change to them
 * must be reported here before the next one is made.
 */
#include "catalog/list_filter.h"

#include <array>
#include <bit>
#include <charconv>

#include "support/text.h"

namespace catalog {

namespace {

// Byte -> the byte with A-Z lowered, every other byte as it is.
const std::array<unsigned char, 256>& LatinLowered() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> map{};
    for (size_t i = 0; i < map.size(); ++i) {
      map[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    }
    return map;
  }();
  return table;
}

// Whether `text` with A-Z lowered contains `word` (lowered already).
bool ContainsLowered(std::string_view text, std::string_view word) {
  // Also keeps the subtraction below from wrapping around. The word must not be empty, since its
  // first byte is read; FilterWords produces no empty words.
  if (word.size() > text.size()) return false;
  const std::array<unsigned char, 256>& lowered = LatinLowered();
  const unsigned char first = static_cast<unsigned char>(word[0]);
  const size_t last_start = text.size() - word.size();
  for (size_t i = 0; i <= last_start; ++i) {
    if (lowered[static_cast<unsigned char>(text[i])] != first) continue;
    size_t k = 1;
    while (k < word.size() &&
           lowered[static_cast<unsigned char>(text[i + k])] == static_cast<unsigned char>(word[k])) {
      ++k;
    }
    if (k == word.size()) return true;
  }
  return false;
}

bool WordInRow(const ListColumns& columns, size_t row, std::string_view word, std::string_view year) {
  for (const ListColumn column : kListTextColumns) {
    if (ContainsLowered(columns.Text(column, row), word)) return true;
  }
  // The year is matched as text, so "19" finds 1987. A row without a year passes an empty text,
  // which contains no word.
  return year.find(word) != std::string_view::npos;
}

// Whether every row the `narrower` words keep is kept by the `wider` ones:
// each wider word lies inside some narrower word.
bool Narrows(const std::vector<std::string>& narrower, const std::vector<std::string>& wider) {
  // A field containing the longer word also contains any part of it. Going from "par" to "paris"
  // therefore narrows, while going from "paris" to "par" does not and needs a full test.
  for (const std::string& word : wider) {
    bool inside = false;
    for (const std::string& longer : narrower) inside = inside || longer.find(word) != std::string::npos;
    if (!inside) return false;
  }
  return true;
}

size_t WordCount(size_t rows) { return (rows + 63) / 64; }

}  // namespace

std::vector<std::string> FilterWords(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ') ++end;
    // Trailing blanks leave an empty stretch here, which must not become a word.
    if (end > at) words.push_back(support::LowerLatinLetters(text.substr(at, end - at)));
    at = end;
  }
  return words;
}

bool RowMatchesWords(const ListColumns& columns, size_t row, const std::vector<std::string>& words) {
  char digits[16];
  const int32_t year = columns.Year(row);
  const size_t year_length = year == 0 ? 0 : static_cast<size_t>(std::to_chars(digits, digits + 16, year).ptr - digits);
  const std::string_view year_text(digits, year_length);
  // Each word may be found in a different field; one word found nowhere rejects the row.
  for (const std::string& word : words) {
    if (!WordInRow(columns, row, word, year_text)) return false;
  }
  return true;
}

void ListFilter::Apply(const ListColumns& columns, std::string_view text) {
  std::vector<std::string> words = FilterWords(text);
  // Decided before words_ is replaced, because Active() and Narrows must see the previous words.
  // The row counts must agree as well, or the old bits would not cover the present rows.
  const bool narrowing = Active() && row_count_ == columns.Count() && Narrows(words, words_);
  words_ = std::move(words);
  if (!Active()) {
    Clear();
    row_count_ = columns.Count();
    return;
  }
  if (narrowing) {
    TestKept(columns);
  } else {
    TestAll(columns);
  }
}

// Leaves row_count_ alone, since KeptCount reports it while the filter is off.
void ListFilter::Clear() {
  words_.clear();
  kept_.clear();
  kept_count_ = 0;
  last_tested_ = 0;
}

void ListFilter::Set(size_t row, bool keep) {
  const uint64_t bit = uint64_t{1} << (row % 64);
  const bool was = (kept_[row / 64] & bit) != 0;
  // Leaving early keeps the count exact and lets the XOR below simply flip the bit.
  if (was == keep) return;
  kept_[row / 64] ^= bit;
  if (keep) {
    ++kept_count_;
  } else {
    --kept_count_;
  }
}

void ListFilter::TestAll(const ListColumns& columns) {
  row_count_ = columns.Count();
  kept_.assign(WordCount(row_count_), 0);
  kept_count_ = 0;
  for (size_t row = 0; row < row_count_; ++row) {
    if (RowMatchesWords(columns, row, words_)) Set(row, true);
  }
  last_tested_ = row_count_;
}

void ListFilter::TestKept(const ListColumns& columns) {
  // Taken before the loop, because Set lowers kept_count_ as rows drop out.
  last_tested_ = kept_count_;
  for (size_t word = 0; word < kept_.size(); ++word) {
    uint64_t bits = kept_[word];
    while (bits != 0) {
      // The lowest set bit gives the next row: in word 1, bits 3 and 5 stand for rows 67 and 69.
      // The line after it clears that bit in the local copy.
      const size_t row = word * 64 + static_cast<size_t>(std::countr_zero(bits));
      bits &= bits - 1;
      if (!RowMatchesWords(columns, row, words_)) Set(row, false);
    }
  }
}

void ListFilter::Refresh(const ListColumns& columns) {
  row_count_ = columns.Count();
  if (Active()) TestAll(columns);
}

void ListFilter::RowAppended(const ListColumns& columns) {
  row_count_ = columns.Count();
  if (!Active()) return;
  kept_.resize(WordCount(row_count_), 0);
  Set(row_count_ - 1, RowMatchesWords(columns, row_count_ - 1, words_));
}

void ListFilter::RowChanged(const ListColumns& columns, size_t row) {
  if (Active()) Set(row, RowMatchesWords(columns, row, words_));
}

void ListFilter::RowErased(size_t row) {
  if (!Active()) {
    --row_count_;
    return;
  }
  // Lowers the count if the row was kept, and leaves a zero that the shift can safely move onto
  // its neighbour.
  Set(row, false);
  // The bits behind the row move down by one.
  const size_t first = row / 64;
  const uint64_t below = (uint64_t{1} << (row % 64)) - 1;
  // Rows before the erased one stay where they are. Erasing row 3 with rows 0, 2, 4 and 5 kept
  // holds back bits 0 and 2 and moves 4 and 5 down, leaving 0, 2, 3 and 4.
  uint64_t carried = kept_[first] & below;
  for (size_t word = first; word < kept_.size(); ++word) {
    const uint64_t above = word == first ? kept_[word] & ~below : kept_[word];
    // Read before the next word is itself shifted: its row 64 becomes row 63 of this word.
    const uint64_t next_low = word + 1 < kept_.size() ? kept_[word + 1] & 1 : 0;
    kept_[word] = carried | (above >> 1) | (next_low << 63);
    carried = 0;
  }
  --row_count_;
  kept_.resize(WordCount(row_count_));
}

std::vector<uint32_t> VisibleRows(const std::vector<uint32_t>& order, const ListFilter& filter) {
  if (!filter.Active()) return order;
  std::vector<uint32_t> visible;
  visible.reserve(filter.KeptCount());
  for (const uint32_t row : order) {
    if (filter.Keeps(row)) visible.push_back(row);
  }
  return visible;
}

}  // namespace catalog
