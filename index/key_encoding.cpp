/*
 * Turns numbers, dates and text into key bytes, and date keys back into doubles. A number goes
 * through its fixed-point text: NumericKeyText formats it, and NumericPacker then walks that text
 * once, each step of Pack starting where the previous one stopped. With 2 decimals, 123.45 gets
 * exponent 0x37, byte 1 0x15 (5 digits and the marker) and the digit bytes 0x12 0x34 0x50.
 */
#include "index/key_encoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/oem.h"

namespace mdx {

namespace {

constexpr uint8_t kExponentBias = 0x34;
constexpr uint8_t kNegative = 0x80;
constexpr uint8_t kMarker = 0x01;
constexpr int kMaxDigits = 20;
constexpr int kMinimumDigitCount = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the text from left to right, filling the key as it goes.
class NumericPacker {
 public:
  // The zero fill matters: byte 1 is built up by OR, and digits that are not stored must compare
  // as zeros.
  NumericPacker(std::string_view text, int decimals) : text_(text), decimals_(decimals) { key_.fill(0); }

  NumericKey Pack() {
    ReadSign();
    // Leading zeros must not reach ReadDigits, which would store them and raise the exponent.
    Skip([](char c) { return c == ' ' || c == '0'; });
    key_[0] = kExponentBias;
    ReadLeadingFraction();
    ReadDigits();
    key_[1] |= kMarker;
    const int count = DigitCount();
    if (count == 0) {
      // A value rounded to -0.00 has no digits and must equal 0, so its sign goes.
      key_[1] &= static_cast<uint8_t>(~kNegative);
    } else {
      key_[1] |= static_cast<uint8_t>(count * 4);
    }
    return key_;
  }

 private:
  template <typename Predicate>
  void Skip(Predicate skip) {
    while (at_ < text_.size() && skip(text_[at_])) ++at_;
  }

  bool At(char c) const { return at_ < text_.size() && text_[at_] == c; }

  void ReadSign() {
    Skip([](char c) { return c == ' '; });
    if (At('+')) {
      ++at_;
    } else if (At('-')) {
      key_[1] |= kNegative;
      ++at_;
    }
  }

  // A value below 1: the zeros right after the point lower the exponent, once
  // a significant digit follows them.
  void ReadLeadingFraction() {
    // Pack has already skipped a zero before the point, so 0.005 shows two zeros here and gets
    // exponent 0x34 - 2 = 0x32.
    if (!At('.')) return;
    point_seen_ = true;
    ++at_;
    int zeros = 0;
    while (At('0')) {
      ++zeros;
      ++at_;
    }
    if (at_ < text_.size() && IsDigit(text_[at_])) key_[0] = static_cast<uint8_t>(key_[0] - zeros);
  }

  void ReadDigits() {
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '.' && !point_seen_) {
        point_seen_ = true;
        continue;
      }
      if (!IsDigit(c)) break;
      // Every digit before the point counts in the exponent, also one past
      // the 20 that are stored, so that the magnitude stays right (up to the
      // largest exponent the byte holds).
      if (!point_seen_ && key_[0] < 0xFF) ++key_[0];
      if (stored_ == kMaxDigits) continue;
      StoreDigit(c - '0');
      trailing_zeros_ = c == '0' ? trailing_zeros_ + 1 : 0;
    }
  }

  void StoreDigit(int digit) {
    uint8_t& byte = key_[2 + stored_ / 2];
    // The first digit of a pair goes into the high nibble and clears the low one, so 1 then 2
    // gives 0x12.
    byte = static_cast<uint8_t>(stored_ % 2 == 0 ? digit << 4 : byte | digit);
    ++stored_;
  }

  int DigitCount() const {
    // With 2 decimals, 12.50 has one trailing zero and keeps all 4 digits; 12.00 has two, drops to
    // 2 digits and is raised to 10.
    if (point_seen_ && trailing_zeros_ < decimals_) return stored_;
    const int count = stored_ - trailing_zeros_;
    if (count != 0 && count < kMinimumDigitCount) return kMinimumDigitCount;
    return std::min(count, kMaxDigits);
  }

  std::string_view text_;
  int decimals_;
  size_t at_ = 0;
  NumericKey key_;
  bool point_seen_ = false;
  int stored_ = 0;
  int trailing_zeros_ = 0;
};

}  // namespace

NumericKey PackNumericKey(std::string_view text, int decimals) { return NumericPacker(text, decimals).Pack(); }

std::string NumericKeyText(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  decimals = std::clamp(decimals, 0, 15);
  // The largest double has 309 digits before the point; with sign, point, 15 decimals and the
  // terminator that is 327 bytes.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

NumericKey NumericKeyOf(double value, int decimals) {
  return PackNumericKey(NumericKeyText(value, decimals), decimals);
}

void PutDateKey(double julian_day, uint8_t* key) {
  uint64_t bits;
  std::memcpy(&bits, &julian_day, sizeof bits);
  // Shifting puts the lowest byte first whatever the machine's byte order.
  for (size_t i = 0; i < kDateKeyLength; ++i) key[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double DateKeyValue(const uint8_t* key) {
  uint64_t bits = 0;
  for (size_t i = 0; i < kDateKeyLength; ++i) bits |= static_cast<uint64_t>(key[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void PutCharacterKey(std::string_view text, uint16_t length, bool oem, uint8_t* key) {
  const size_t used = std::min<size_t>(text.size(), length);
  std::memcpy(key, text.data(), used);
  std::memset(key + used, ' ', length - used);
  if (oem) support::AnsiToOemBuffer(reinterpret_cast<char*>(key), length);
}

}  // namespace mdx
