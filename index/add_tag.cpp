/*
 * Guards and then runs the addition of a tag: the outer calls find the work area and get a key
 * source from a factory, AddIndexTagWith can hold the table exclusively around the build, and
 * AddTagWithKeys does the writing. CheckIndexTag goes through the same key source and length check
 * but writes nothing. Failures travel as false or a zero length, with the reason in the shared
 * error code. That code is cleared before the work starts, because CheckedKeyLength takes a
 * leftover one for a new failure.
 */
#include "index/add_tag.h"

#include <string>

#include "engine/internal/work_areas.h"
#include "index/exclusive_use.h"
#include "index/expression_key_source.h"
#include "index/tag_build.h"
#include "index/tag_open.h"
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

// Only a character key has to be measured by the key source, which may evaluate the expression and
// record an error; the other lengths follow from the type.
uint16_t KeyLengthFor(char type, KeySource& keys, const engine::WorkArea& area) {
  if (type == 'N' || type == 'F') return kNumericKeyLength;
  if (type == 'D') return kDateKeyLength;
  return keys.KeyLength(area);
}

// The key length of a tag with these keys, once the key's type and length
// are found fit; 0 after recording why not.
uint16_t CheckedKeyLength(const engine::WorkArea& area, KeySource& keys) {
  const char type = keys.KeyType();
  if (!IndexableType(type)) {
    Fail(support::kInternalError, "Wrong parser return type");
    return 0;
  }
  const uint16_t key_length = KeyLengthFor(type, keys, area);
  // A key source returns a plain number and can tell of a failed evaluation only through the error
  // code, so the code is tested before the length is judged.
  if (support::ErrorCode() != 0) return 0;
  // An empty key text gives 0 and is refused here. That leaves 0 free to mean failure in the
  // return value.
  if (key_length < 1 || key_length > kMaxKeyLength) {
    Fail(support::kInvalidSize, "Incorrect key length: Must be 1 to 100.");
    return 0;
  }
  return key_length;
}

// A 48th tag has no place; a tag that replaces one of its name does.
bool HasPlaceFor(const MdxFile& file, const IndexTagDef& definition) {
  // With the file full, only a name that finds an existing descriptor gets through, since its
  // descriptor is replaced and the count does not grow.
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
  // The expression key source has checked this already, but `keys` may come from another factory.
  if (!CheckTagDefinition(definition)) return false;
  if (!HasPlaceFor(file, definition)) return Fail(support::kInvalidParameter, "An index file holds at most 47 tags");
  const char type = keys.KeyType();
  const uint16_t key_length = CheckedKeyLength(area, keys);
  if (key_length == 0) return false;

  TagHeader tag = TagHeader::New(type, key_length, definition.descending, definition.unique,
                                 definition.key_expression, definition.for_expression);
  // The tree comes first because the tag header must carry the root page, and the descriptor comes
  // last because it needs the header's page. A failure at either write therefore returns before
  // the directory names a tag with missing blocks.
  const uint32_t root = BuildTagTree(area, file, tag, keys);
  if (root == 0) return false;
  tag.SetRootPage(root);
  const uint32_t tag_page = file.AppendBlocks(tag.Bytes(), 1);
  if (tag_page == 0) return false;
  file.header.AddDescriptor(definition.name, tag_page, type);
  file.header.SetPageCounter(root + kPagesPerBlock);
  return true;
}

bool AddIndexTagWith(engine::WorkArea& area, MdxFile& file, const IndexTagDef& definition, bool may_reopen,
                     const KeySourceFactory& factory) {
  support::ClearErrorCode();
  const std::unique_ptr<KeySource> keys = factory(definition, area);
  if (keys == nullptr) {
    // A factory may return nothing without saying why; a code is supplied here so that the failure
    // does not go unexplained.
    if (support::ErrorCode() == 0) return Fail(support::kInternalError, "No key source for " + definition.name);
    return false;
  }
  // A table that is already exclusive is not re-opened, and so is not turned into a shared one
  // afterwards either.
  const bool reopen = may_reopen && !area.exclusive;
  if (reopen && TakeTableExclusively(area) != 0) return Fail(support::kExclusiveRequired, area.name);
  bool added = AddTagWithKeys(file, area, definition, *keys);
  if (reopen) {
    // Read before the table is shared again, since the re-open may change the code. If the re-open
    // succeeds, the build's failure is put back; if it fails, its own code wins and the result is
    // false even when the tag was built.
    const uint16_t failure = support::ErrorCode();
    if (const int result = ShareTableAgain(area); result != 0) {
      support::SetError(static_cast<uint16_t>(result), "Cannot_Reopen_Database_Sharable " + area.name + " [AddIndexTag()]");
      added = false;
    } else if (failure != 0) {
      support::SetErrorCode(failure);
    }
  }
  return added;
}

bool AddIndexTagWith(MdxFile& file, const IndexTagDef& definition, bool may_reopen, const KeySourceFactory& factory) {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable("AddIndexTag");
  if (area == nullptr) return false;
  return AddIndexTagWith(*area, file, definition, may_reopen, factory);
}

bool CheckIndexTag(engine::WorkArea& area, const IndexTagDef& definition) {
  support::ClearErrorCode();
  const std::unique_ptr<KeySource> keys = MakeExpressionKeySource(definition, area);
  if (keys == nullptr) return false;
  const uint16_t length = CheckedKeyLength(area, *keys);
  if (length == 0) return false;
  // A character key whose length varies from record to record gives a tag
  // that cannot be opened again: its length must be that of a blank record's.
  if (keys->KeyType() == 'C') {
    // For example, a key that trims a name may be 12 characters long on this record and 0 on a
    // blank one, and is refused. Numeric and date keys skip the test, their lengths being fixed by
    // type.
    const uint16_t blank = BlankRecordKeyLength(area, *keys);
    if (blank != length) {
      return Fail(support::kInvalidSize, "The key of " + definition.name + " is " + std::to_string(length) +
                                             " characters long here but " + std::to_string(blank) +
                                             " on a blank record; its length must not vary");
    }
  }
  return true;
}

bool CheckIndexTag(const IndexTagDef& definition) {
  support::ClearErrorCode();
  // Names AddIndexTag, so that a table not in use is reported just as the real call would report
  // it.
  engine::WorkArea* area = engine::RequireTable("AddIndexTag");
  if (area == nullptr) return false;
  return CheckIndexTag(*area, definition);
}

bool AddIndexTag(engine::WorkArea& area, MdxFile& file, const IndexTagDef& definition, bool may_reopen) {
  return AddIndexTagWith(area, file, definition, may_reopen, ExpressionKeySources());
}

bool AddIndexTag(MdxFile& file, const IndexTagDef& definition, bool may_reopen) {
  return AddIndexTagWith(file, definition, may_reopen, ExpressionKeySources());
}

}  // namespace mdx
