#include "tools/console.h"

#include <cstdint>
#include <cstdio>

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

}  // namespace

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
