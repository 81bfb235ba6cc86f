// One tag as a caller asks for it and as it is read back from a file.
#pragma once

#include <string>
#include <vector>

namespace mdx {

struct IndexTagDef {
  std::string name;            // at most 10 characters
  std::string key_expression;  // at most 220 characters
  std::string for_expression;  // empty: every record
  bool descending = false;
  bool unique = false;
};

using IndexTagDefs = std::vector<IndexTagDef>;

}  // namespace mdx
