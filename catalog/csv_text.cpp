/*
 * Turns a file's raw bytes into UTF-8 and picks the separator, which is counted in the decoded
 * text.
 */
#include "catalog/csv_text.h"

#include <array>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace catalog {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
    } else if (!platform::NextUtf8CodePoint(bytes, at)) {
      return false;
    }
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string text;
  // The extra eighth is room for bytes that become two or three in UTF-8; the string still grows
  // if that is too little.
  text.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      platform::AppendUtf8(text, platform::AnsiToUnicode(byte));
    }
  }
  return text;
}

char DetectSeparator(std::string_view text) {
  std::array<size_t, kSeparators.size()> counts{};
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the state twice and so leaves it unchanged.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    for (size_t i = 0; i < kSeparators.size(); ++i) counts[i] += c == kSeparators[i];
  }
  size_t best = 0;
  for (size_t i = 1; i < kSeparators.size(); ++i) {
    // A tie keeps the earlier candidate: two commas and two semicolons give a comma.
    if (counts[i] > counts[best]) best = i;
  }
  return kSeparators[best];
}

CsvText DecodeCsvBytes(std::string_view bytes) {
  CsvText decoded;
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
    decoded.encoding = CsvEncoding::kUtf8WithByteOrderMark;
  }
  if (IsValidUtf8(bytes)) {
    decoded.utf8.assign(bytes);
  } else {
    // Replaces the byte-order mark's encoding too: a marked file with invalid UTF-8 after the mark
    // is reported as Windows-1252.
    decoded.encoding = CsvEncoding::kWindows1252;
    decoded.utf8 = Windows1252ToUtf8(bytes);
  }
  decoded.separator = DetectSeparator(decoded.utf8);
  return decoded;
}

}  // namespace catalog
