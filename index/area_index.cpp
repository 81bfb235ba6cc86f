/*
 * Holds the process-wide index state of the work areas and the key source factory, and computes
 * keys for whichever record is current. The states are owned here: installing, removing or
 * clearing one frees the old state, so pointers handed out earlier are good only until then.
 */
#include "index/area_index.h"

#include <array>

#include "engine/internal/work_areas.h"
#include "index/key_encoding.h"

namespace mdx {

namespace {

// One element more than there are slots, so that area numbers, which start at 1, serve as
// subscripts unshifted.
std::array<std::unique_ptr<AreaIndex>, engine::kSlotCount + 1>& Areas() {
  static std::array<std::unique_ptr<AreaIndex>, engine::kSlotCount + 1> areas;
  return areas;
}

KeySourceFactory& Factory() {
  static KeySourceFactory factory;
  return factory;
}

}  // namespace

AreaIndex* IndexOfArea(uint8_t area) { return area <= engine::kSlotCount ? Areas()[area].get() : nullptr; }

AreaIndex* IndexOf(const engine::WorkArea& area) { return IndexOfArea(area.number); }

AreaIndex* CurrentIndex() { return IndexOfArea(engine::CurrentArea()); }

// `area` must be at most kSlotCount, as it is used as a subscript directly.
AreaIndex& InstallIndex(uint8_t area, std::unique_ptr<AreaIndex> index) {
  Areas()[area] = std::move(index);
  return *Areas()[area];
}

void RemoveIndex(uint8_t area) {
  if (area <= engine::kSlotCount) Areas()[area].reset();
}

void ClearAreaIndexes() {
  for (auto& area : Areas()) area.reset();
}

const KeySourceFactory& IndexKeySources() { return Factory(); }

void SetIndexKeySources(KeySourceFactory factory) { Factory() = std::move(factory); }

std::vector<uint8_t> CurrentKey(AreaIndex& index, size_t tag, engine::WorkArea& area) {
  OpenTag& open = index.index.tags[tag];
  std::vector<uint8_t> key(open.layout.key_length);
  open.keys->MakeKey(area, open.layout.key_length, key.data());
  return key;
}

bool PassesFor(AreaIndex& index, size_t tag, engine::WorkArea& area) {
  return index.index.tags[tag].keys->PassesFor(area);
}

std::string KeyText(const OpenTag& tag, const std::vector<uint8_t>& key) {
  std::string text;
  if (tag.order.type == 'D') {
    text = std::to_string(static_cast<long long>(DateKeyValue(key.data())));
  } else if (tag.order.type == 'C') {
    text.assign(key.begin(), key.end());
  } else {
    static const char kHex[] = "0123456789ABCDEF";
    // Two digits a byte, high half first: 58 gives 3 and 10, shown as "3A".
    for (const uint8_t byte : key) {
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TableName(const engine::WorkArea& area) { return area.name; }

}  // namespace mdx
