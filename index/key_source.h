// Where a tag's keys come from during a build: the compiled key expression
// (and FOR expression) evaluated on the record the build has made current.
// The build reads the records itself and calls these on each.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"

namespace mdx {

class KeySource {
 public:
  virtual ~KeySource() = default;

  // The key's type letter as the key expression gives it: C, N, F or D for a
  // key that can be indexed, L or M for one that cannot.
  virtual char KeyType() const = 0;
  // The key's length in bytes: for C the length of the current record's key,
  // 12 for N and F, 8 for D.
  virtual uint16_t KeyLength(const engine::WorkArea& area) = 0;
  // Whether the current record passes the FOR expression (true without one).
  virtual bool PassesFor(const engine::WorkArea& area) = 0;
  // The current record's key, encoded, exactly `length` bytes (C keys cut or
  // padded to the tag's length, OEM text for tables that store OEM text).
  virtual void MakeKey(const engine::WorkArea& area, uint16_t length, uint8_t* key) = 0;
};

}  // namespace mdx
