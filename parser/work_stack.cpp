/*
 * Pushes and pops the typed entries of an evaluation while keeping the text pool in step with
 * them. Texts lie end to end in the pool, and pool_top_ marks where the next one will be written.
 */
#include "parser/work_stack.h"

#include <cstring>

#include "parser/opcodes.h"
#include "support/errors.h"

namespace parser {

bool WorkStack::PushText(const char* text, size_t length) {
  if (length > kMaxTextLength) length = kMaxTextLength;
  // The NUL counts too: with 10 bytes free, 9 characters fit and 10 do not.
  if (pool_ == nullptr || length + 1 > pool_size_ - pool_top_) {
    support::SetError(354, "Working pool overflow [PARSER/Allocate]");
    return false;
  }
  char* place = pool_ + pool_top_;
  // The source may be a text just popped, lying in the pool itself.
  std::memmove(place, text, length);
  place[length] = '\0';
  pool_top_ += length + 1;
  WEntry& e = Push(kTagText);
  e.value.text = place;
  e.length = static_cast<uint16_t>(length);
  return true;
}

// The stack must not be empty, as the count is not checked.
WEntry WorkStack::Pop() {
  const WEntry e = entries_[--count_];
  if (e.tag == kTagText) pool_top_ = static_cast<size_t>(e.value.text - pool_);
  return e;
}

// The top entry must be a text at least this long.
void WorkStack::ShortenTopText(size_t length) {
  WEntry& e = Top();
  e.length = static_cast<uint16_t>(length);
  e.value.text[length] = '\0';
  pool_top_ = static_cast<size_t>(e.value.text - pool_) + length + 1;
}

void WorkStack::CommitMemo(size_t length) {
  WEntry& e = Push(kTagMemo);
  e.value.text = MemoStart();
  e.length = static_cast<uint16_t>(length);
  if (pool_ == nullptr || pool_top_ + length >= pool_size_) return;
  pool_[pool_top_ + length] = '\0';
  pool_top_ += length + 1;
}

}  // namespace parser
