#include "index/add_tag.h"

#include "index/tag_build.h"
#include "platform/ansi_case.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {


bool Fail(uint16_t code, const std::string& text) {
  support::SetError(code, text + " [AddIndexTag()]");
  return false;
}

bool IndexableType(char type) { return type == 'C' || type == 'N' || type == 'F' || type == 'D'; }

uint16_t KeyLengthFor(char type, KeySource& keys, const engine::WorkArea& area) {
  if (type == 'N' || type == 'F') return kNumericKeyLength;
  if (type == 'D') return kDateKeyLength;
  return keys.KeyLength(area);
}

// A 48th tag has no place; a tag that replaces one of its name does.
bool HasPlaceFor(const MdxFile& file, const IndexTagDef& definition) {
  const std::string name = platform::AnsiUpper(definition.name.substr(0, kTagNameMax));
  return file.header.TagCount() < kMaxTags || file.header.FindByPrefix(name) != 0;
}

}  // namespace

bool CheckTagDefinition(const IndexTagDef& definition) {
  if (definition.key_expression.size() <= kMaxExpressionLength) return true;
  return Fail(support::kExpressionTooLong, "Expression length exceeds 100 bytes");
}

bool AddTagWithKeys(MdxFile& file, engine::WorkArea& area, const IndexTagDef& definition, KeySource& keys) {
  support::ClearErrorCode();
  if (!CheckTagDefinition(definition)) return false;
  if (!HasPlaceFor(file, definition)) return Fail(support::kInvalidParameter, "An index file holds at most 47 tags");
  const char type = keys.KeyType();
  if (!IndexableType(type)) return Fail(support::kInternalError, "Wrong parser return type");
  const uint16_t key_length = KeyLengthFor(type, keys, area);
  if (support::ErrorCode() != 0) return false;
  if (key_length < 1 || key_length > kMaxKeyLength) return Fail(support::kInvalidSize, "Incorrect key length: Must be 1 to 100.");

  TagHeader tag = TagHeader::New(type, key_length, definition.descending, definition.unique,
                                 definition.key_expression, definition.for_expression);
  const uint32_t root = BuildTagTree(area, file, tag, keys);
  if (root == 0) return false;
  tag.SetRootPage(root);
  const uint32_t tag_page = file.AppendBlocks(tag.Bytes(), 1);
  if (tag_page == 0) return false;
  file.header.AddDescriptor(definition.name, tag_page, type);
  file.header.SetPageCounter(root + kPagesPerBlock);
  return true;
}

}  // namespace mdx
