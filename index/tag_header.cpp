/*
 * Keeps a tag header as the raw block that goes to and from the file, with accessors that read and
 * write fields at fixed offsets. New fills a zeroed block from a tag's properties, using
 * LayoutForKeyLength for the node dimensions. Layout instead returns the dimensions stored in the
 * block, which may differ in a file from another writer.
 */
#include "index/tag_header.h"

#include <algorithm>
#include <cstring>

#include "engine/internal/little_endian.h"

namespace mdx {

namespace {

// Writes no NUL of its own: the end of a shorter text is the zero already in the block, so the
// target must be zeroed beforehand. Text beyond kMaxExpressionLength is cut.
void PutText(uint8_t* at, const std::string& text) {
  std::memcpy(at, text.data(), std::min(text.size(), kMaxExpressionLength));
}

// A NUL-terminated text of at most 220 characters; a field without its NUL
// (a damaged or foreign file) is read to the end of its place.
std::string ReadText(const uint8_t* at) {
  const char* text = reinterpret_cast<const char*>(at);
  return std::string(text, strnlen(text, kMaxExpressionLength));
}

}  // namespace

NodeLayout LayoutForKeyLength(uint16_t key_length) {
  NodeLayout layout;
  layout.key_length = key_length;
  // Rounds the key up to a multiple of 4 and adds 4 for the pointer: a key of 10 gives 12 + 4 =
  // 16, a key of 8 gives 12.
  layout.item_length = static_cast<uint16_t>((key_length + 3) / 4 * 4 + 4);
  layout.max_keys = static_cast<uint16_t>(kNodeItemSpace / layout.item_length);
  return layout;
}

TagHeader TagHeader::New(char key_type, uint16_t key_length, bool descending, bool unique,
                         const std::string& key_expression, const std::string& for_expression) {
  TagHeader result;
  uint8_t* bytes = result.bytes_.data();
  const NodeLayout layout = LayoutForKeyLength(key_length);
  // Uniqueness is stored here and again in the byte at kUnique; Unique() reads this one, so both
  // have to agree.
  bytes[tag::kKeyFormat] = static_cast<uint8_t>(tag::kFormatBase | (descending ? tag::kFormatDescending : 0) |
                                                (unique ? tag::kFormatUnique : 0));
  bytes[tag::kKeyType] = static_cast<uint8_t>(key_type);
  engine::PutU16(bytes + tag::kKeyLength, key_length);
  engine::PutU16(bytes + tag::kMaxKeys, layout.max_keys);
  engine::PutU16(bytes + tag::kDateFlag, key_type == 'D' ? 1 : 0);
  engine::PutU16(bytes + tag::kItemLength, layout.item_length);
  bytes[tag::kUnique] = unique ? 1 : 0;
  PutText(bytes + tag::kKeyExpression, key_expression);
  bytes[tag::kHasFor] = for_expression.empty() ? 0 : 1;
  PutText(bytes + tag::kForExpression, for_expression);
  return result;
}

uint32_t TagHeader::RootPage() const { return engine::ReadU32(bytes_.data() + tag::kRootPage); }

void TagHeader::SetRootPage(uint32_t page) {
  engine::PutU32(bytes_.data() + tag::kRootPage, page);
  changed = true;
}

uint16_t TagHeader::KeyLength() const { return engine::ReadU16(bytes_.data() + tag::kKeyLength); }

NodeLayout TagHeader::Layout() const {
  NodeLayout layout;
  layout.key_length = KeyLength();
  layout.item_length = engine::ReadU16(bytes_.data() + tag::kItemLength);
  layout.max_keys = engine::ReadU16(bytes_.data() + tag::kMaxKeys);
  return layout;
}

std::string TagHeader::KeyExpression() const { return ReadText(bytes_.data() + tag::kKeyExpression); }

std::string TagHeader::ForExpression() const { return ReadText(bytes_.data() + tag::kForExpression); }

}  // namespace mdx
