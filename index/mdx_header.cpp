/*
 * Builds and edits the file header directly in its byte array, so the bytes are ready to be
 * written as they stand. Descriptors are packed from 1 to the tag count, and descriptor 0 only
 * leads to the root of the name tree. Adding or removing a tag changes the packed list first and
 * then rebuilds every tree link from it, as the links are descriptor numbers.
 */
#include "index/mdx_header.h"

#include <algorithm>
#include <cstring>

#include "engine/internal/little_endian.h"
#include "platform/ansi_case.h"

namespace mdx {

namespace {

// The year takes one byte counted from 1900, so 2024 is stored as 124.
void PutDate(uint8_t* at, platform::CalendarDate date) {
  at[0] = static_cast<uint8_t>(date.year - 1900);
  at[1] = static_cast<uint8_t>(date.month);
  at[2] = static_cast<uint8_t>(date.day);
}

// The 11 name bytes of a descriptor: up to 10 characters, NUL-filled.
std::array<uint8_t, descriptor::kNameSize> NameBytes(const std::string& name) {
  // At most 10 of the 11 zeroed bytes are filled, so a NUL always ends the name.
  std::array<uint8_t, descriptor::kNameSize> bytes{};
  std::memcpy(bytes.data(), name.data(), std::min(name.size(), kTagNameMax));
  return bytes;
}

std::string StoredName(const uint8_t* at) {
  const char* text = reinterpret_cast<const char*>(at);
  // The bound matters for names read from a file, which may lack the ending NUL.
  return std::string(text, strnlen(text, kTagNameMax));
}

}  // namespace

MdxHeader MdxHeader::New(const std::string& table_base_name, platform::CalendarDate today) {
  MdxHeader result;
  uint8_t* bytes = result.bytes_.data();
  bytes[header::kVersion] = 2;
  PutDate(bytes + header::kCreated, today);
  // The name field holds 15 characters and the terminating NUL.
  std::memcpy(bytes + header::kTableName, table_base_name.data(),
              std::min(table_base_name.size(), header::kTableNameSize - 1));
  engine::PutU16(bytes + header::kBlockPages, kPagesPerBlock);
  engine::PutU16(bytes + header::kBlockBytes, kBlockSize);
  bytes[header::kProductionFlag] = 1;
  // 48 slots: 47 tags and descriptor 0.
  bytes[header::kTagSlots] = kMaxTags + 1;
  bytes[header::kDescriptorLength] = kDescriptorSize;
  PutDate(bytes + header::kLastUpdate, today);
  return result;
}

uint32_t MdxHeader::PageCounter() const { return engine::ReadU32(bytes_.data() + header::kPageCounter); }

void MdxHeader::SetPageCounter(uint32_t page) {
  engine::PutU32(bytes_.data() + header::kPageCounter, page);
  changed = true;
}

TagDescriptor MdxHeader::Descriptor(uint8_t n) const {
  const uint8_t* at = DescriptorBytes(n);
  TagDescriptor result;
  result.tag_header_page = engine::ReadU32(at + descriptor::kTagHeaderPage);
  result.name = StoredName(at + descriptor::kName);
  result.less = at[descriptor::kLess];
  result.greater = at[descriptor::kGreater];
  result.parent = at[descriptor::kParent];
  result.key_type = static_cast<char>(at[descriptor::kKeyType]);
  return result;
}

uint8_t MdxHeader::FindByPrefix(const std::string& prefix) const {
  for (uint8_t n = 1; n <= TagCount(); ++n) {
    // The match is case-sensitive and the lowest number wins; an empty prefix matches descriptor 1
    // if there is one.
    if (Descriptor(n).name.compare(0, prefix.size(), prefix) == 0) return n;
  }
  return 0;
}

void MdxHeader::RemoveDescriptor(uint8_t n) {
  const uint8_t count = TagCount();
  if (n < 1 || n > count) return;
  // Removing 2 of 5 moves descriptor 5 to place 2, so a number the caller kept for the last tag no
  // longer holds.
  if (n != count) std::memcpy(DescriptorBytes(n), DescriptorBytes(count), kDescriptorSize);
  std::memset(DescriptorBytes(count), 0, kDescriptorSize);
  bytes_[header::kTagCount] = count - 1;
  RebuildNameTree();
  changed = true;
}

bool MdxHeader::AddDescriptor(const std::string& name, uint32_t tag_header_page, char key_type) {
  const std::string upper = platform::AnsiUpper(name.substr(0, kTagNameMax));
  // Removing first frees a place: a full header of 47 can still take a tag that replaces another.
  if (const uint8_t existing = FindByPrefix(upper); existing != 0) RemoveDescriptor(existing);
  const uint8_t n = TagCount() + 1;
  if (n > kMaxTags) return false;
  uint8_t* at = DescriptorBytes(n);
  std::memset(at, 0, kDescriptorSize);
  engine::PutU32(at + descriptor::kTagHeaderPage, tag_header_page);
  const auto name_bytes = NameBytes(upper);
  std::memcpy(at + descriptor::kName, name_bytes.data(), name_bytes.size());
  at[descriptor::kMarker] = 2;
  at[descriptor::kKeyType] = static_cast<uint8_t>(key_type);
  bytes_[header::kTagCount] = n;
  RebuildNameTree();
  changed = true;
  return true;
}

void MdxHeader::RebuildNameTree() {
  const uint8_t count = TagCount();
  // Starts at 0 so that the link to the root is cleared as well when no tag is left.
  for (uint8_t n = 0; n <= count; ++n) {
    uint8_t* at = DescriptorBytes(n);
    at[descriptor::kLess] = at[descriptor::kGreater] = at[descriptor::kParent] = 0;
  }
  if (count == 0) return;
  DescriptorBytes(0)[descriptor::kGreater] = 1;
  // The order of the descriptors shapes the tree: names B, A, C give descriptor 1 the less link 2
  // and the greater link 3.
  for (uint8_t n = 2; n <= count; ++n) HangInNameTree(n);
}

// Walks down from descriptor 1 and hangs descriptor n at the first empty link:
// the less link when its name compares below the node's, else the greater.
void MdxHeader::HangInNameTree(uint8_t n) {
  const uint8_t* name = DescriptorBytes(n) + descriptor::kName;
  uint8_t node = 1;
  // Ends because all links were cleared before and each one set since leads to a higher number,
  // below n.
  for (;;) {
    uint8_t* at = DescriptorBytes(node);
    // The NUL filling takes part in the comparison, so AB sorts below ABC. Equal names go to the
    // greater side.
    const bool below = std::memcmp(name, at + descriptor::kName, descriptor::kNameSize) < 0;
    uint8_t& link = at[below ? descriptor::kLess : descriptor::kGreater];
    if (link == 0) {
      link = n;
      DescriptorBytes(n)[descriptor::kParent] = node;
      return;
    }
    node = link;
  }
}

}  // namespace mdx
