/*
 * Reads the tag definitions out of an index file and turns them into text lines, two per tag.
 * ReadTagDefinitions records an error when it fails, while ReadIndexList treats an unreadable file
 * like a missing one and gives an empty list.
 */
#include "index/tag_definitions_read.h"

#include "engine/internal/work_areas.h"
#include "index/index_file_name.h"
#include "index/mdx_file.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/text.h"

namespace mdx {

namespace {

constexpr char kRoutine[] = "ReadTagDefinitions";

}  // namespace

bool ReadTagDefinitions(const std::string& path, IndexTagDefs& definitions) {
  definitions.clear();
  MdxFile file;
  if (const int result = file.Open(path, platform::kModeReadOnlyShared); result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Unable to open index: " + path + " [" + kRoutine + "]");
    return false;
  }
  if (!file.ReadHeader(kRoutine)) return false;
  const uint8_t count = file.header.TagCount();
  // Descriptors count from 1. A count above kMaxTags is cut to that limit here, whereas
  // OpenIndexFile refuses such a file.
  for (uint8_t n = 1; n <= count && n <= kMaxTags; ++n) {
    const TagDescriptor descriptor = file.header.Descriptor(n);
    TagHeader tag;
    if (!file.ReadTagHeader(descriptor.tag_header_page, tag)) {
      support::SetError(support::kCorruptedIndex, "Invalid dBASE key expression or corrupted index file " + path +
                                             " [tag: " + descriptor.name + "] [" + kRoutine + "]");
      // Tags read before the bad one are dropped, so a failed call never leaves a partial list.
      definitions.clear();
      return false;
    }
    definitions.push_back(
        IndexTagDef{descriptor.name, tag.KeyExpression(), tag.ForExpression(), tag.Descending(), tag.Unique()});
  }
  return true;
}

std::vector<std::string> IndexListLines(const IndexTagDefs& definitions) {
  std::vector<std::string> lines;
  for (const IndexTagDef& definition : definitions) {
    lines.push_back(support::TrimTrailing(definition.name) + (definition.descending ? ",T," : ",F,") +
                    (definition.unique ? "T," : "F,") + definition.key_expression);
    lines.push_back(definition.for_expression);
  }
  return lines;
}

std::vector<std::string> ReadIndexList(const engine::WorkArea& area, const std::string& index_name) {
  const std::string path = IndexFileName(area.path, index_name);
  if (!platform::FileExists(path)) return {};
  IndexTagDefs definitions;
  support::AutoReportOff quiet;
  if (!ReadTagDefinitions(path, definitions)) {
    // The caller sees just an empty list, so the code of the failed read must not stay behind for
    // a later ErrorCode test.
    support::ClearErrorCode();
    return {};
  }
  return IndexListLines(definitions);
}

std::vector<std::string> ReadIndexList(const std::string& index_name) {
  const engine::WorkArea* area = engine::CurrentWorkArea();
  if (area == nullptr) return {};
  return ReadIndexList(*area, index_name);
}

}  // namespace mdx
