// TVxFileDataSet and its published form TVxDbf: the dataset a window uses to
// work with one dBASE table file. It opens the table (creating it from
// DbfFields when the file is missing), shared or exclusive, read-only, under
// the component's name as alias; the platform dataset's insert, post, delete
// and restore take the engine's locks with a retry event; and the explicit
// lock methods serve callers that run the engine commands themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/command_dataset.h"
#include "engine/table_types.h"
#include "engine/tables.h"

namespace dataset {

enum TCreateIndexType { ciNotFound, ciAlways, ciVerifyHeader, ciNever };

// Retry arrives false; a handler sets it true to have the operation tried again.
using TVxLockFailedEvent = std::function<void(db::TDataSet& sender, bool& retry)>;
// Name is the index file's path; CanMake arrives true.
using TBeforeMakeIndexEvent = std::function<void(const std::string& name, bool& canMake)>;
using TAfterMakeIndexEvent = std::function<void(const std::string& name)>;

class TVxFileDataSet : public TVxCDataSet {
 public:
  TVxFileDataSet();
  ~TVxFileDataSet() override;

  TCreateIndexType CreateIndex = ciNotFound;
  bool CreateIfNotFound = true;
  // The engine's recount-on-open setting during this component's opens.
  bool AutoFixRecCount = false;
  // Index tag definitions, two lines per tag.
  std::vector<std::string> IndexList;
  // When either is set the table is opened with both translation routines.
  engine::TranslationRoutine WriteTranslation = nullptr;
  engine::TranslationRoutine ReadTranslation = nullptr;

  TAfterMakeIndexEvent OnAfterMakeIndex;
  TBeforeMakeIndexEvent OnBeforeMakeIndex;
  TVxLockFailedEvent OnRLockFailedOnPost;
  TVxLockFailedEvent OnALockFailedOnInsert;
  TVxLockFailedEvent OnRLockFailedOnDelete;
  TVxLockFailedEvent OnRLockFailedOnRestore;

  bool Exclusive() const { return exclusive_; }
  // The table's production index file: DbfFileName with the extension MDX.
  std::string IndexFileName() const;

  // Positions on the first record of the active index order whose key begins
  // with `key` (its first 100 characters); at the last record when there is
  // none. True when a record was found. A pending edit is posted first.
  bool Find(const std::string& key);
  // The same, with the key padded with blanks to the key's length, so that
  // only the whole key matches.
  bool FindExact(const std::string& key);
  // With an index order active, keyFields is not used: the value(s) are
  // searched in the index as text, the whole key unless options hold
  // loPartialKey. Without one, the fields are compared record by record.
  bool Locate(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options) override;
  // False when the dataset is filtered or an index order is active: record
  // numbers then no longer give the order.
  bool IsSequenced() override;
  // A stream over a memo field of this dataset (TVxBlobStream).
  std::unique_ptr<db::TStream> CreateBlobStream(db::TField& field, db::TBlobStreamMode mode) override;

 protected:
  bool VxiOpenTable(uint8_t slot, const std::string& fileName) override;
  // Runs after a successful open: opens, verifies or rebuilds the table's
  // index file as CreateIndex and IndexList ask; a read-only table only opens
  // the index file it finds. Failures stay recorded.
  virtual void OpenIndexStep(engine::WorkArea& area);
  void s_AppendWithLock() override;
  void s_DeleteWithLock() override;
  void s_RestoreWithLock() override;
  void s_ReplaceWithLock() override;
  bool VxiKeepsTableOpen() override;

  bool exclusive_ = false;

 private:
  enum class LockKind { Append, Record };
  void RunWithLock(const char* routine, LockKind lock, bool (*command)(engine::WorkArea&), bool stepOffHidden,
                   const TVxLockFailedEvent& event, const char* operation);
  engine::OpenRequest OpenRequestFor(const std::string& fileName) const;
  void CloseAfterFailedIndexStep(engine::WorkArea& area, bool flaggedBefore);
  TCreateIndexType StateForExistingIndex(engine::WorkArea& area, TCreateIndexType state, const std::string& indexFile);
  void BuildIndex(engine::WorkArea& area, const std::string& indexFile);
  void OpenIndexForReading(engine::WorkArea& area, const std::string& indexFile);
  bool SearchIndex(const std::string& key, bool exact, const char* routine);

  friend class TVxBlobStream;
};

class TVxDbf : public TVxFileDataSet {
 public:
  // A new value while open closes and reopens the table in the new mode.
  void SetExclusive(bool value);
  // The append lock of the table; false when another program holds it.
  bool ALock();
  // Locks the dataset's current record; false when it cannot be had.
  bool RLock();
  // Releases every lock the table holds.
  void UnLock();
};

}  // namespace dataset
