// A list of texts kept in one buffer: the texts one after another and where
// each ends. A column of a catalog's list holds as many texts as the catalog
// has entries, so it keeps one allocation for all of them instead of one per
// line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

class CompactTexts {
 public:
  void Reserve(size_t count) { ends_.reserve(count); }
  void Add(std::string_view text) {
    bytes_.append(text);
    Close();
  }
  // The bytes appended to Buffer() since the last text end become a text.
  void Close() { ends_.push_back(bytes_.size()); }
  std::string& Buffer() { return bytes_; }

  size_t Count() const { return ends_.size(); }
  std::string_view At(size_t i) const {
    const size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  // Gives back memory held for growth.
  void ShrinkToFit() {
    bytes_.shrink_to_fit();
    ends_.shrink_to_fit();
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

}  // namespace catalog
