#include "index/index_file_name.h"

#include "engine/internal/work_areas.h"
#include "support/path_names.h"
#include "support/text.h"

namespace mdx {

std::string IndexFileName(const std::string& table_path, const std::string& given) {
  const std::string name = support::TrimTrailing(given);
  if (name.empty()) return support::ForceExtension(table_path, "MDX");
  std::string path = support::ForceExtension(name, "MDX");
  if (path.find('/') == std::string::npos) path = support::SplitPath(table_path).directory + path;
  return path;
}

std::string ProductionIndexOf(uint8_t area) {
  const engine::WorkArea* table = engine::AreaInSlot(area);
  return table != nullptr ? IndexFileName(table->path, "") : std::string();
}

}  // namespace mdx
