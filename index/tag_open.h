// Opening an index file written by anyone: the header, every tag header and
// each tag's key and FOR expressions, with every requirement checked before a
// tree is walked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/internal/work_area.h"
#include "index/key_compare.h"
#include "index/key_source.h"
#include "index/make_index.h"
#include "index/mdx_file.h"
#include "index/tag_search.h"

namespace mdx {

struct OpenTag {
  uint8_t descriptor = 0;
  std::string name;
  uint32_t header_page = 0;
  TagHeader header;
  NodeLayout layout;
  KeyOrder order;
  std::unique_ptr<KeySource> keys;
};

struct OpenIndex {
  MdxFile file;
  std::vector<OpenTag> tags;

  // The tag in the form the tree routines take, for messages in work area
  // `area` (its order is its place in `tags`, from 1).
  TagView View(size_t tag, uint8_t area) const;
};

// An expression as it is compiled from a tag header: letters outside quotes
// in upper case, blanks outside quotes removed, both quote characters as ".
std::string NormaliseExpression(const std::string& text);

// The length of the key of a blank record past the last one, which a
// character tag's key length must equal for the tag to be opened.
uint16_t BlankRecordKeyLength(engine::WorkArea& area, KeySource& keys);

// Opens the file with `mode` and every tag; false after recording the first
// failure, with everything opened so far closed again. The factory compiles
// the (normalised) expressions; the key type comes from it, not from the file.
bool OpenIndexFile(const std::string& path, uint8_t mode, engine::WorkArea& area, const KeySourceFactory& factory,
                   OpenIndex& index);

}  // namespace mdx
