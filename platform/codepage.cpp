#include "platform/codepage.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// Windows-1252, bytes 0x80-0x9F; 0x00-0x7F are ASCII and 0xA0-0xFF are Latin-1.
constexpr char32_t kAnsiBlock80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Code page 850, bytes 0x80-0xFF; 0x00-0x7F are ASCII.
constexpr char32_t kOem850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// A character one page lacks and the character of the other page that stands in
// for it. Every stand-in exists in both pages.
struct BestFit {
  char32_t missing;
  char32_t stand_in;
};

// Windows-1252 characters that code page 850 lacks.
constexpr BestFit kAnsiOnly[] = {
    {0x20AC, 'E'}, {0x0081, '?'}, {0x201A, ','}, {0x201E, '"'}, {0x2026, '.'},
    {0x2020, '+'}, {0x2021, '+'}, {0x02C6, '^'}, {0x2030, '%'}, {0x0160, 'S'},
    {0x2039, '<'}, {0x0152, 'O'}, {0x008D, '?'}, {0x017D, 'Z'}, {0x008F, '?'},
    {0x0090, '?'}, {0x2018, '`'}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'},
    {0x2022, 0x00B7}, {0x2013, '-'}, {0x2014, '-'}, {0x02DC, '~'}, {0x2122, 'T'},
    {0x0161, 's'}, {0x203A, '>'}, {0x0153, 'o'}, {0x009D, '?'}, {0x017E, 'z'},
    {0x0178, 'Y'},
};

// Code page 850 characters that Windows-1252 lacks: box drawing, blocks, the
// dotless i and the double low line.
constexpr BestFit kOemOnly[] = {
    {0x2591, '#'}, {0x2592, '#'}, {0x2593, '#'}, {0x2588, '#'}, {0x25A0, '#'},
    {0x2584, '_'}, {0x2580, 0x00AF}, {0x2017, '_'}, {0x0131, 'i'},
    {0x2502, '|'}, {0x2551, '|'}, {0x2524, '|'}, {0x2563, '|'}, {0x251C, '|'}, {0x2560, '|'},
    {0x2500, '-'}, {0x2550, '-'}, {0x2534, '-'}, {0x252C, '-'}, {0x2569, '-'}, {0x2566, '-'},
    {0x2510, '+'}, {0x2514, '+'}, {0x2518, '+'}, {0x250C, '+'}, {0x253C, '+'},
    {0x2557, '+'}, {0x255D, '+'}, {0x255A, '+'}, {0x2554, '+'}, {0x256C, '+'},
};

constexpr char32_t Ansi(unsigned c) {
  if (c >= 0x80 && c < 0xA0) return kAnsiBlock80[c - 0x80];
  return c;
}

constexpr char32_t Oem850(unsigned c) { return c < 0x80 ? c : kOem850High[c - 0x80]; }

template <typename ToUnicode>
constexpr int FindByte(ToUnicode to_unicode, char32_t code_point) {
  for (unsigned c = 0; c < 256; ++c) {
    if (to_unicode(c) == code_point) return static_cast<int>(c);
  }
  return -1;
}

template <typename FromUnicode, typename ToUnicode, std::size_t N>
constexpr std::array<unsigned char, 256> BuildMap(FromUnicode from, ToUnicode to, const BestFit (&fits)[N]) {
  std::array<unsigned char, 256> map{};
  for (unsigned c = 0; c < 256; ++c) {
    char32_t code_point = from(c);
    int target = FindByte(to, code_point);
    for (const BestFit& fit : fits) {
      if (target < 0 && fit.missing == code_point) target = FindByte(to, fit.stand_in);
    }
    // A character with neither a match nor a stand-in stops the build.
    if (target < 0) throw std::logic_error("code page map incomplete");
    map[c] = static_cast<unsigned char>(target);
  }
  return map;
}

constexpr CodePagePair kWindows1252And850 = {
    BuildMap(Ansi, Oem850, kAnsiOnly),
    BuildMap(Oem850, Ansi, kOemOnly),
};

CodePagePair active = kWindows1252And850;

// Whether a map leaves every ASCII byte as it is; then runs of ASCII text,
// most of a record, are passed over eight bytes at a time.
bool KeepsAscii(const std::array<unsigned char, 256>& map) {
  for (unsigned c = 0; c < 0x80; ++c) {
    if (map[c] != c) return false;
  }
  return true;
}

bool ansi_to_oem_keeps_ascii = KeepsAscii(kWindows1252And850.ansi_to_oem);
bool oem_to_ansi_keeps_ascii = KeepsAscii(kWindows1252And850.oem_to_ansi);

void TranslateBytes(char* bytes, std::size_t length, const std::array<unsigned char, 256>& map, bool keepsAscii) {
  std::size_t i = 0;
  while (i < length) {
    if (keepsAscii) {
      uint64_t word;
      while (i + sizeof word <= length) {
        std::memcpy(&word, bytes + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0) break;
        i += sizeof word;
      }
      while (i < length && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
      if (i == length) break;
    }
    bytes[i] = static_cast<char>(map[static_cast<unsigned char>(bytes[i])]);
    ++i;
  }
}

}  // namespace

const CodePagePair& Windows1252And850() { return kWindows1252And850; }

const CodePagePair& ActiveCodePages() { return active; }

void InstallCodePages(const CodePagePair& pair) {
  active = pair;
  ansi_to_oem_keeps_ascii = KeepsAscii(active.ansi_to_oem);
  oem_to_ansi_keeps_ascii = KeepsAscii(active.oem_to_ansi);
}

void RestoreDefaultCodePages() { InstallCodePages(kWindows1252And850); }

unsigned char AnsiToOemChar(unsigned char c) { return active.ansi_to_oem[c]; }

unsigned char OemToAnsiChar(unsigned char c) { return active.oem_to_ansi[c]; }

void AnsiToOemBytes(char* bytes, std::size_t length) {
  TranslateBytes(bytes, length, active.ansi_to_oem, ansi_to_oem_keeps_ascii);
}

void OemToAnsiBytes(char* bytes, std::size_t length) {
  TranslateBytes(bytes, length, active.oem_to_ansi, oem_to_ansi_keeps_ascii);
}

char32_t AnsiToUnicode(unsigned char c) { return Ansi(c); }

std::optional<unsigned char> UnicodeToAnsi(char32_t code_point) {
  // Outside the block at 0x80 every byte is its own code point.
  if (code_point < 0x100 && Ansi(code_point) == code_point) return static_cast<unsigned char>(code_point);
  int c = FindByte(Ansi, code_point);
  if (c < 0) return std::nullopt;
  return static_cast<unsigned char>(c);
}

}  // namespace platform
