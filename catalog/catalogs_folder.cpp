/*
 * Maps catalog names to paths in one folder and, by searching it for table files, gets the names
 * back.
 */
#include "catalog/catalogs_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/native_path.h"
#include "support/file_search.h"
#include "support/path_names.h"

namespace catalog {

namespace {

constexpr char kTableSuffix[] = ".dbf";

}  // namespace

void CatalogsFolder::Make() const {
  // Taking an error code keeps a file system failure from being thrown.
  std::error_code ignored;
  std::filesystem::create_directories(platform::NativePath(path_), ignored);
}

std::vector<std::string> CatalogsFolder::Names() const {
  std::vector<std::string> names;
  support::SearchRecord record;
  int result = support::FindFirstEntry(path_ + "/*" + kTableSuffix, support::kAttrAnyFile, record);
  while (result == 0) {
    if (!record.Name.starts_with('.') && (record.Attributes & support::kAttrDirectory) == 0) {
      names.push_back(support::RemoveExtension(record.Name));
    }
    result = support::FindNextEntry(record);
  }
  // Reached also when the first search found nothing, since the loop is then skipped.
  support::FindCloseEntry(record);
  return names;
}

// Looks for the table file alone, so leftover history files do not count as a catalog.
bool CatalogsFolder::Holds(const std::string& name) const { return platform::FileExists(FileOf(name, kTableSuffix)); }

std::string CatalogsFolder::FileOf(const std::string& name, const std::string& suffix) const {
  return path_ + "/" + name + suffix;
}

}  // namespace catalog
