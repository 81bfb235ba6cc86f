/*
 * Opens an index file and turns each of its tags into an OpenTag with a compiled key source, a
 * node layout and a key order. OpenIndexFile reads the file header and then runs OpenOneTag per
 * descriptor, stopping at the first failure and undoing what was opened. Expressions pass through
 * NormaliseExpression before the factory compiles them. View then packs one open tag for the tree
 * routines.
 */
#include "index/tag_open.h"

#include "platform/ansi_case.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {

constexpr char kRoutine[] = " [OpenIndex/Set_Index_To]";

bool Fail(uint16_t code, const std::string& text) {
  support::SetError(code, text + kRoutine);
  return false;
}

std::string Corrupted(const MdxFile& file, const std::string& tag) {
  return "Invalid dBASE key expression or corrupted index file " + file.Name() + " [tag: " + tag + "]";
}

// Item length and keys per node that let every node be read inside its block.
bool SoundLayout(const NodeLayout& layout) {
  // Stored dimensions need not equal this engine's own, only be consistent: a key of 10 needs
  // items of at least 14 bytes, and all items together must fit the node's item space.
  return layout.item_length >= layout.key_length + 4u && layout.max_keys >= 1 &&
         static_cast<size_t>(layout.max_keys) * layout.item_length <= kNodeItemSpace;
}

// Character keys pass here with any length; OpenOneTag compares theirs with the key of a blank
// record.
bool KeyLengthOfType(char type, uint16_t length) {
  if (type == 'N' || type == 'F') return length == kNumericKeyLength;
  if (type == 'D') return length == kDateKeyLength;
  return true;
}

bool OpenOneTag(OpenIndex& index, uint8_t n, engine::WorkArea& area, const KeySourceFactory& factory) {
  const MdxFile& file = index.file;
  const TagDescriptor descriptor = file.header.Descriptor(n);
  OpenTag tag;
  tag.descriptor = n;
  tag.name = descriptor.name;
  tag.header_page = descriptor.tag_header_page;
  if (!file.ReadTagHeader(tag.header_page, tag.header)) return Fail(support::kCorruptedIndex, Corrupted(file, tag.name));
  IndexTagDef definition{tag.name, NormaliseExpression(tag.header.KeyExpression()),
                         NormaliseExpression(tag.header.ForExpression()), tag.header.Descending(),
                         tag.header.Unique()};
  if (definition.key_expression.empty()) return Fail(support::kCorruptedIndex, Corrupted(file, tag.name));
  {
    // Silences the factory's own report; the guard's scope ends before the Fail below, which names
    // the file and tag.
    support::AutoReportOff quiet;
    tag.keys = factory(definition, area);
  }
  if (tag.keys == nullptr) return Fail(support::kCorruptedIndex, Corrupted(file, tag.name));
  const char type = tag.keys->KeyType();
  if (type != 'C' && type != 'N' && type != 'F' && type != 'D') return Fail(support::kCorruptedIndex, Corrupted(file, tag.name));
  tag.layout = tag.header.Layout();
  const std::string length_fault = "Incorrect key length: Must be 1 to 100. " + file.Name() + " [tag: " + tag.name + "]";
  if (tag.layout.key_length < 1 || tag.layout.key_length > kMaxKeyLength) return Fail(support::kInvalidSize, length_fault);
  if (!KeyLengthOfType(type, tag.layout.key_length) || !SoundLayout(tag.layout)) {
    return Fail(support::kCorruptedIndex, Corrupted(file, tag.name));
  }
  // Needs the compiled key source and is skipped for a table without records.
  if (type == 'C' && area.record_count > 0 && BlankRecordKeyLength(area, *tag.keys) != tag.layout.key_length) {
    return Fail(support::kInvalidSize, length_fault);
  }
  tag.order = KeyOrder{type, tag.layout.key_length, tag.header.Descending()};
  // Reached only after every check, so index.tags never holds a half-opened tag.
  index.tags.push_back(std::move(tag));
  return true;
}

}  // namespace

// Evaluates the key on a record of spaces numbered one past the last, then puts the area's record
// buffer and number back, so the caller's current record is unchanged.
uint16_t BlankRecordKeyLength(engine::WorkArea& area, KeySource& keys) {
  const std::string saved_record = area.record;
  const int32_t saved_current = area.current_record;
  area.record.assign(area.record_length, ' ');
  area.current_record = area.record_count + 1;
  const uint16_t length = keys.KeyLength(area);
  area.record = saved_record;
  area.current_record = saved_current;
  return length;
}

TagView OpenIndex::View(size_t tag, uint8_t area) const {
  const OpenTag& open = tags[tag];
  TagView view;
  // The view points into this OpenIndex, which must outlive it and stay in place. The root is read
  // at the time of the call, so a view made earlier does not follow a later SetRootPage.
  view.file = &file;
  view.context = NodeContext{area, static_cast<uint8_t>(tag + 1), open.name, open.layout};
  view.order = open.order;
  view.root = open.header.RootPage();
  return view;
}

namespace {

bool IsNameCharacter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

// Whether dropping the blanks between `before` and `after` would join a
// dotted operator (.AND., .OR., .NOT.) to the name, number or operator beside
// it, which then no longer reads as the operator.
bool BlankKeepsApart(char before, char after) {
  // "A .AND. B" keeps both blanks, while "A + B" becomes "A+B".
  return (before == '.' && (IsNameCharacter(after) || after == '.')) || (IsNameCharacter(before) && after == '.');
}

}  // namespace

// Blanks are only remembered when met and written, as a single one, once the next character shows
// they are needed; leading and trailing ones thus vanish. For example, left(name, 3) = 'a b'
// becomes LEFT(NAME,3)="a b".
std::string NormaliseExpression(const std::string& text) {
  std::string result;
  char quote = 0;
  bool blank_pending = false;
  for (const char c : text) {
    if (quote != 0) {
      // Only the character that opened the text closes it, so the apostrophe in "it's" stays as it
      // is.
      result += c == quote ? '"' : c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == ' ') {
      blank_pending = true;
      continue;
    }
    if (blank_pending && !result.empty() && BlankKeepsApart(result.back(), c)) result += ' ';
    blank_pending = false;
    if (c == '"' || c == '\'') {
      quote = c;
      result += '"';
    } else {
      result += static_cast<char>(platform::AnsiUpperChar(static_cast<unsigned char>(c)));
    }
  }
  return result;
}

bool OpenIndexFile(const std::string& path, uint8_t mode, engine::WorkArea& area, const KeySourceFactory& factory,
                   OpenIndex& index) {
  index.tags.clear();
  if (const int result = index.file.Open(path, mode); result != 0) {
    return Fail(static_cast<uint16_t>(result), "Unable to open index: " + path);
  }
  bool opened = index.file.ReadHeader("OpenIndex/Set_Index_To");
  // Checked before the loop, so that no descriptor beyond kMaxTags is asked for.
  if (opened && index.file.header.TagCount() > kMaxTags) {
    opened = Fail(support::kCorruptedIndex, "Invalid dBASE key expression or corrupted index file " + path);
  }
  for (uint8_t n = 1; opened && n <= index.file.header.TagCount(); ++n) opened = OpenOneTag(index, n, area, factory);
  if (!opened) {
    index.tags.clear();
    index.file.Close();
  }
  return opened;
}

}  // namespace mdx
