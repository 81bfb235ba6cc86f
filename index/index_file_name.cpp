#include "index/index_file_name.h"

#include "engine/internal/work_areas.h"
#include "support/path_names.h"
#include "support/text.h"

namespace mdx {

std::string IndexFileName(const std::string& table_path, const std::string& given) {
  std::string name = support::TrimTrailing(given);
  // A new index is named after the table as it is on disk, whatever case
  // the table was opened by.
  if (name.empty()) return support::CompanionPath(support::WithNameOnDisk(table_path), "MDX");
  if (name.find('/') == std::string::npos) name = support::SplitPath(table_path).directory + name;
  // A name without extension takes the case of the table's extension.
  if (support::SplitPath(name).extension.empty()) name += support::SplitPath(table_path).extension;
  return support::CompanionPath(name, "MDX");
}

std::string ProductionIndexOf(uint8_t area) {
  const engine::WorkArea* table = engine::AreaInSlot(area);
  return table != nullptr ? IndexFileName(table->path, "") : std::string();
}

}  // namespace mdx
