/*
 * Turns the text lines of an index list into tag definitions and compares two such lists. Both the
 * count and the conversion work on line pairs, so a definition always has its own FOR line, while
 * the comparison looks at the raw lines and parses nothing.
 */
#include "dataset/index_list.h"

#include "platform/ansi_case.h"

namespace dataset {

namespace {

constexpr size_t kTagNameMax = 10;
constexpr size_t kDescendingAfterComma = 1;
constexpr size_t kUniqueAfterComma = 3;
constexpr size_t kKeyAfterComma = 5;

// A position past the end of a short line reads as false.
bool FlagAt(const std::string& line, size_t at) { return at < line.size() && line[at] == 'T'; }

// For "NAME,F,T,UPPER(X)" the comma is at 4, so descending is read at 5 (false), unique at 7
// (true) and the key from 9 on.
mdx::IndexTagDef DefinitionOf(const std::string& tagLine, const std::string& forLine) {
  mdx::IndexTagDef definition;
  const size_t comma = tagLine.find(',');
  // With no comma the first substr takes the whole line.
  definition.name = tagLine.substr(0, comma).substr(0, kTagNameMax);
  if (comma != std::string::npos) {
    definition.descending = FlagAt(tagLine, comma + kDescendingAfterComma);
    definition.unique = FlagAt(tagLine, comma + kUniqueAfterComma);
    // Kept whole: an expression too long for an index file is refused by the
    // build with its own message instead of being cut into another expression.
    if (comma + kKeyAfterComma < tagLine.size()) definition.key_expression = tagLine.substr(comma + kKeyAfterComma);
  }
  definition.for_expression = forLine;
  return definition;
}

}  // namespace

size_t IndexListTagCount(const std::vector<std::string>& lines) { return lines.size() / 2; }

mdx::IndexTagDefs IndexTagDefsFromList(const std::vector<std::string>& lines) {
  mdx::IndexTagDefs definitions;
  for (size_t tag = 0; tag < IndexListTagCount(lines); ++tag) {
    definitions.push_back(DefinitionOf(lines[2 * tag], lines[2 * tag + 1]));
  }
  return definitions;
}

bool SameIndexListLines(const std::vector<std::string>& wanted, const std::vector<std::string>& stored) {
  if (wanted.size() != stored.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (platform::AnsiUpper(wanted[i]) != platform::AnsiUpper(stored[i])) return false;
  }
  return true;
}

}  // namespace dataset
