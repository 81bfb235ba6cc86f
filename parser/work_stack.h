// The W stack and the working pool of one evaluation. Texts are kept in the
// pool as a stack, each with its terminating NUL: popping a text gives its
// bytes back, so the last text standing always begins at the pool start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "parser/expression.h"
#include "parser/opcodes.h"

namespace parser {

// Any text a value holds is at most this many characters; longer results are
// cut to it.
constexpr size_t kMaxTextLength = 255;

class WorkStack {
 public:
  explicit WorkStack(CompiledExpression& expression)
      : entries_(expression.work.data()), pool_(expression.pool.get()), pool_size_(expression.pool_size) {}

  // Copies a text (cut to kMaxTextLength) and its NUL into the pool and
  // pushes it. A text that does not fit records error 354 and returns false.
  bool PushText(const char* text, size_t length);
  void PushNumber(double value) { Push(kTagNumber).value.number = value; }
  void PushDate(double value) { Push(kTagDate).value.number = value; }
  void PushLogical(bool value) { PushInteger(value ? 1 : 0); }
  // Logical values and the small integers of field fetches.
  void PushInteger(int32_t value) { Push(kTagInteger).value.integer = value; }

  // Removes the top entry; a text's pool bytes become free again (its bytes
  // stay readable until the next push).
  WEntry Pop();
  WEntry& Top() { return entries_[count_ - 1]; }

  // Shortens the text on top in place (in-place functions).
  void ShortenTopText(size_t length);

  // Room in the pool for a memo text pushed in place: the text is written at
  // MemoStart() and committed with CommitMemo.
  char* MemoStart() { return pool_ == nullptr ? nullptr : pool_ + pool_top_; }
  size_t PoolFree() const { return pool_size_ - pool_top_; }
  void CommitMemo(size_t length);

  size_t pool_top() const { return pool_top_; }

 private:
  WEntry& Push(int32_t tag) {
    WEntry& e = entries_[count_++];
    e.tag = tag;
    return e;
  }

  WEntry* entries_;
  size_t count_ = 0;
  char* pool_;
  size_t pool_size_;
  size_t pool_top_ = 0;
};

}  // namespace parser
