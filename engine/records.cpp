#include "engine/records.h"

#include <cstring>

#include "engine/work_areas.h"
#include "support/errors.h"

namespace engine {

uint16_t FieldPlaceSize(const FieldEntry& field) {
  switch (field.type) {
    case 'C':
      return static_cast<uint16_t>(field.length + 1);
    case 'D':
      return static_cast<uint16_t>(field.length + 3);
    case 'N':
    case 'F':
      return field.decimals > 0 ? 8 : 4;
    case 'L':
      return 1;
    default:  // M
      return 4;
  }
}

uint16_t FieldBufferSize(const std::vector<FieldEntry>& fields) {
  uint32_t size = 1;
  for (const FieldEntry& field : fields) size += FieldPlaceSize(field);
  return static_cast<uint16_t>(size);
}

void ClearRecordBuffers(WorkArea& area) {
  area.record.assign(area.record_length, ' ');
  if (area.field_buffer == nullptr) return;
  // The blank record in machine form: texts at full length and blank, numbers,
  // flags and memo blocks 0. A blank date keeps an empty text here; its
  // display template comes with the date conversions.
  std::memset(area.field_buffer, 0, area.field_buffer_size);
  size_t place = 1;
  for (const FieldEntry& field : area.fields) {
    const size_t size = FieldPlaceSize(field);
    if (place + size > area.field_buffer_size) break;
    if (field.type == 'C') {
      area.field_buffer[place] = field.length;
      std::memset(area.field_buffer + place + 1, ' ', field.length);
    }
    place += size;
  }
}

void ClearRecord() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("ClearRecord")) ClearRecordBuffers(*area);
}

}  // namespace engine
