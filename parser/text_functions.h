// The text operators and functions of the expression language, on plain
// character ranges. Results are built into a caller's buffer of
// kTextBufferSize bytes and are cut to 255 characters; each routine returns
// the result's length. Counts and positions are whole numbers already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parser {

constexpr size_t kTextBufferSize = 256;

// "+": a then b.
size_t ConcatTexts(std::string_view a, std::string_view b, char* out);
// "-": a without its trailing blanks, then b, then a's trailing blanks.
size_t ConcatMovingBlanks(std::string_view a, std::string_view b, char* out);

// "=" on texts: a begins with b; an empty b is never found.
bool TextBeginsWith(std::string_view a, std::string_view b);
// "$": a occurs in b; an empty a is never found.
bool TextOccursIn(std::string_view a, std::string_view b);
// AT: 1-based position of the first occurrence of a in b; 0 when absent or a is empty.
int TextPosition(std::string_view a, std::string_view b);
// Byte by byte by character code; a proper prefix is the smaller. <0, 0, >0.
int CompareTexts(std::string_view a, std::string_view b);

// LEFT, RIGHT, SUBSTR: the part of a text of `length` characters that they
// keep, as a start offset and a length within it.
struct TextPart {
  size_t start = 0;
  size_t length = 0;
};
TextPart LeftPart(size_t length, int64_t n);
TextPart RightPart(size_t length, int64_t n);
TextPart SubstrPart(size_t length, int64_t position, int64_t count);
// Blanks at the start / end of the text.
size_t LeadingBlanks(std::string_view text);
size_t TrailingBlanks(std::string_view text);

size_t Replicate(std::string_view text, int64_t count, char* out);
size_t Spaces(int64_t count, char* out);
size_t Stuff(std::string_view text, int64_t position, int64_t count, std::string_view insert, char* out);
// SOUNDEX: the four-character sound code.
size_t Soundex(std::string_view text, char* out);

// UPPER and LOWER in place, by the ANSI case mapping.
void UpperInPlace(char* text, size_t length);
void LowerInPlace(char* text, size_t length);

}  // namespace parser
