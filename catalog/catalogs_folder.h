// The catalogs folder: every catalog is one table file "NAME.dbf" in it, its
// history files beside it. Names and paths are engine text.
#pragma once

#include <string>
#include <vector>

namespace catalog {

class CatalogsFolder {
 public:
  explicit CatalogsFolder(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  // Creates the folder with any missing parents. A failure is not reported
  // here: it shows when a catalog is created in the folder.
  void Make() const;
  // The catalog names: every "*.dbf" entry that is not a folder and whose
  // name does not begin with ".", without its extension, in the order the
  // file system returns them.
  std::vector<std::string> Names() const;
  // Whether the table file of a catalog of that name exists (found without
  // regard to case, as the engine finds its tables).
  bool Holds(const std::string& name) const;
  // The folder + "/" + name + suffix.
  std::string FileOf(const std::string& name, const std::string& suffix) const;

 private:
  std::string path_;
};

}  // namespace catalog
