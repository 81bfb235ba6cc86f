#include "index/make_index.h"

#include <optional>

#include "engine/internal/hooks.h"
#include "engine/pack.h"
#include "engine/internal/record_count.h"
#include "engine/internal/work_areas.h"
#include "engine/tables.h"
#include "index/add_tag.h"
#include "index/exclusive_use.h"
#include "index/expression_key_source.h"
#include "index/index_file_name.h"
#include "index/index_replacement.h"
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

// Takes the old file for this program alone while its replacement is built,
// so that no program opens it meanwhile; when another open holds it, takes
// the table for this program alone first (every program that uses the index
// has the table open). `old` stays closed when there is no old file, or when
// an open that is not the table's keeps it (the tags are then added to it in
// place). `reopened` tells whether the table must be shared again.
bool HoldOldFile(engine::WorkArea& area, const std::string& path, platform::File& old, bool& reopened) {
  if (!platform::FileExists(path)) return true;
  int result = old.Open(path, kHoldMode);
  if (result == 0 || area.exclusive) return true;
  if (result != platform::kIoAccessDenied && result != platform::kIoSharingViolation) return true;
  if (TakeTableExclusively(area) != 0) {
    support::SetError(support::kExclusiveRequired, area.name + " MakeIndex(" + path + ")");
    return false;
  }
  reopened = true;
  old.Open(path, kHoldMode);
  return true;
}

// The number of tags the held old file's header names; 0 when there is no
// such file or its header cannot be read.
uint8_t TagsHeldBy(const platform::File& old) {
  uint8_t count = 0;
  size_t got = 0;
  if (!old.IsOpen() || old.ReadAt(header::kTagCount, &count, 1, &got) != 0 || got != 1) return 0;
  return count;
}

bool CreateFailed(int result, const std::string& path) {
  support::SetError(static_cast<uint16_t>(result), "Unable to open index: " + path + " [CreateMdxHeader]");
  return false;
}

// Every tag in order, also after a failure; the first failure's code is
// the one left in the error state.
bool AddEveryTag(engine::WorkArea& area, MdxFile& file, const IndexTagDefs& definitions,
                 const KeySourceFactory& factory) {
  uint16_t first_failure = 0;
  for (const IndexTagDef& definition : definitions) {
    const bool added = AddIndexTagWith(area, file, definition, false, factory);
    if (!added && first_failure == 0) first_failure = support::ErrorCode() != 0 ? support::ErrorCode() : 254;
  }
  support::SetErrorCode(first_failure);
  return first_failure == 0;
}

// Writes the header back when the tags changed it; the header's failure
// turns a build into a failed one, the first tag failure stays the code.
bool FinishHeader(MdxFile& file, bool built) {
  const uint16_t failure = support::ErrorCode();
  if (file.header.changed && !file.WriteHeader()) return false;
  if (failure != 0) support::SetErrorCode(failure);
  return built;
}

// The new file, written whole under its replacement name, flushed and renamed
// over the old one (held in `old`). Until the rename the old file is
// untouched, so its tags and their definitions survive any failure or kill on
// the way. A new file that cannot be finished, or that lacks a tag of the
// definitions while the old file holds tags, is erased again. True when every
// tag was built and the new file took the old one's place; when it took it,
// its tag count goes to `tags`.
bool BuildReplacement(engine::WorkArea& area, const std::string& path, platform::File& old,
                      const IndexTagDefs& definitions, const KeySourceFactory& factory,
                      std::optional<uint8_t>& tags) {
  const std::string replacement = ReplacementName(path);
  MdxFile file;
  if (const int result = file.Create(replacement); result != 0) return CreateFailed(result, replacement);
  file.header = MdxHeader::New(support::NameOnly(area.path), platform::Today());
  bool built = false;
  bool whole = file.WriteHeader();
  if (whole) {
    built = FinishHeader(file, AddEveryTag(area, file, definitions, factory));
    whole = !file.header.changed;
  }
  // A tag that could not be built would be lost with an old file that holds
  // tags: that one stays, with every definition, for a later rebuild.
  const bool keep_old = !built && TagsHeldBy(old) > 0;
  int result = 0;
  if (whole && !keep_old && (result = file.File().Flush()) == 0) result = PutInPlace(file.File(), old, path);
  if (whole && result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Error writing index file: " + path + " [MakeIndex]");
  }
  file.Close();
  if (!whole || keep_old || result != 0) {
    support::AutoReportOff quiet;
    const support::ErrorState failure = support::Errors();
    support::EraseOne(replacement);
    support::Errors() = failure;
    return false;
  }
  tags = file.header.TagCount();
  return built;
}

