/*
 * Keeps the file helpers' shared state in a function-local static, built on first use.
 */
#include "support/file_state.h"

namespace support {

FileHelperState& FileHelpers() {
  static FileHelperState state;
  return state;
}

void ResetFileHelperState() { FileHelpers() = FileHelperState{}; }

}  // namespace support
