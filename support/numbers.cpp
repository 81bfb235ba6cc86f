/*
 * Turns numbers into padded text and typed text back into numbers, and reverses byte order.
 * Parsing works by reduction: separators and signs are cleaned up, the text is cut to its leading
 * run of number characters, and ConvertInteger then reads the digits. TextToInteger goes through
 * NormalizeNumberText, which rewrites DecimalChar as '.', while TextToSmallInt does its own
 * shorter cleaning and simply stops at the decimal character. DecimalChar is read from the
 * settings at each call, so a change applies at once.
 */
#include "support/numbers.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "support/settings.h"
#include "support/text.h"

namespace support {

namespace {

constexpr std::size_t kFloatTextLimit = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int ClampByte(int value) { return std::clamp(value, 0, 255); }

std::string PadLeft(std::string text, int width) {
  std::size_t wanted = static_cast<std::size_t>(ClampByte(width));
  if (text.size() < wanted) text.insert(0, wanted - text.size(), ' ');
  return text;
}

void DeleteEvery(std::string& text, char c) { std::erase(text, c); }

void DeleteFirst(std::string& text, char c) {
  std::size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at, 1);
}

void CutBefore(std::string& text, char c) {
  std::size_t at = text.find(c);
  if (at != std::string::npos) text.resize(at);
}

// Converts an optional '-' and digits. A text that is not of that form gives the
// digits read before the first character that cannot continue it, without sign.
// Values beyond the 32-bit range are held at its ends.
int32_t ConvertInteger(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  std::size_t at = negative ? 1 : 0;
  int64_t value = 0;
  // One above the largest int32_t, so that -2147483648 can be reached. Capping at each digit also
  // keeps the next product far inside 64 bits, however long the text is.
  constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    value = std::min(value * 10 + (text[at] - '0'), kCap);
  }
  bool well_formed = at == text.size() && at > (negative ? 1u : 0u);
  if (well_formed && negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// The leading run of characters that a number text may hold.
std::string KeepLeadingRun(std::string_view text, bool (*allowed)(char c, std::size_t at, std::string_view kept)) {
  // The rule sees the position and the text kept so far, so it can refuse a second point or a '-'
  // that is not in front.
  std::size_t end = 0;
  while (end < text.size() && allowed(text[end], end, text.substr(0, end))) ++end;
  return std::string(text.substr(0, end));
}

}  // namespace

std::string IntToText(int32_t value, int width) { return PadLeft(std::to_string(value), width); }

std::string FloatToText(long double value, int width, int decimals) {
  // printf takes a negative precision as if none were given and writes six decimals; clamping
  // makes it 0.
  decimals = ClampByte(decimals);
  // The first call only measures, since a long double may need thousands of digits.
  int length = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*Lf", decimals, value);
  text = PadLeft(std::move(text), width);
  // The cut comes after the padding, so leading blanks count towards the 30 characters.
  if (text.size() > kFloatTextLimit) text.resize(kFloatTextLimit);
  char decimal = Settings().DecimalChar;
  if (decimals > 0 && decimal != '.') {
    std::size_t point = text.find('.');
    // The cut may have removed the point, hence the test before writing.
    if (point != std::string::npos) text[point] = decimal;
  }
  return text;
}

int16_t TextToSmallInt(std::string_view source) {
  if (source.empty()) return 0;
  std::string text = TrimLeading(source);
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  // Blanks may also stand between the plus sign and the digits, as in "+ 12".
  text = TrimLeading(text);
  DeleteEvery(text, Settings().DecimalChar == '.' ? ',' : '.');
  DeleteFirst(text, '$');
  CutBefore(text, ' ');
  text = KeepLeadingRun(text, [](char c, std::size_t, std::string_view) { return IsDigit(c) || c == '-'; });
  int32_t value = ConvertInteger(text);
  // Clamped before narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

void NormalizeNumberText(std::string& text) {
  if (text.empty()) return;
  const char decimal = Settings().DecimalChar;
  DeleteEvery(text, '$');
  // When nothing but blanks and plus signs is found, the count is npos and the whole text goes.
  text.erase(0, text.find_first_not_of(" +"));
  if (!text.empty() && text.front() == '-') {
    // A leading run of signs that begins with '-' collapses into one minus: "--5" becomes "-5".
    text.erase(0, text.find_first_not_of(" +-"));
    if (text.empty()) return;
    // DecimalChar has not been rewritten yet, so it is tested as typed: with a comma, "-,5"
    // becomes "-0,5" here and "-0.5" below.
    if (text.front() == decimal) text.insert(0, "0");
    text.insert(0, "-");
  }
  if (decimal == '.') {
    DeleteEvery(text, ',');
  } else {
    // Points must go before DecimalChar becomes one, or the decimal point would be deleted too:
    // "1.234,50" becomes "1234,50", then "1234.50".
    DeleteEvery(text, '.');
    std::size_t at = text.find(decimal);
    if (at != std::string::npos) text[at] = '.';
  }
  if (!text.empty()) {
    if (text.front() == '.') text.insert(0, "0");
    CutBefore(text, ' ');
    // One point at most, so that the result is always a well-formed number.
    text = KeepLeadingRun(text, [](char c, std::size_t at, std::string_view kept) {
      return IsDigit(c) || (c == '-' && at == 0) || (c == '.' && kept.find('.') == std::string_view::npos);
    });
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A minus with no number after it, as in "-abc", is all that the run keeps.
  if (text == "-") text.clear();
}

int32_t TextToInteger(std::string_view source) {
  std::string text(source);
  NormalizeNumberText(text);
  if (text.empty()) return 0;
  // The fraction is cut, not rounded: "-2.9" gives -2. Left in, the '.' would make the text
  // malformed for ConvertInteger, which then drops the sign.
  CutBefore(text, '.');
  return ConvertInteger(text);
}

// 0x12345678 becomes 0x78563412; applying it twice restores the value.
uint32_t SwapLong(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

// The shift is done in int, so the cast drops the bits above 16: 0x1234 gives 0x3412.
uint16_t SwapWord(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

}  // namespace support
