/*
 * Reads the monotonic clock and drops the fraction of a second.
 */
#include "support/ticks.h"

#include <ctime>

namespace support {

uint32_t TickSeconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec);
}

}  // namespace support
