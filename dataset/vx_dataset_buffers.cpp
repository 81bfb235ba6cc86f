// Values between the engine's field buffer and the dataset's record buffers,
// and field values read from and written to a record buffer.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "dataset/date_values.h"
#include "dataset/message_channel.h"
#include "dataset/vx_dataset.h"
#include "platform/db/errors.h"
#include "support/numbers.h"
#include "support/settings.h"

namespace dataset {

namespace {

// The length prefix is a single byte, which can count no further than this.
constexpr size_t kMaxStringLength = 255;
constexpr const char* kInvalidDateMessage = "        Invalid date       ";

// The text of a length-prefixed string at offset; the length is held to the room.
std::string_view PrefixedText(db::TConstBuffer buffer, size_t offset, size_t room) {
  // A prefix larger than the room cannot lead the read into the next field: prefix 200 with room 8
  // yields 8 characters. The result points into the buffer and lasts only as long as its bytes do.
  size_t length = std::min<size_t>(db::ReadValue<uint8_t>(buffer, offset), room);
  db::TConstBuffer chars = db::SubBuffer(buffer, offset + 1, length);
  return {reinterpret_cast<const char*>(chars.data()), chars.size()};
}

void PutPrefixedText(db::TRecordBuffer buffer, size_t offset, size_t room, std::string_view text) {
  db::TRecordBuffer place = db::SubBuffer(buffer, offset, room + 1);
  // Text beyond the room is cut. Bytes after the text keep their old contents, which is why
  // VxiSetFieldData zeroes the slot before calling this.
  size_t length = std::min(text.size(), room);
  place[0] = static_cast<uint8_t>(length);
  std::memcpy(place.data() + 1, text.data(), length);
}

// The value rounded to its decimals the way the table stores it: the
// engine's fixed-point text read back.
double RoundedToDecimals(double value, int decimals) {
  std::string text = support::FloatToText(value, 0, decimals);
  // std::from_chars accepts only a point, whatever the settings say. With a decimal comma, "1,25"
  // would otherwise be read as 1.
  std::replace(text.begin(), text.end(), support::Settings().DecimalChar, '.');
  double rounded = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rounded);
  // Text that cannot be read back leaves the value unrounded.
  return error == std::errc() ? rounded : value;
}

}  // namespace

void TVxDataSet::LoadRecordBuffer(db::TRecordBuffer buffer) {
  // field_props_ exists only while the table is open, so a closed dataset loads nothing.
  if (buffer.empty() || !field_props_) return;
  db::WriteValue<uint8_t>(buffer, 0, db::ReadValue<uint8_t>(field_props_->Buffer, 0));
  for (const FieldSlot& slot : slots_) LoadField(slot, buffer);
}

void TVxDataSet::LoadField(const FieldSlot& slot, db::TRecordBuffer buffer) {
  db::TConstBuffer source = field_props_->Buffer;
  switch (slot.type) {
    case 'C':
      // Both sides use the same length-prefixed form, so prefix and characters are copied
      // together: length + 1 bytes.
      db::CopyBytes(db::SubBuffer(buffer, slot.record_offset, slot.size),
                    db::SubBuffer(source, slot.value_offset, slot.size));
      break;
    case 'D': {
      // The field buffer holds a date as length-prefixed text, while the record buffer holds a
      // double. The text is bounded by the place's room, not by the field length.
      std::string_view text = PrefixedText(source, slot.value_offset, slot.place_room);
      db::WriteValue<double>(buffer, slot.record_offset, DateTextToValue(text, false));
      break;
    }
    case 'N':
    case 'F':
      if (slot.has_decimals) {
        double value = db::ReadValue<double>(source, slot.value_offset);
        // Rounding happens only on loading; StoreField writes the double back as it stands.
        db::WriteValue<double>(buffer, slot.record_offset, RoundedToDecimals(value, slot.decimals));
      } else {
        db::WriteValue<int32_t>(buffer, slot.record_offset, db::ReadValue<int32_t>(source, slot.value_offset));
      }
      break;
    case 'L':
      db::WriteValue<uint8_t>(buffer, slot.record_offset, db::ReadValue<uint8_t>(source, slot.value_offset));
      break;
    default:
      db::WriteValue<int32_t>(buffer, slot.record_offset, db::ReadValue<int32_t>(source, slot.value_offset));
      break;
  }
}

void TVxDataSet::StoreRecordBuffer(db::TRecordBuffer buffer, int which) {
  if (buffer.empty() || !field_props_) return;
  // The deleted flag is written back even when only one field is stored.
  db::WriteValue<uint8_t>(field_props_->Buffer, 0, db::ReadValue<uint8_t>(buffer, 0));
  if (which != kAllFields) {
    // Field numbers count from 1, the slots from 0. A number outside the table's fields stores
    // nothing but the flag.
    if (which >= 1 && static_cast<size_t>(which) <= slots_.size()) StoreField(slots_[which - 1], buffer);
    return;
  }
  for (const FieldSlot& slot : slots_) StoreField(slot, buffer);
}

