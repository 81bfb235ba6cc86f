// UTF-8, the encoding of the texts the system hands over: file names, the
// current folder, environment values, locale texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Appends the UTF-8 bytes of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& text, char32_t code_point);

// The code point whose bytes start at text[at], moving `at` past them; nothing
// (and `at` unchanged) when the bytes there are no well-formed UTF-8: a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate or a
// value beyond U+10FFFF. Only the shortest form is accepted, so every code
// point has exactly one byte sequence.
std::optional<char32_t> NextUtf8CodePoint(std::string_view text, std::size_t& at);

// Where the first byte lies that is no well-formed UTF-8 (as NextUtf8CodePoint
// reads it), counted from 0; npos when the whole text is UTF-8.
std::size_t InvalidUtf8Offset(std::string_view text);

// How many characters of a value a message shows.
inline constexpr std::size_t kShownCharacters = 60;

// A value as a message shows it: in double quotes, and when it is longer than
// `shown` characters, its first ones, "…" and its whole length:
// "Aaaaaaaa…" (10,485,760 characters). Bytes that are no UTF-8 count as one
// character each.
std::string QuotedExcerpt(std::string_view utf8, std::size_t shown = kShownCharacters);

// A count with its thousands grouped by commas, as messages write it: 1,690.
std::string GroupedCount(std::size_t count);

}  // namespace platform
