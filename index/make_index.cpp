#include "index/make_index.h"

#include "engine/internal/hooks.h"
#include "engine/pack.h"
#include "engine/internal/record_count.h"
#include "engine/internal/work_areas.h"
#include "engine/tables.h"
#include "index/add_tag.h"
#include "index/exclusive_use.h"
#include "index/expression_key_source.h"
#include "index/index_file_name.h"
#include "index/mdx_file.h"
#include "platform/ansi_case.h"
#include "platform/clock.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/path_names.h"

namespace mdx {

namespace {


// Erases the old file; when another open holds it, takes the table for this
// program alone first. `reopened` tells whether the table must be shared again.
bool EraseOldFile(engine::WorkArea& area, const std::string& path, bool& reopened) {
  if (area.exclusive || !platform::FileExists(path)) return true;
  int result;
  {
    support::AutoReportOff quiet;
    result = support::EraseOne(path);
  }
  if (result != platform::kIoAccessDenied && result != platform::kIoSharingViolation) return true;
  if (TakeTableExclusively() != 0) {
    support::SetError(support::kExclusiveRequired, area.path + " MakeIndex(" + path + ")");
    return false;
  }
  reopened = true;
  return true;
}

// A new file with its header; false after recording the failure. A file
// that cannot be erased (another program has it open) is opened and its
// header read instead, so that the tags are added to it.
bool CreateIndexFile(MdxFile& file, const engine::WorkArea& area, const std::string& path) {
  if (platform::FileExists(path) && support::EraseOne(path) != 0) {
    if (const int result = file.Open(path, platform::kModeShared); result != 0) {
      support::SetError(static_cast<uint16_t>(result), "Unable to open index: " + path + " [CreateMdxHeader]");
      return false;
    }
    return file.ReadHeader("CreateMdxHeader");
  }
  if (const int result = file.Create(path); result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Unable to open index: " + path + " [CreateMdxHeader]");
    return false;
  }
  file.header = MdxHeader::New(support::NameOnly(area.path), platform::Today());
  return file.WriteHeader();
}

// Every tag in order, also after a failure; the first failure's code is
// the one left in the error state.
bool AddEveryTag(MdxFile& file, const IndexTagDefs& definitions, const KeySourceFactory& factory) {
  uint16_t first_failure = 0;
  for (const IndexTagDef& definition : definitions) {
    const bool added = AddIndexTagWith(file, definition, false, factory);
    if (!added && first_failure == 0) first_failure = support::ErrorCode() != 0 ? support::ErrorCode() : 254;
  }
  support::SetErrorCode(first_failure);
  return first_failure == 0;
}

bool ShareAgain(const std::string& path) {
  const int result = ShareTableAgain();
  if (result == 0) return true;
  support::SetError(static_cast<uint16_t>(result), "Cannot_Reopen_Database_Sharable MakeIndex(" + path + ")");
  return false;
}

// The production index announces itself in the table's header while it
// holds a tag, so that the table is opened with it.
void MarkProductionIndex(const engine::WorkArea& area, const std::string& path, uint8_t tag_count) {
  if (platform::AnsiUpper(path) != platform::AnsiUpper(IndexFileName(area.path, ""))) return;
  const uint16_t failure = support::ErrorCode();
  engine::SetProductionIndex(tag_count > 0);
  support::SetErrorCode(failure);
}

}  // namespace

bool MakeIndexWith(const IndexTagDefs& definitions, const std::string& index_name, const KeySourceFactory& factory) {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable("MakeIndex");
  if (area == nullptr) return false;
  const std::string path = IndexFileName(area->path, index_name);
  const engine::IndexHooks& hooks = engine::Hooks().index;
  if (hooks.CloseIndexes != nullptr && engine::IndexInControl()) hooks.CloseIndexes();
  bool reopened = false;
  if (!EraseOldFile(*area, path, reopened)) return false;
  engine::RefreshRecordCount(*area);
  bool built = false;
  {
    MdxFile file;
    if (CreateIndexFile(file, *area, path)) {
      built = AddEveryTag(file, definitions, factory);
      const uint16_t failure = support::ErrorCode();
      if (file.header.changed && !file.WriteHeader()) built = false;
      file.Close();
      if (failure != 0) support::SetErrorCode(failure);
      MarkProductionIndex(*area, path, file.header.TagCount());
    }
  }
  if (reopened && !ShareAgain(path)) return false;
  return built;
}

bool MakeIndex(const IndexTagDefs& definitions, const std::string& index_name) {
  return MakeIndexWith(definitions, index_name, ExpressionKeySources());
}

}  // namespace mdx
