// The table component's index step: after its table has opened, the
// component opens, verifies or rebuilds the table's multiple-index file as
// CreateIndex and IndexList ask.
#include <functional>

#include "dataset/file_dataset.h"
#include "dataset/index_list.h"
#include "engine/tables.h"
#include "index/index_order.h"
#include "index/build_progress.h"
#include "index/make_index.h"
#include "index/semaphore.h"
#include "index/tag_definitions_read.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/path_names.h"
#include "support/progress.h"

namespace dataset {

namespace {

// A semaphore file dated today means other programs have the index open. One
// left over from an earlier day is erased first; one that cannot be erased
// because a program still holds it open is in use all the same.
bool IndexInUseElsewhere(const std::string& tablePath) {
  const std::string semaphore = mdx::SemaphoreFileName(tablePath);
  if (!platform::FileExists(semaphore)) return false;
  if (support::FileDatedToday(semaphore)) return true;
  const int erased = support::EraseOne(semaphore);
  return erased == platform::kIoAccessDenied || erased == platform::kIoSharingViolation;
}

// What opening an index file leaves when the file must be built anew.
bool IndexFileUnusable(uint16_t code) {
  return code == platform::kIoFileNotFound || code == support::kCorruptedIndex ||
         code == support::kIndexVersionMismatch;
}

// Shows the "Indexing" window for the length of a build, stepping it from
// the index builder's progress routine; both go on every path.
class IndexingWindow {
 public:
  IndexingWindow(bool show, const std::string& indexFile) {
    if (!show) return;
    window_ = std::make_unique<support::TVxProgress100>("Indexing " + indexFile + "...");
    mdx::SetIndexProgress([window = window_.get()] { window->Step(); }, support::TVxProgress100::kBarLength);
  }
  ~IndexingWindow() {
    if (!window_) return;
    mdx::ClearIndexProgress();
  }
  IndexingWindow(const IndexingWindow&) = delete;
  IndexingWindow& operator=(const IndexingWindow&) = delete;

 private:
  std::unique_ptr<support::TVxProgress100> window_;
};

}  // namespace

std::string TVxFileDataSet::IndexFileName() const { return support::CompanionPath(support::WithNameOnDisk(DbfFileName()), "MDX"); }

void TVxFileDataSet::OpenIndexStep(engine::WorkArea& area) {
  if (Designing()) return;
  const bool listed = IndexListTagCount(IndexList) > 0;
  if (!listed && !engine::HasProductionIndex(area)) return;
  const std::string indexFile = IndexFileName();
  if (ReadOnly()) return OpenIndexForReading(area, indexFile);
  TCreateIndexType state = CreateIndex;
  if (listed) {
    engine::SetProductionIndex(area, true);
  } else {
    state = ciNever;
  }
  if (state == ciNever) {
    mdx::SetIndexTo(area, indexFile);
    return;
  }
  support::AutoReportOff quiet;
  state = StateForExistingIndex(area, state, indexFile);
  if (state == ciAlways) BuildIndex(area, indexFile);
}

TCreateIndexType TVxFileDataSet::StateForExistingIndex(engine::WorkArea& area, TCreateIndexType state,
                                                       const std::string& indexFile) {
  if (!platform::FileExists(indexFile)) return ciAlways;
  if ((state == ciAlways || state == ciVerifyHeader) && IndexInUseElsewhere(DbfFileName())) state = ciNotFound;
  support::ClearErrorCode();
  if (state == ciVerifyHeader) {
    state = SameIndexListLines(IndexList, mdx::ReadIndexList(area, indexFile)) ? ciNotFound : ciAlways;
  }
  if (state == ciNotFound && !mdx::SetIndexTo(area, indexFile) && IndexFileUnusable(support::ErrorCode())) {
    support::ClearErrorCode();
    state = ciAlways;
  }
  return state;
}

// A read-only table is opened for reading alone: it can neither build nor
// mend an index, nor mark its header for one. The index file it finds is
// opened as it is, whatever CreateIndex says; when there is none, or none
// that can be used, the table is read in record order, as after a vetoed
// build. Any other failure stays recorded and fails the open.
void TVxFileDataSet::OpenIndexForReading(engine::WorkArea& area, const std::string& indexFile) {
  support::AutoReportOff quiet;
  if (!mdx::SetIndexTo(area, indexFile) && IndexFileUnusable(support::ErrorCode())) support::ClearErrorCode();
}

void TVxFileDataSet::BuildIndex(engine::WorkArea& area, const std::string& indexFile) {
  const mdx::IndexTagDefs definitions = IndexTagDefsFromList(IndexList);
  bool canMake = true;
  if (OnBeforeMakeIndex) OnBeforeMakeIndex(indexFile, canMake);
  if (!canMake) {
    engine::SetProductionIndex(area, false);
    return;
  }
  {
    IndexingWindow window(ShowProgress(), indexFile);
    mdx::MakeIndex(area, definitions, indexFile);
  }
  if (OnAfterMakeIndex) OnAfterMakeIndex(indexFile);
  if (support::ErrorCode() == 0) mdx::SetIndexTo(area, indexFile);
}

}  // namespace dataset
