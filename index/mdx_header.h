// The 2048-byte file header of a multiple-index file: identification, the tag
// count and up to 47 tag descriptors, which also form a binary search tree on
// the tag names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "index/mdx_layout.h"
#include "platform/clock.h"

namespace mdx {

struct TagDescriptor {
  uint32_t tag_header_page = 0;
  std::string name;  // upper case, at most 10 characters
  uint8_t less = 0;
  uint8_t greater = 0;
  uint8_t parent = 0;
  char key_type = 'C';
};

class MdxHeader {
 public:
  // A zero-filled header (no tags, nothing identified).
  MdxHeader() { bytes_.fill(0); }

  // The header of a new file for the table whose base name (without folder
  // and extension) is given, created on `today`.
  static MdxHeader New(const std::string& table_base_name, platform::CalendarDate today);

  uint8_t* Bytes() { return bytes_.data(); }
  const uint8_t* Bytes() const { return bytes_.data(); }

  uint8_t TagCount() const { return bytes_[header::kTagCount]; }
  uint32_t PageCounter() const;
  void SetPageCounter(uint32_t page);

  // Descriptor n, 1 to TagCount() (0 holds only the link to the name tree's root).
  TagDescriptor Descriptor(uint8_t n) const;

  // Enters a tag: the first descriptor whose name begins with `name` is
  // removed first (the last descriptor takes its place), then the new one is
  // added last and the name tree rebuilt. The name is stored upper-cased and
  // cut to 10 characters. False when all 47 places are taken.
  bool AddDescriptor(const std::string& name, uint32_t tag_header_page, char key_type);

  // Removes descriptor n; the last descriptor moves into its place.
  void RemoveDescriptor(uint8_t n);

  // The first descriptor (in descriptor order) whose name begins with
  // `prefix`, compared over the prefix's length; 0 when none.
  uint8_t FindByPrefix(const std::string& prefix) const;

  // Rebuilds the links of the name tree from the descriptors in order.
  void RebuildNameTree();

  bool changed = false;

 private:
  uint8_t* DescriptorBytes(uint8_t n) { return bytes_.data() + header::kDescriptors + kDescriptorSize * n; }
  const uint8_t* DescriptorBytes(uint8_t n) const {
    return bytes_.data() + header::kDescriptors + kDescriptorSize * n;
  }
  void HangInNameTree(uint8_t n);

  std::array<uint8_t, kFileHeaderSize> bytes_;
};

}  // namespace mdx
