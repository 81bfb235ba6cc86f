// The value history lists of the open catalog: the authors, publishers and
// genres typed into it, in the order they were first added, each list kept in
// its own file beside the catalog's table. Deleting or changing entries never
// takes a value out of a list.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace catalog {

enum HistoryKind : size_t { kAuthors, kPublishers, kGenres, kHistoryCount };

// One value of each list, in the order of HistoryKind.
using HistoryValues = std::array<std::string, kHistoryCount>;

class HistoryLists {
 public:
  using Values = std::vector<std::string>;

  const Values& List(HistoryKind kind) const { return lists_[kind]; }
  // Appends `value` (engine text) when it is not empty and the list holds no
  // value equal to it without regard to letter case; answers whether it did.
  bool Add(HistoryKind kind, const std::string& value);
  // Adds each value to its list as Add does.
  void AddAll(const HistoryValues& values);
  void Clear();

  // Replaces each list whose file exists with the file's lines, as they are;
  // a list without a file stays as it is. `base` is the catalog's path
  // without extension. Answers which lists were replaced. Throws EFileError.
  std::array<bool, kHistoryCount> Load(const std::string& base);
  // Writes the three files whole. Throws EFileError (the files before the
  // one that failed are written).
  void Save(const std::string& base) const;

 private:
  std::array<Values, kHistoryCount> lists_;
};

}  // namespace catalog