void TVxDataSet::StoreField(const FieldSlot& slot, db::TConstBuffer buffer) {
  db::TRecordBuffer dest = field_props_->Buffer;
  switch (slot.type) {
    case 'C':
      // Not a plain copy like the one in LoadField: the prefix is checked against the field length
      // on the way, so the field buffer's neighbouring place cannot be overwritten.
      PutPrefixedText(dest, slot.value_offset, slot.length, PrefixedText(buffer, slot.record_offset, slot.length));
      break;
    case 'D': {
      std::string text;
      if (!DateValueToText(db::ReadValue<double>(buffer, slot.record_offset), text)) {
        // A date that does not convert is reported to the user, but the store still goes on with
        // the text as DateValueToText left it.
        ShowPlainMessage(kInvalidDateMessage);
      }
      PutPrefixedText(dest, slot.value_offset, slot.place_room, text);
      break;
    }
    case 'N':
    case 'F':
      if (slot.has_decimals) {
        db::WriteValue<double>(dest, slot.value_offset, db::ReadValue<double>(buffer, slot.record_offset));
      } else {
        db::WriteValue<int32_t>(dest, slot.value_offset, db::ReadValue<int32_t>(buffer, slot.record_offset));
      }
      break;
    case 'L':
      db::WriteValue<uint8_t>(dest, slot.value_offset, db::ReadValue<uint8_t>(buffer, slot.record_offset));
      break;
    default:
      db::WriteValue<int32_t>(dest, slot.value_offset, db::ReadValue<int32_t>(buffer, slot.record_offset));
      break;
  }
}

int32_t TVxDataSet::VxiGetFieldData(const db::TField& field, db::TRecordBuffer buffer, bool& isBlank,
                                    db::TRecordBuffer dest) {
  isBlank = false;
  if (dest.empty()) return kCursorOk;
  const FieldSlot& slot = SlotOf(field);
  // Gives strings their terminating zero and blank dates a zero value. The destination is known
  // not to be empty here, so dest.size() - 1 further down cannot wrap.
  db::ZeroBytes(dest);
  switch (field.DataType()) {
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime: {
      double value = db::ReadValue<double>(buffer, slot.record_offset);
      // 0 is the stored form of a blank date. Only the date and time types are ever reported as
      // blank; an empty string or a number 0 is not.
      if (value == 0) {
        isBlank = true;
        break;
      }
      db::TTimeStamp stamp = db::DateTimeToTimeStamp(value);
      if (field.DataType() == db::ftDate) {
        db::WriteValue<int32_t>(dest, 0, stamp.Date);
      } else if (field.DataType() == db::ftTime) {
        db::WriteValue<int32_t>(dest, 0, stamp.Time);
      } else {
        db::WriteValue<double>(dest, 0, db::TimeStampToMSecs(stamp));
      }
      break;
    }
    case db::ftString: {
      std::string_view text = PrefixedText(buffer, slot.record_offset, slot.length);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      // The destination stays zero-terminated.
      size_t length = std::min(text.size(), dest.size() - 1);
      std::memcpy(dest.data(), text.data(), length);
      break;
    }
    default:
      // Copies the field's own data size, which has to fit the width RecordSlotSize reserved for
      // the type.
      db::CopyBytes(dest, db::SubBuffer(buffer, slot.record_offset, static_cast<size_t>(field.DataSize())));
      break;
  }
  return kCursorOk;
}

int32_t TVxDataSet::VxiSetFieldData(db::TField& field, db::TRecordBuffer buffer, db::TConstBuffer source) {
  const FieldSlot& slot = SlotOf(field);
  if (source.empty()) {
    // Clearing the slot gives an empty string, a zero number or, for a date, the 0 that
    // VxiGetFieldData reports as blank.
    db::ZeroBytes(db::SubBuffer(buffer, slot.record_offset, slot.size));
  } else {
    switch (field.DataType()) {
      case db::ftString: {
        // The smallest of three limits counts: a 20-byte source for a field of length 10 is
        // searched for its end within 10 bytes only. A source without a NUL there fills the field.
        size_t room = std::min<size_t>(source.size(), std::min<size_t>(kMaxStringLength, slot.length));
        const char* chars = reinterpret_cast<const char*>(source.data());
        size_t length = std::find(chars, chars + room, '\0') - chars;
        db::ZeroBytes(db::SubBuffer(buffer, slot.record_offset, slot.size));
        PutPrefixedText(buffer, slot.record_offset, slot.length, std::string_view(chars, length));
        break;
      }
      case db::ftDate:
        // The stamp takes the time first, then the day; a plain date goes in with time 0.
        db::WriteValue<double>(buffer, slot.record_offset,
                               db::TimeStampToDateTime({0, db::ReadValue<int32_t>(source, 0)}));
        break;
      case db::ftTime:
        // DateDelta as the day cancels the day part, leaving only the fraction: 6:00, or 21600000
        // milliseconds, becomes 0.25.
        db::WriteValue<double>(buffer, slot.record_offset,
                               db::TimeStampToDateTime({db::ReadValue<int32_t>(source, 0), db::DateDelta}));
        break;
      case db::ftDateTime: {
        double value = 0;
        try {
          value = db::TimeStampToDateTime(db::MSecsToTimeStamp(db::ReadValue<double>(source, 0)));
        } catch (const db::EConvertError&) {
          // A value that cannot be converted is stored as blank instead of failing the assignment.
          value = 0;
        }
        db::WriteValue<double>(buffer, slot.record_offset, value);
        break;
      }
      default: {
        size_t size = static_cast<size_t>(field.DataSize());
        db::CopyBytes(db::SubBuffer(buffer, slot.record_offset, size), db::SubBuffer(source, 0, size));
        break;
      }
    }
  }
  // Passes the change on to the engine's field buffer at once, for this field alone, so both
  // buffers agree on it.
  StoreRecordBuffer(buffer, field.FieldNo());
  return kCursorOk;
}

int32_t TVxDataSet::MemoBlock(const db::TField& field, db::TConstBuffer buffer) const {
  return db::ReadValue<int32_t>(buffer, SlotOf(field).record_offset);
}

void TVxDataSet::SetMemoBlock(const db::TField& field, db::TRecordBuffer buffer, int32_t block) {
  // Changes the record buffer only. The engine's field buffer gets the new block number when
  // StoreRecordBuffer next runs for this field or the whole record.
  db::WriteValue<int32_t>(buffer, SlotOf(field).record_offset, block);
}

}  // namespace dataset
