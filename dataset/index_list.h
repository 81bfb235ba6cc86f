// The table component's IndexList: two lines per index tag,
//
//   NAME,D,U,KEY EXPRESSION
//   FOR EXPRESSION (may be empty)
//
// where D and U are the descending and unique flags, each true exactly when
// it is the letter "T". Reading an index file's tags back gives lines of the
// same form, which is how the component decides whether a file still holds
// what the list asks for.
#pragma once

#include <string>
#include <vector>

#include "index/tag_definition.h"

namespace dataset {

// The number of tags the list defines: its line count divided by 2, rounded
// down (a last unpaired line is not used).
size_t IndexListTagCount(const std::vector<std::string>& lines);

// The tag definitions of the list, in its order. The name is the text before
// the first comma, cut to 10 characters; the flags are the characters 1 and 3
// after that comma and the key expression the rest of the line from
// character 5 after it. Lines are used as they stand, without trimming. A
// line without a comma is taken as a name alone (its key expression empty),
// which the index build then refuses.
mdx::IndexTagDefs IndexTagDefsFromList(const std::vector<std::string>& lines);

// True when both lists have the same number of lines and each line equals
// the other's line at the same position regardless of letter case.
bool SameIndexListLines(const std::vector<std::string>& wanted, const std::vector<std::string>& stored);

}  // namespace dataset
