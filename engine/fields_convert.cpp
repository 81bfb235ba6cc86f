#include "engine/internal/fields_convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/internal/records.h"
#include "support/dates.h"
#include "support/numbers.h"
#include "support/settings.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr size_t kStoredDateLength = 8;
constexpr size_t kDisplayDateLimit = 10;
constexpr char kBlank = ' ';
constexpr char kOverflowFill = '*';

// Whether a date text holds nothing but blanks and date separators: the empty
// text and the blank templates of every date form.
bool IsBlankDateText(std::string_view text) {
  return text.find_first_not_of(" /-.") == std::string_view::npos;
}

// Writes `text` into a stored field of `length` bytes: cut, or padded with
// blanks on the right.
void StoreLeftAligned(std::string_view text, char* stored, size_t length) {
  const size_t count = std::min(text.size(), length);
  std::memcpy(stored, text.data(), count);
  std::memset(stored + count, kBlank, length - count);
}

// Writes `text` into a stored field right-aligned, or fills the field with
// "*" when it does not fit.
void StoreRightAligned(std::string_view text, char* stored, size_t length) {
  if (text.size() > length) {
    std::memset(stored, kOverflowFill, length);
    return;
  }
  const size_t pad = length - text.size();
  std::memset(stored, kBlank, pad);
  std::memcpy(stored + pad, text.data(), text.size());
}

// A length-prefixed text in the field buffer: the length byte, then `room`
// bytes. The text is cut to the room; the bytes after it are zeroed.
void PutPrefixedText(std::string_view text, uint8_t* place, size_t room) {
  const size_t count = std::min(text.size(), room);
  place[0] = static_cast<uint8_t>(count);
  std::memcpy(place + 1, text.data(), count);
  std::memset(place + 1 + count, 0, room - count);
}

std::string_view PrefixedText(const uint8_t* place, size_t room) {
  return {reinterpret_cast<const char*>(place + 1), std::min<size_t>(place[0], room)};
}

// Room for the characters of a text place (C: the length, D: length + 2).
size_t TextRoom(const FieldEntry& field) { return FieldPlaceSize(field) - 1u; }

}  // namespace

std::string StoredDateToDisplay(std::string_view stored) {
  stored = stored.substr(0, kStoredDateLength);
  const support::Conventions& settings = support::Settings();
  if (support::TrimBlanks(stored).empty()) return support::EmptyDate(settings.DateType);
  // Through the internal form MM/DD/YY(YY), which knows every display order.
  std::string year(stored.substr(0, 4));
  if (!settings.CenturyOn && year.size() > 2) year.erase(0, year.size() - 2);
  std::string month(stored.substr(std::min<size_t>(4, stored.size()), 2));
  std::string day(stored.substr(std::min<size_t>(6, stored.size()), 2));
  std::string text = month + "/" + day + "/" + year;
  support::InternalToDate(text);
  return text;
}

std::string DisplayDateToStored(std::string_view display) {
  const std::string blank(kStoredDateLength, kBlank);
  std::string text(display.substr(0, kDisplayDateLimit));
  if (IsBlankDateText(text)) return blank;
  // Every text passes the check, not only those of an unexpected length: a
  // date field must never receive anything but digits or blanks.
  if (!support::ValidateDate(text) || IsBlankDateText(text)) return blank;
  if (text.size() != (support::Settings().CenturyOn ? 10u : 8u)) return blank;
  return support::DateToSortable(text);
}

std::string NumberToStored(double value, uint8_t length, uint8_t decimals) {
  if (std::isfinite(value)) {
    // The longest fixed-point text of a double: 309 digits before the point,
    // a sign, the point and up to 255 decimals.
    char text[640];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc()) {
      std::string stored(length, kBlank);
      StoreRightAligned(std::string_view(text, static_cast<size_t>(result.ptr - text)), stored.data(), length);
      return stored;
    }
  }
  return std::string(length, kOverflowFill);
}

double StoredToDouble(std::string_view stored) {
  std::string text = support::TrimBlanks(stored);
  std::string_view number = text;
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const char* end = number.data() + number.size();
  const std::from_chars_result result = std::from_chars(number.data(), end, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return 0;
  return value;
}

int32_t StoredToInteger(std::string_view stored) {
  const double value = std::trunc(StoredToDouble(stored));
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  constexpr double kHighest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
}

bool StoredToLogical(char stored) { return stored == 'T' || stored == 't' || stored == 'Y' || stored == 'y'; }

void UnpackField(const FieldEntry& field, const char* stored, uint8_t* place) {
  const std::string_view text(stored, field.length);
  switch (field.type) {
    case 'C':
      PutPrefixedText(text, place, TextRoom(field));
      break;
    case 'D':
      PutPrefixedText(StoredDateToDisplay(text), place, TextRoom(field));
      break;
    case 'N':
    case 'F':
      if (field.decimals > 0) {
        StoreMachineValue<double>(place, StoredToDouble(text));
      } else {
        StoreMachineValue<int32_t>(place, StoredToInteger(text));
      }
      break;
    case 'L':
      place[0] = field.length > 0 && StoredToLogical(stored[0]) ? 1 : 0;
      break;
    default:  // M
      StoreMachineValue<int32_t>(place, StoredToInteger(text));
      break;
  }
}

void PackField(const FieldEntry& field, const uint8_t* place, char* stored) {
  const size_t length = field.length;
  switch (field.type) {
    case 'C':
      StoreLeftAligned(PrefixedText(place, TextRoom(field)), stored, length);
      break;
    case 'D':
      StoreLeftAligned(DisplayDateToStored(PrefixedText(place, TextRoom(field))), stored, length);
      break;
    case 'N':
    case 'F':
      if (field.decimals > 0) {
        const std::string text = NumberToStored(LoadMachineValue<double>(place), field.length, field.decimals);
        std::memcpy(stored, text.data(), length);
      } else {
        StoreRightAligned(support::IntToText(LoadMachineValue<int32_t>(place), 0), stored, length);
      }
      break;
    case 'L':
      StoreLeftAligned(place[0] != 0 ? "T" : "F", stored, length);
      break;
    default: {  // M: a longer number keeps its first characters
      const std::string text = support::IntToText(LoadMachineValue<int32_t>(place), static_cast<int>(length));
      StoreLeftAligned(text, stored, length);
      break;
    }
  }
}

}  // namespace engine
