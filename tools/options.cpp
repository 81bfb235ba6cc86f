/*
 * Sorts arguments in one pass: words keep their order, repeated flags collapse in a set. An
 * unknown flag stops it with the output partly filled.
 */
#include "tools/options.h"

namespace tools {

bool SplitFlags(const Arguments& args, std::initializer_list<const char*> allowed, SplitArguments& out) {
  bool options_ended = false;
  for (const std::string& arg : args) {
    if (!options_ended && arg == kEndOfOptions) {
      options_ended = true;
      continue;
    }
    // A single dash does not make a flag.
    if (options_ended || arg.rfind("--", 0) != 0) {
      out.words.push_back(arg);
      continue;
    }
    bool known = false;
    for (const char* flag : allowed) known = known || arg == flag;
    if (!known) return false;
    out.flags.insert(arg);
  }
  return true;
}

}  // namespace tools
