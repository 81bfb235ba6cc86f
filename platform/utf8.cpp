/*
 * Encodes and decodes UTF-8 one code point at a time, and builds on the decoder to find bad bytes
 * and to shorten values for messages. The decoder moves the caller's offset only on success, so a
 * caller that wants to go on after a bad byte has to step over it itself, as QuotedExcerpt does.
 */
#include "platform/utf8.h"

#include <string>

namespace platform {

void AppendUtf8(std::string& text, char32_t code_point) {
  auto push = [&](char32_t bits) { text.push_back(static_cast<char>(bits)); };
  if (code_point < 0x80) {
    push(code_point);
  } else if (code_point < 0x800) {
    push(0xC0 | (code_point >> 6));
    push(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    push(0xE0 | (code_point >> 12));
    push(0x80 | ((code_point >> 6) & 0x3F));
    push(0x80 | (code_point & 0x3F));
  } else {
    push(0xF0 | (code_point >> 18));
    push(0x80 | ((code_point >> 12) & 0x3F));
    push(0x80 | ((code_point >> 6) & 0x3F));
    push(0x80 | (code_point & 0x3F));
  }
}

std::optional<char32_t> NextUtf8CodePoint(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The length a lead byte announces and the smallest value that needs it;
  // 0xC0, 0xC1 and 0xF5-0xFF can only start overlong or out-of-range forms.
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
  // and 4. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80 80
  // to 0x110000.
  if (code_point < smallest || code_point > 0x10FFFF) return std::nullopt;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return std::nullopt;
  at += length;
  return code_point;
}

std::size_t InvalidUtf8Offset(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (!NextUtf8CodePoint(text, at)) {
      return at;
    }
  }
  return std::string_view::npos;
}

std::string QuotedExcerpt(std::string_view utf8, std::size_t shown) {
  std::size_t characters = 0;
  std::size_t cut = utf8.size();
  for (std::size_t at = 0; at < utf8.size(); ++characters) {
    // The cut falls on a character's first byte, so no sequence is split; the loop runs on because
    // the message needs the full count.
    if (characters == shown) cut = at;
    if (!NextUtf8CodePoint(utf8, at)) ++at;
  }
  if (characters <= shown) return "\"" + std::string(utf8) + "\"";
  return "\"" + std::string(utf8.substr(0, cut)) + "\u2026\" (" + GroupedCount(characters) + " characters)";
}

std::string GroupedCount(std::size_t count) {
  std::string digits = std::to_string(count);
  // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
  // then 1,234,567.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace platform
