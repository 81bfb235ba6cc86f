// The header block of one tag: where its tree's root is, the key's type,
// length and order, and the key and FOR expressions as written.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "index/mdx_layout.h"

namespace mdx {

// The dimensions of a tag's items and nodes.
struct NodeLayout {
  uint16_t key_length = 0;
  uint16_t item_length = 0;  // pointer + key, rounded up to 4 bytes
  uint16_t max_keys = 0;     // items that fit in one node
};

// The layout this engine gives a key length.
NodeLayout LayoutForKeyLength(uint16_t key_length);

class TagHeader {
 public:
  TagHeader() { bytes_.fill(0); }

  // The header of a new tag, without root and FOR state.
  static TagHeader New(char key_type, uint16_t key_length, bool descending, bool unique,
                       const std::string& key_expression, const std::string& for_expression);

  uint8_t* Bytes() { return bytes_.data(); }
  const uint8_t* Bytes() const { return bytes_.data(); }

  uint32_t RootPage() const;
  void SetRootPage(uint32_t page);
  char KeyType() const { return static_cast<char>(bytes_[tag::kKeyType]); }
  uint16_t KeyLength() const;
  NodeLayout Layout() const;
  bool Descending() const { return (bytes_[tag::kKeyFormat] & tag::kFormatDescending) != 0; }
  bool Unique() const { return (bytes_[tag::kKeyFormat] & tag::kFormatUnique) != 0; }
  std::string KeyExpression() const;
  std::string ForExpression() const;
  bool HasFor() const { return bytes_[tag::kHasFor] != 0; }
  bool ForMatched() const { return bytes_[tag::kForMatched] != 0; }
  void SetForMatched(bool matched) { bytes_[tag::kForMatched] = matched ? 1 : 0; }

  bool changed = false;

 private:
  std::array<uint8_t, kBlockSize> bytes_;
};

}  // namespace mdx
