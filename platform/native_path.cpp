/*
 * Converts names one character at a time through the code page functions, after a shortcut that
 * copies pure ASCII in both directions.
 */
#include "platform/native_path.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace platform {

namespace {

// Most paths are plain ASCII: they need no conversion, only a copy.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string NativePath(std::string_view ansi) {
  if (IsAscii(ansi)) return std::string(ansi);
  std::string native;
  // Only a first guess: the euro sign, one byte in Windows-1252, takes three in UTF-8, and the
  // string grows if needed.
  native.reserve(ansi.size() + ansi.size() / 2);
  for (char c : ansi) AppendUtf8(native, AnsiToUnicode(static_cast<unsigned char>(c)));
  return native;
}

std::optional<std::string> AnsiFromNative(std::string_view native) {
  if (IsAscii(native)) return std::string(native);
  std::string ansi;
  ansi.reserve(native.size());
  for (std::size_t at = 0; at < native.size();) {
    const std::optional<char32_t> code_point = NextUtf8CodePoint(native, at);
    // One bad sequence rejects the whole name, and the part converted so far is dropped.
    if (!code_point) return std::nullopt;
    const std::optional<unsigned char> byte = UnicodeToAnsi(*code_point);
    if (!byte) return std::nullopt;
    ansi.push_back(static_cast<char>(*byte));
  }
  return ansi;
}

}  // namespace platform
