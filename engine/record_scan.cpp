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
  RefreshRecordCount(area);
  RecordBlockReader reader(area, 1, area.record_count, kReadRoutine);
  while (reader.Next()) {
    if (!visit(reader.Block())) break;
  }
  return support::ErrorCode() == 0;
}

// The index decides the order: the records are walked one by one, each read
// again as stored for the visitor.
bool ScanInIndexOrder(WorkArea& area, const RecordBlockVisitor& visit) {
  GoTopIfAny();
  while (support::ErrorCode() == 0 && !dEOF()) {
    RecordBlockReader reader(area, area.current_record, area.current_record, kReadRoutine);
    if (!reader.Next() || !visit(reader.Block())) break;
    Skip(1);
  }
  return support::ErrorCode() == 0;
}

}  // namespace

bool ScanRecords(const RecordBlockVisitor& visit) {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("ScanRecords");
  if (area == nullptr) return false;
  if (IndexOrder::ForCurrentTable().indexed) return ScanInIndexOrder(*area, visit);
  return ScanInRecordOrder(*area, visit);
}

StoredPlace FieldPlace(int n) {
  support::ClearErrorCode();
  const WorkArea* area = RequireTable("FieldPlace()");
  if (area == nullptr) return {};
  if (n < 1 || n > area->field_count()) {
    support::SetError(support::kInvalidParameter, "Invalid field number. [FieldPlace(" + std::to_string(n) + ")]");
    return {};
  }
  const FieldEntry& field = area->fields[static_cast<size_t>(n) - 1];
  return {field.offset, field.length};
}

}  // namespace engine
