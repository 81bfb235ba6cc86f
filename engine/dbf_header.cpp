/*
 * Reads the header of a table file and turns it into a field table with the record count and
 * lengths. ReadDbfHeader takes the 32-byte prolog, picks the header form from the version byte and
 * moves the half-filled result on to the reader for that form. That reader finds the descriptors,
 * counts them up to the terminator and hands them to TakeFields, which checks them one by one.
 * Failures are returned as a fresh result with a code and a text, so no partly read header reaches
 * the caller.
 */
#include "engine/internal/dbf_header.h"

#include <cstring>
#include <utility>

#include "engine/create.h"
#include "engine/internal/little_endian.h"
#include "platform/io_result.h"
#include "support/path_names.h"
#include "support/text.h"
#include "support/error_codes.h"

namespace engine {

namespace {

// Where the pieces of each header form lie.
struct FormLayout {
  size_t descriptors_start;  // offset of the first field descriptor
  size_t descriptor_size;
  size_t name_size;          // bytes of the name area of a descriptor
  // Byte offsets inside one descriptor, not in the file.
  size_t type_at, length_at, decimals_at;
};

constexpr FormLayout kStandardLayout = {32, 32, 11, 11, 16, 17};
// The descriptors start at 68 because 36 extension bytes follow the 32-byte prolog.
constexpr FormLayout kLevel7Layout = {68, 48, 32, 32, 33, 34};
constexpr FormLayout kDbase2Layout = {8, 16, 11, 11, 12, 15};

constexpr size_t kLevel7ExtensionSize = 36;
constexpr size_t kDbase2Slots = 32;
constexpr size_t kMaxFields = 255;
constexpr size_t kMaxFieldNameLength = 10;

const FormLayout& LayoutOf(HeaderForm form) {
  switch (form) {
    case HeaderForm::kDbase2:
      return kDbase2Layout;
    case HeaderForm::kLevel7:
      return kLevel7Layout;
    default:
      return kStandardLayout;
  }
}

HeaderReadResult Failure(uint16_t code, std::string detail) {
  HeaderReadResult result;
  result.error_code = code;
  result.error_detail = std::move(detail);
  return result;
}

// A header that breaks the rules of the format; same layout as the other
// "is not a dBASE database" texts.
HeaderReadResult Malformed(const std::string& path, const std::string& reason) {
  return Failure(support::kNotADbaseFile, path + " is not a dBASE database. (" + reason + ") [Use/OpenDbf]");
}

HeaderReadResult ReadError(int io_result, const std::string& path) {
  return Failure(static_cast<uint16_t>(io_result == platform::kIoOk ? platform::kIoReadError : io_result),
                 "Error reading " + path + " [Use/OpenDbf]");
}

// Reads exactly `count` bytes at `offset`; the I/O result, or 100 for a short read.
int ReadExactly(const platform::File& file, uint64_t offset, uint8_t* buffer, size_t count) {
  size_t got = 0;
  int result = file.ReadAt(offset, buffer, count, &got);
  if (result != platform::kIoOk) return result;
  return got == count ? platform::kIoOk : platform::kIoReadError;
}

// The field name of a descriptor: up to the first zero, at most 10 characters,
// trailing blanks removed, ASCII letters uppercased.
std::string FieldNameOf(const uint8_t* name_area, size_t name_size) {
  // The 10-character limit also applies to the 32-byte name area of level 7, so a longer name is
  // cut there. FieldNo cuts the name it looks for in the same way.
  size_t length = 0;
  while (length < name_size && length < kMaxFieldNameLength && name_area[length] != 0) ++length;
  std::string name(reinterpret_cast<const char*>(name_area), length);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return support::UpperLatinLetters(name);
}

// The type letter as the field table holds it: B, G and P are memo-like and
// read exactly like M.
char NormalisedType(uint8_t letter) {
  return IsMemoType(static_cast<char>(letter)) ? 'M' : static_cast<char>(letter);
}

// strchr also finds the zero that ends its list, so a zero type byte needs a test of its own.
// Lower-case letters are refused.
bool IsValidType(char type) { return std::strchr("CDFLMN", type) != nullptr && type != '\0'; }

// Builds the field table from `count` descriptors and checks each of them and
// the record length against them.
HeaderReadResult TakeFields(const uint8_t* descriptors, size_t count, const std::string& path,
                            HeaderReadResult result) {
  // The caller must have set the form and the record length in result before this call, since both
  // are used here.
  const FormLayout& layout = LayoutOf(result.header.form);
  // Byte 0 of the record is the deletion flag, so fields start at 1. Lengths 10, 5 and 8 give
  // offsets 1, 11 and 16 and a needed record length of 24.
  uint32_t offset = 1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* descriptor = descriptors + i * layout.descriptor_size;
    // The name ends at its first zero; some writers leave bytes after it.
    // Only a name that fills the whole area without one is malformed.
    if (layout.name_size == 11 && std::memchr(descriptor, 0, layout.name_size) == nullptr) {
      return Malformed(path, "Name of field " + std::to_string(i + 1) + " is not terminated");
    }
    FieldEntry field;
    field.name = FieldNameOf(descriptor, layout.name_size);
    const uint8_t letter = descriptor[layout.type_at];
    field.type = NormalisedType(letter);
    if (!IsValidType(field.type)) {
      return Failure(support::kInvalidFieldType, "Field: " + field.name + " [" + static_cast<char>(letter) + "] in " + path +
                              " is not a valid field type");
    }
    field.length = descriptor[layout.length_at];
    field.decimals = descriptor[layout.decimals_at];
    if (field.length == 0) return Malformed(path, "Field " + field.name + " has length 0");
    if (field.type == 'D' && field.length != 8) {
      return Malformed(path, "Date field " + field.name + " has length " + std::to_string(field.length) +
                                 " instead of 8");
    }
    // Even 255 fields of 255 bytes end at 65026, so the cast to 16 bits loses nothing.
    field.offset = static_cast<uint16_t>(offset);
    offset += field.length;
    result.header.fields.push_back(std::move(field));
  }
  // A record may be longer than its fields; only a shorter one is refused, because its last fields
  // would reach past its end.
  if (result.header.record_length < offset) {
    return Malformed(path, "Record length " + std::to_string(result.header.record_length) +
                               " is smaller than its fields need (" + std::to_string(offset) + ")");
  }
  return result;
}

HeaderReadResult ReadDbase2Header(const platform::File& file, const std::string& path,
                                  HeaderReadResult result) {
  uint64_t size = 0;
  int io = file.Size(&size);
  if (io != platform::kIoOk) return ReadError(io, path);
  if (size < static_cast<uint64_t>(kDbase2HeaderLength)) {
    return Failure(support::kNotADbaseFile, path + " is not a dBASE database.(Header is less than 521 bytes) [Use/OpenDBF]");
  }
  // The 32 descriptor slots and the byte after them, where the list ends
  // when all 32 slots hold fields.
  std::vector<uint8_t> slots(kDbase2Slots * kDbase2Layout.descriptor_size + 1);
  io = ReadExactly(file, kDbase2Layout.descriptors_start, slots.data(), slots.size());
  if (io != platform::kIoOk) return ReadError(io, path);
  // Without a terminator count runs to 33, which the next test refuses. The highest index looked
  // at is 32 * 16 = 512, the last byte of slots.
  size_t count = 0;
  while (count <= kDbase2Slots && slots[count * kDbase2Layout.descriptor_size] != kDescriptorEnd) ++count;
  if (count > kDbase2Slots) {
    return Failure(support::kNotADbaseFile, support::NameAndExtension(path) + " is not a dBASE database.(Number of fields is out of range) [Use/OpenDbf]");
  }
  if (count == 0) return Failure(support::kCorruptedIndex, "Error reading " + path + " [Use/OpenDbf]");
  const uint8_t* prolog = result.header.prolog.data();
  result.header.record_count = ReadU16(prolog + 1);
  result.header.record_length = ReadU16(prolog + 6);
  result.header.header_length = kDbase2HeaderLength;
  return TakeFields(slots.data(), count, path, std::move(result));
}

HeaderReadResult ReadPrologHeader(const platform::File& file, const std::string& path, HeaderReadResult result) {
  const FormLayout& layout = LayoutOf(result.header.form);
  const uint8_t* prolog = result.header.prolog.data();
  const int header_length = ReadU16(prolog + 8);
  // The room between the start of the descriptors and the end of the header, in whole descriptors.
  // A standard header with 3 fields is 32 + 96 + 1 = 129 bytes long, and (129 - 32) / 32 gives 3,
  // dropping the terminator byte. The arithmetic is signed, so a length too small for the form
  // gives 0 or less and is refused.
  const int capacity = (header_length - static_cast<int>(layout.descriptors_start)) /
                       static_cast<int>(layout.descriptor_size);
  if (capacity <= 0 || capacity > static_cast<int>(kMaxFields)) {
    return Failure(support::kNotADbaseFile, support::NameAndExtension(path) + " is not a dBASE database. (Number of fields is out of range) [Use/OpenDbf]");
  }
  if (result.header.form == HeaderForm::kLevel7) {
    uint8_t extension[kLevel7ExtensionSize];
    int io = ReadExactly(file, kPrologSize, extension, sizeof extension);
    if (io != platform::kIoOk) return ReadError(io, path);
  }
  std::vector<uint8_t> descriptors(static_cast<size_t>(capacity) * layout.descriptor_size);
  int io = ReadExactly(file, layout.descriptors_start, descriptors.data(), descriptors.size());
  if (io != platform::kIoOk) return ReadError(io, path);
  size_t count = 0;
  while (count < static_cast<size_t>(capacity) && descriptors[count * layout.descriptor_size] != kDescriptorEnd) {
    ++count;
  }
  if (count == 0) return Failure(support::kCorruptedIndex, "Error reading " + path + " [Use/OpenDbf]");
  result.header.record_count = static_cast<int32_t>(ReadU32(prolog + 4));
  // With at most 255 descriptors the length cannot pass 8223 bytes in the standard form or 12355
  // in level 7, so it fits a signed 16-bit value.
  result.header.header_length = static_cast<int16_t>(header_length);
  result.header.record_length = ReadU16(prolog + 10);
  // The high bit of the version byte marks a table with a memo file: it is set in 0x83, 0x8B, 0xF5
  // and 0x8C and clear in 0x03 and 0x04.
  result.header.has_memo = (prolog[0] & 0x80) != 0;
  return TakeFields(descriptors.data(), count, path, std::move(result));
}

}  // namespace

