// Translation of engine text between the ANSI and the OEM code page (the pair
// installed in platform/codepage.h). Every form keeps the length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

std::string AnsiToOemStr(std::string_view text);
std::string OemToAnsiStr(std::string_view text);

// In-place forms for records and memo text.
void AnsiToOemBuffer(char* buffer, std::size_t length);
void OemToAnsiBuffer(char* buffer, std::size_t length);

}  // namespace support
