// Command arguments split into positional words and "--" flags.
#pragma once

#include <initializer_list>
#include <set>
#include <string>

#include "tools/commands.h"

namespace tools {

struct SplitArguments {
  Arguments words;
  std::set<std::string> flags;

  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// The word that ends the options: every argument after it is a word, also
// one that starts with "-" (a table named -x.dbf).
inline constexpr const char* kEndOfOptions = "--";

// False when a word starting with "--" before kEndOfOptions is not one of
// `allowed`.
bool SplitFlags(const Arguments& args, std::initializer_list<const char*> allowed, SplitArguments& out);

}  // namespace tools
