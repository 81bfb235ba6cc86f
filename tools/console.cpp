#include "tools/console.h"

#include <cstdint>
#include <cstdio>

#include "platform/codepage.h"
#include "support/errors.h"
#include "tools/commands.h"

namespace tools {

namespace {

// Code points of bytes 0x80-0x9F in Windows-1252; 0xFFFD where none is assigned.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Decodes the UTF-8 sequence at text[at] and moves `at` behind it; nothing for
// a malformed, overlong or surrogate sequence.
std::optional<char32_t> NextCodePoint(const std::string& text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int trailing = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    trailing = 1;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    trailing = 2;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    trailing = 3;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  char32_t code = lead & (0x3Fu >> trailing);
  for (; trailing > 0; --trailing, ++at) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

}  // namespace

std::optional<std::string> Utf8ToAnsi(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const std::optional<char32_t> code = NextCodePoint(text, at);
    if (!code) return std::nullopt;
    const std::optional<unsigned char> byte = platform::UnicodeToAnsi(*code);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

std::string AnsiToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    AppendUtf8(out, (c >= 0x80 && c < 0xA0) ? kHighControls[c - 0x80] : static_cast<char32_t>(c));
  }
  return out;
}

int PrintEngineError() {
  std::string message = support::LastErrorText();
  // The engine separates the two lines with CR LF; the console wants LF.
  for (size_t at = message.find("\r\n"); at != std::string::npos; at = message.find("\r\n", at)) {
    message.erase(at, 1);
  }
  message.push_back('\n');
  std::fwrite(message.data(), 1, message.size(), stderr);
  return kExitFailure;
}

}  // namespace tools
