/*
 * Hands a table's records to a visitor in blocks, choosing the route by whether an index is in
 * control. Without one, a single block reader runs over the whole file in record order; with one,
 * navigation steps through the index and a new reader fetches each record. Both routes judge
 * success by the shared error code.
 */
#include "engine/record_scan.h"

#include <string>

#include "engine/internal/navigation_steps.h"
#include "engine/internal/record_block_reader.h"
#include "engine/internal/record_count.h"
#include "engine/internal/work_areas.h"
#include "engine/navigation.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

constexpr char kReadRoutine[] = "GetDbfRecord";

bool ScanInRecordOrder(WorkArea& area, const RecordBlockVisitor& visit) {
  // The reader's range is fixed when it is built, so the count has to be brought up to date first.
  RefreshRecordCount(area);
  RecordBlockReader reader(area, 1, area.record_count, kReadRoutine);
  while (reader.Next()) {
    // A visitor that stops early sets no error by that, so the scan still returns true.
    if (!visit(reader.Block())) break;
  }
  return support::ErrorCode() == 0;
}

// The index decides the order: the records are walked one by one, each read
// again as stored for the visitor.
bool ScanInIndexOrder(WorkArea& area, const RecordBlockVisitor& visit) {
  GoTopIfAny(area);
  while (support::ErrorCode() == 0 && !dEOF(area)) {
    // First and last record are the same, which makes each block hold one record: neighbours in
    // the index need not be neighbours in the file.
    RecordBlockReader reader(area, area.current_record, area.current_record, kReadRoutine);
    if (!reader.Next() || !visit(reader.Block())) break;
    Skip(area, 1);
  }
  return support::ErrorCode() == 0;
}

}  // namespace

bool ScanRecords(WorkArea& area, const RecordBlockVisitor& visit) {
  // A code left over from an earlier operation would end the index walk at once and turn either
  // result into false.
  support::ClearErrorCode();
  if (IndexOrder::For(area).indexed) return ScanInIndexOrder(area, visit);
  return ScanInRecordOrder(area, visit);
}

StoredPlace FieldPlace(const WorkArea& area, int n) {
  support::ClearErrorCode();
  if (n < 1 || n > area.field_count()) {
    support::SetError(support::kInvalidParameter, "Invalid field number. [FieldPlace(" + std::to_string(n) + ")]");
    return {};
  }
  const FieldEntry& field = area.fields[static_cast<size_t>(n) - 1];
  return {field.offset, field.length};
}

// The routines on the current work area.

bool ScanRecords(const RecordBlockVisitor& visit) {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("ScanRecords");
  return area != nullptr && ScanRecords(*area, visit);
}

StoredPlace FieldPlace(int n) {
  support::ClearErrorCode();
  const WorkArea* area = RequireTable("FieldPlace()");
  return area ? FieldPlace(*area, n) : StoredPlace{};
}

}  // namespace engine
