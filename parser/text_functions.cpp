/*
 * Implements the text operators and functions on string views. Those that build text write to a
 * caller's buffer and return the length, without adding a terminator; the joining ones go through
 * Append, which cuts at the limit. The part functions return only an offset and a length, so the
 * caller does the copying.
 */
#include "parser/text_functions.h"

#include <algorithm>
#include <cstring>

#include "support/text.h"

namespace parser {

namespace {

constexpr size_t kMaxText = kTextBufferSize - 1;

// Appends as much of `part` as still fits below the 255-character cut.
size_t Append(char* out, size_t length, std::string_view part) {
  // `length` must not exceed kMaxText, or the unsigned subtraction wraps; each returned length
  // keeps to that. The memcpy also requires that `part` does not overlap the target.
  const size_t n = std::min(part.size(), kMaxText - length);
  std::memcpy(out + length, part.data(), n);
  return length + n;
}

}  // namespace

size_t ConcatTexts(std::string_view a, std::string_view b, char* out) {
  return Append(out, Append(out, 0, a), b);
}

// "AB  " and "C" give "ABC  ". The blanks are written last, so they are the first to be lost at
// the cut.
size_t ConcatMovingBlanks(std::string_view a, std::string_view b, char* out) {
  const size_t blanks = TrailingBlanks(a);
  size_t length = Append(out, 0, a.substr(0, a.size() - blanks));
  length = Append(out, length, b);
  return Append(out, length, a.substr(a.size() - blanks));
}

// An empty `b` is ruled out first because starts_with would accept it.
bool TextBeginsWith(std::string_view a, std::string_view b) { return !b.empty() && a.starts_with(b); }

bool TextOccursIn(std::string_view a, std::string_view b) { return TextPosition(a, b) > 0; }

int TextPosition(std::string_view a, std::string_view b) {
  if (a.empty()) return 0;
  const size_t at = b.find(a);
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

int CompareTexts(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // Bytes compare as unsigned values. When the common part is equal the shorter text sorts first,
  // so "AB" comes before "AB ".
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

TextPart LeftPart(size_t length, int64_t n) {
  if (n <= 0) return {0, 0};
  return {0, std::min(length, static_cast<size_t>(n))};
}

TextPart RightPart(size_t length, int64_t n) {
  // A negative count gives the whole text, unlike LeftPart, where it gives nothing.
  if (n < 0 || static_cast<uint64_t>(n) >= length) return {0, length};
  return {length - static_cast<size_t>(n), static_cast<size_t>(n)};
}

TextPart SubstrPart(size_t length, int64_t position, int64_t count) {
  // A position below 1 moves to 1 without shortening the count: length 5, position -3, count 2
  // still gives the first two characters.
  const int64_t start = std::max<int64_t>(position, 1) - 1;
  if (start >= static_cast<int64_t>(length) || count <= 0) return {0, 0};
  const size_t rest = length - static_cast<size_t>(start);
  return {static_cast<size_t>(start), std::min(rest, static_cast<size_t>(count))};
}

size_t LeadingBlanks(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] == ' ') ++n;
  return n;
}

size_t TrailingBlanks(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && text[text.size() - 1 - n] == ' ') ++n;
  return n;
}

size_t Replicate(std::string_view text, int64_t count, char* out) {
  size_t length = 0;
  // The last copy may be partial: three copies of 100 characters end at 255. The empty-text test
  // avoids looping through a huge count without progress.
  for (int64_t i = 0; i < count && length < kMaxText && !text.empty(); ++i) length = Append(out, length, text);
  return length;
}

size_t Spaces(int64_t count, char* out) {
  const size_t n = count <= 0 ? 0 : std::min(kMaxText, static_cast<size_t>(std::min<int64_t>(count, kMaxText)));
  std::memset(out, ' ', n);
  return n;
}

// Deletes `count` characters at `position` (nothing when the position lies
// outside the text or the count is not positive; at most to the end), then
// inserts at that position (below 1 counts as 1, past the end appends).
size_t Stuff(std::string_view text, int64_t position, int64_t count, std::string_view insert, char* out) {
  const int64_t size = static_cast<int64_t>(text.size());
  size_t deleted = 0;
  if (position >= 1 && position <= size && count > 0) {
    deleted = static_cast<size_t>(std::min(count, size - position + 1));
  }
  // With "ABCDE", position 2, count 3 and insert "x", `at` is 1 and `deleted` is 3, giving "AxE".
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(position, 1, size + 1) - 1);
  size_t length = Append(out, 0, text.substr(0, at));
  length = Append(out, length, insert);
  return Append(out, length, text.substr(std::min(text.size(), at + deleted)));
}

namespace {

// Sound codes of A to Z: vowels, H, W and Y are 0.
constexpr char kSoundCodes[] = "01230120022455012623010202";

// Valid only for 'A' to 'Z'; callers check IsUpperLatin first, since other characters would index
// outside the table.
char SoundCode(char upper) { return kSoundCodes[upper - 'A']; }
bool IsUpperLatin(char c) { return c >= 'A' && c <= 'Z'; }
char UpperLatin(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Always writes four characters, padded with '0'. The first character is kept even when it is not
// a letter.
size_t Soundex(std::string_view text, char* out) {
  std::memcpy(out, "0000", 4);
  text = text.substr(0, 100);
  if (text.empty()) return 4;
  const char first = UpperLatin(text[0]);
  out[0] = first;
  char last = IsUpperLatin(first) ? SoundCode(first) : '0';
  size_t filled = 1;
  for (size_t i = 1; i < text.size() && filled < 4; ++i) {
    const char c = UpperLatin(text[i]);
    if (!IsUpperLatin(c)) continue;
    const char code = SoundCode(c);
    if (code != last && code != '0') out[filled++] = code;
    // Letters coded 0 also reset `last`, so equal codes on either side of one both count:
    // "Ashcraft" gives A226. Skipped non-letters leave `last` as it was.
    last = code;
  }
  return 4;
}

void UpperInPlace(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = support::UpperChar(text[i]);
}

void LowerInPlace(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = support::LowerChar(text[i]);
}

}  // namespace parser
