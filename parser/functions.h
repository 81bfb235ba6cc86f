// What the compiler knows of each function: its name for messages, the
// argument types it accepts, its result type and the working-pool bytes its
// result may need beyond its arguments.
#pragma once

#include <cstdint>
#include <string_view>

namespace parser {

struct FunctionInfo {
  int32_t opcode;
  std::string_view name;
  int min_args;
  int max_args;
  uint16_t pool_allowance;
};

// The function with this opcode (every function opcode of opcodes.h has one).
const FunctionInfo& FunctionFor(int32_t opcode);

// The result type of the function applied to these argument types (one type
// letter each, in order), or 0 when the function does not take them.
char FunctionResultType(int32_t opcode, std::string_view argument_types);

}  // namespace parser
