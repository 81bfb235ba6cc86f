// The pair of 8-bit code pages the engine translates between: the ANSI page
// (Windows-1252) in which all engine text is held, and the OEM page (code page
// 850 by default) in which OEM tables store their text.
//
// The pair is two 256-entry byte maps, one for each direction. Each maps a byte
// to exactly one byte, so translated text keeps its length and buffers can be
// translated in place. A character of one page that the other lacks maps to a
// best-fit look-alike (for example the euro sign to 'E', box-drawing lines to
// '+', '-' and '|'), as the system conversions of the original platform do; every
// character present in both pages maps to itself and so survives a round trip.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace platform {

struct CodePagePair {
  std::array<unsigned char, 256> ansi_to_oem;
  std::array<unsigned char, 256> oem_to_ansi;
};

// The built-in pair: Windows-1252 and code page 850.
const CodePagePair& Windows1252And850();

// The pair in use. Installing another pair (for example 1252 and 437) affects
// every later translation; RestoreDefaultCodePages goes back to the built-in one.
const CodePagePair& ActiveCodePages();
void InstallCodePages(const CodePagePair& pair);
void RestoreDefaultCodePages();

unsigned char AnsiToOemChar(unsigned char c);
unsigned char OemToAnsiChar(unsigned char c);

// In-place translation of length bytes.
void AnsiToOemBytes(char* bytes, std::size_t length);
void OemToAnsiBytes(char* bytes, std::size_t length);

// Windows-1252 and Unicode. The five unassigned bytes of the page map to the C1
// control code points of the same value, as the system conversion does.
char32_t AnsiToUnicode(unsigned char c);
// The Windows-1252 byte of a code point, or nothing when the page lacks it.
std::optional<unsigned char> UnicodeToAnsi(char32_t code_point);

}  // namespace platform
