// Searching the table component by its active index order.
#include "dataset/file_dataset.h"
#include "index/index_order.h"
#include "support/errors.h"

namespace dataset {

namespace {

constexpr size_t kFindKeyMax = 100;
constexpr size_t kLocateKeyMax = 255;

}  // namespace

bool TVxFileDataSet::SearchIndex(const std::string& key, bool exact, const char* routine) {
  // The search moves the cursor; an edit in progress must not be dropped.
  CheckBrowseMode();
  engine::WorkArea& area = VxiArea(routine);
  const std::string text = key.substr(0, kFindKeyMax);
  const bool found = exact ? mdx::FindExact(area, text) : mdx::Find(area, text);
  // A refused search (no index open, the record order) leaves the cursor
  // where it was, with the error recorded.
  if (support::ErrorCode() != 0) return false;
  SyncAfterFind();
  return found;
}

bool TVxFileDataSet::Find(const std::string& key) { return SearchIndex(key, false, "Find"); }

bool TVxFileDataSet::FindExact(const std::string& key) { return SearchIndex(key, true, "FindExact"); }

bool TVxFileDataSet::Locate(const std::string& keyFields, const db::Variant& keyValues,
                            db::TLocateOptions options) {
  engine::WorkArea& area = VxiArea("Locate");
  if (mdx::CurrentOrder(area) == 0) return TVxCDataSet::Locate(keyFields, keyValues, options);
  const std::string key = keyValues.AsString().substr(0, kLocateKeyMax);
  return (options & db::loPartialKey) != 0 ? Find(key) : FindExact(key);
}

bool TVxFileDataSet::IsSequenced() {
  engine::WorkArea& area = VxiArea("IsSequenced");
  return !Filtered() && mdx::CurrentOrder(area) == 0;
}

}  // namespace dataset
