/*
 * Converts between the record buffer, which holds fields as stored text, and the field buffer,
 * which holds them as typed values. Both directions walk the field table in order, finding the
 * text by each field's offset and the typed value by adding up place sizes. The deletion mark
 * travels with them as byte 0 of each buffer. Clearing blanks the record text first and unpacks
 * it, so the two buffers agree.
 */
#include "engine/internal/records.h"

#include "engine/internal/fields_convert.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"

namespace engine {

namespace {

constexpr char kDeletedMark = '*';
constexpr char kLiveMark = ' ';

// Whether the buffers of a work area can hold every field: the record buffer
// has the record length (which the header check keeps at least as long as the
// fields) and the field buffer has the size of the field table.
bool BuffersFit(const WorkArea& area) {
  return area.field_buffer != nullptr && area.field_buffer_size >= FieldBufferSize(area.fields) &&
         area.record.size() >= area.record_length && area.record_length > 0;
}

}  // namespace

// Every walk over the field buffer steps by this size, so it must match what UnpackField writes
// and PackField reads. A C field of length 10 takes 11 bytes, an N field with 2 decimals 8, and
// one without decimals 4.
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
  // Starts at 1 for the deleted flag: a C field of length 10, an N field without decimals and an L
  // field give 1 + 11 + 4 + 1 = 17.
  uint32_t size = 1;
  for (const FieldEntry& field : fields) size += FieldPlaceSize(field);
  return static_cast<uint16_t>(size);
}

// The index counts from 0. One past the end stops at the last field and yields the offset just
// behind it.
size_t FieldPlaceOffset(const std::vector<FieldEntry>& fields, size_t index) {
  size_t offset = 1;
  for (size_t i = 0; i < index && i < fields.size(); ++i) offset += FieldPlaceSize(fields[i]);
  return offset;
}

void FieldsFromRecord(WorkArea& area) {
  // Buffers that are missing or too small leave everything unchanged, without an error.
  if (!BuffersFit(area)) return;
  area.field_buffer[0] = area.record[0] == kDeletedMark ? 1 : 0;
  uint8_t* place = area.field_buffer + 1;
  for (const FieldEntry& field : area.fields) {
    UnpackField(field, area.record.data() + field.offset, place);
    place += FieldPlaceSize(field);
  }
}

void FieldsToRecord(WorkArea& area) {
  if (!BuffersFit(area)) return;
  area.record[0] = area.field_buffer[0] != 0 ? kDeletedMark : kLiveMark;
  const uint8_t* place = area.field_buffer + 1;
  for (const FieldEntry& field : area.fields) {
    PackField(field, place, area.record.data() + field.offset);
    place += FieldPlaceSize(field);
  }
}

void FieldsFromRecord() {
  if (WorkArea* area = CurrentWorkArea()) FieldsFromRecord(*area);
}

void FieldsToRecord() {
  if (WorkArea* area = CurrentWorkArea()) FieldsToRecord(*area);
}

void ClearRecordBuffers(WorkArea& area) {
  // The blank fill also sets byte 0 to the live mark, so a cleared record is not deleted.
  area.record.assign(area.record_length, kLiveMark);
  FieldsFromRecord(area);
}

bool ClearRecord(WorkArea& area) {
  support::ClearErrorCode();
  ClearRecordBuffers(area);
  return true;
}

void ClearRecord() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("ClearRecord")) ClearRecord(*area);
}

}  // namespace engine
