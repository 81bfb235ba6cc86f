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

}  // namespace platform
