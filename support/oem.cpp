/*
 * Converts text between the ANSI and OEM code pages with the platform's in-place routines, run
 * either on a fresh copy, which leaves the caller's text unchanged, or on the caller's own buffer.
 */
#include "support/oem.h"

#include "platform/codepage.h"

namespace support {

std::string AnsiToOemStr(std::string_view text) {
  std::string result(text);
  platform::AnsiToOemBytes(result.data(), result.size());
  return result;
}

std::string OemToAnsiStr(std::string_view text) {
  std::string result(text);
  platform::OemToAnsiBytes(result.data(), result.size());
  return result;
}

void AnsiToOemBuffer(char* buffer, std::size_t length) { platform::AnsiToOemBytes(buffer, length); }

void OemToAnsiBuffer(char* buffer, std::size_t length) { platform::OemToAnsiBytes(buffer, length); }

}  // namespace support
