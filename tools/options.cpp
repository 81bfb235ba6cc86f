#include "tools/options.h"

namespace tools {

bool SplitFlags(const Arguments& args, std::initializer_list<const char*> allowed, SplitArguments& out) {
  for (const std::string& arg : args) {
    if (arg.rfind("--", 0) != 0) {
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
