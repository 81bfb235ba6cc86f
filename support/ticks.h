// A seconds clock for time-outs.
#pragma once

#include <cstdint>

namespace support {

// Whole seconds of a clock that only moves forward (time since system start,
// not affected by changes of the wall clock). It does not wrap in practice, so
// "now - start" is always the time that passed.
uint32_t TickSeconds();

}  // namespace support
