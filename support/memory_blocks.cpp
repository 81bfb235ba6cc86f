/*
 * Hands out and takes back malloc blocks; exhaustion is thrown, while releasing null is only
 * recorded as an error.
 */
#include "support/memory_blocks.h"

#include <cstdlib>
#include <new>

#include "support/error_codes.h"
#include "support/errors.h"

namespace support {

void GetMemBlock(void*& pointer, uint16_t size) {
  // malloc(0) may return null, which would pass for exhaustion below.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  pointer = block;
}

void FreeMem(void*& pointer, uint16_t /*size*/) {
  void* block = pointer;
  pointer = nullptr;
  if (block == nullptr) {
    SetError(kMemoryBlockInvalid, "Attempt to free NIL pointer [FreeMem()]");
    return;
  }
  std::free(block);
}

uint32_t MemAvailable() { return 2147483647u; }

}  // namespace support
