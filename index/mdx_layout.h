// Sizes and places of the multiple-index (.mdx) file. All numbers in the file
// are little-endian; a page is 512 bytes and page numbers are file offsets
// divided by 512. Everything after the 2048-byte file header (tag headers and
// tree nodes) is written in blocks of 1024 bytes appended at the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mdx {

constexpr size_t kPageSize = 512;
constexpr size_t kBlockSize = 1024;
constexpr uint32_t kPagesPerBlock = 2;
constexpr size_t kFileHeaderSize = 2048;
// A file holding the header and at least one block.
constexpr size_t kMinimumFileSize = 3072;
constexpr uint8_t kMaxTags = 47;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kTagNameMax = 10;
constexpr uint16_t kMaxKeyLength = 100;
constexpr size_t kMaxExpressionLength = 220;
// Bytes of a node available for items: the block less the key count, a
// reserved word and the rightmost pointer.
constexpr size_t kNodeItemSpace = 1012;
constexpr size_t kNodeItemsOffset = 8;
// Bytes of a tag header the engine reads and writes back.
constexpr size_t kTagHeaderUsed = 983;
constexpr size_t kNumericKeyLength = 12;
constexpr size_t kDateKeyLength = 8;

// File header.
namespace header {
constexpr size_t kVersion = 0;
constexpr size_t kCreated = 1;
constexpr size_t kTableName = 4;
constexpr size_t kTableNameSize = 16;
constexpr size_t kBlockPages = 20;
constexpr size_t kBlockBytes = 22;
constexpr size_t kProductionFlag = 24;
constexpr size_t kTagSlots = 25;
constexpr size_t kDescriptorLength = 26;
constexpr size_t kTagCount = 28;
constexpr size_t kPageCounter = 32;
constexpr size_t kLastUpdate = 44;
constexpr size_t kDescriptors = 512;
}  // namespace header

// Tag descriptor, relative to its start in the header.
namespace descriptor {
constexpr size_t kTagHeaderPage = 0;
constexpr size_t kName = 4;
constexpr size_t kNameSize = 11;
constexpr size_t kLess = 16;
constexpr size_t kGreater = 17;
constexpr size_t kParent = 18;
constexpr size_t kMarker = 19;  // always 2
constexpr size_t kKeyType = 20;
}  // namespace descriptor

// Tag header.
namespace tag {
constexpr size_t kRootPage = 0;
constexpr size_t kKeyFormat = 8;
constexpr size_t kKeyType = 9;
constexpr size_t kKeyLength = 12;
constexpr size_t kMaxKeys = 14;
constexpr size_t kDateFlag = 16;
constexpr size_t kItemLength = 18;
constexpr size_t kUnique = 23;
constexpr size_t kKeyExpression = 24;
constexpr size_t kHasFor = 245;
constexpr size_t kForMatched = 246;
constexpr size_t kForExpression = 762;
constexpr size_t kExpressionSize = 221;

constexpr uint8_t kFormatBase = 0x10;
constexpr uint8_t kFormatDescending = 0x08;
constexpr uint8_t kFormatUnique = 0x40;
}  // namespace tag

}  // namespace mdx