// An index file that another open keeps (not one of a program with the
// table open, see HoldOldFile): its header is read and the tags are added to
// it, appended after its blocks, the header written last.
bool AddInPlace(engine::WorkArea& area, const std::string& path, const IndexTagDefs& definitions,
                const KeySourceFactory& factory, std::optional<uint8_t>& tags) {
  MdxFile file;
  if (const int result = file.Open(path, platform::kModeShared); result != 0) return CreateFailed(result, path);
  if (!file.ReadHeader("CreateMdxHeader")) return false;
  const bool built = FinishHeader(file, AddEveryTag(area, file, definitions, factory));
  file.Close();
  tags = file.header.TagCount();
  return built;
}

bool ShareAgain(engine::WorkArea& area, const std::string& path) {
  const int result = ShareTableAgain(area);
  if (result == 0) return true;
  support::SetError(static_cast<uint16_t>(result), "Cannot_Reopen_Database_Sharable MakeIndex(" + path + ")");
  return false;
}

// The production index announces itself in the table's header while it
// holds a tag, so that the table is opened with it.
void MarkProductionIndex(engine::WorkArea& area, const std::string& path, uint8_t tag_count) {
  if (platform::AnsiUpper(path) != platform::AnsiUpper(IndexFileName(area.path, ""))) return;
  const uint16_t failure = support::ErrorCode();
  engine::SetProductionIndex(area, tag_count > 0);
  support::SetErrorCode(failure);
}

}  // namespace

bool MakeIndexWith(engine::WorkArea& area, const IndexTagDefs& definitions, const std::string& index_name,
                   const KeySourceFactory& factory) {
  support::ClearErrorCode();
  const std::string path = IndexFileName(area.path, index_name);
  const engine::IndexHooks& hooks = engine::Hooks().index;
  if (hooks.CloseIndexes != nullptr && engine::IndexInControl(area)) hooks.CloseIndexes(area);
  bool reopened = false;
  platform::File old;
  if (!HoldOldFile(area, path, old, reopened)) return false;
  // Every record the file holds, also those of an append that was cut short
  // before it counted them in the header.
  engine::CountRecordsFromFileSize(area, area.record_count);
  std::optional<uint8_t> tags;
  const bool in_place = !old.IsOpen() && platform::FileExists(path);
  const bool built = in_place ? AddInPlace(area, path, definitions, factory, tags)
                              : BuildReplacement(area, path, old, definitions, factory, tags);
  old.Close();
  if (tags) MarkProductionIndex(area, path, *tags);
  if (reopened && !ShareAgain(area, path)) return false;
  return built;
}

bool MakeIndex(engine::WorkArea& area, const IndexTagDefs& definitions, const std::string& index_name) {
  return MakeIndexWith(area, definitions, index_name, ExpressionKeySources());
}

bool MakeIndexWith(const IndexTagDefs& definitions, const std::string& index_name, const KeySourceFactory& factory) {
  support::ClearErrorCode();
  engine::WorkArea* area = engine::RequireTable("MakeIndex");
  if (area == nullptr) return false;
  return MakeIndexWith(*area, definitions, index_name, factory);
}

bool MakeIndex(const IndexTagDefs& definitions, const std::string& index_name) {
  return MakeIndexWith(definitions, index_name, ExpressionKeySources());
}

}  // namespace mdx