// A version added here also needs a look at ReadDbfHeader, which reads a version it does not name
// as the standard form.
bool IsAcceptedVersion(uint8_t version) {
  switch (version) {
    case 0x02:
    case 0x03:
    case 0x83:
    case 0x8B:
    case 0xF5:
    case 0x04:
    case 0x8C:
      return true;
    default:
      return false;
  }
}

HeaderReadResult ReadDbfHeader(const platform::File& file, const std::string& path) {
  HeaderReadResult result;
  size_t got = 0;
  int io = file.ReadAt(0, result.header.prolog.data(), kPrologSize, &got);
  if (io != platform::kIoOk) return ReadError(io, path);
  // ReadAt is called directly instead of ReadExactly, so that a file shorter than the prolog is
  // reported as not being a table and not as a read error.
  if (got < kPrologSize) {
    return Failure(support::kNotADbaseFile, path + " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]");
  }
  const uint8_t version = result.header.prolog[0];
  if (!IsAcceptedVersion(version)) {
    return Failure(support::kNotADbaseFile, path + " is not a dBASE database.(Invalid version byte)+ [USE/OpenDBF]");
  }
  if (version == 0x02) {
    result.header.form = HeaderForm::kDbase2;
    return ReadDbase2Header(file, path, std::move(result));
  }
  result.header.form = (version == 0x04 || version == 0x8C) ? HeaderForm::kLevel7 : HeaderForm::kStandard;
  return ReadPrologHeader(file, path, std::move(result));
}

}  // namespace engine
