// A CSV file's bytes made into UTF-8 text, with the separator its rows use.
// Files come from spreadsheets and web services in UTF-8 (with or without a
// byte-order mark) or, from older Windows programs, in Windows-1252; a file
// that is not valid UTF-8 is taken to be the latter.
#pragma once

#include <string>
#include <string_view>

namespace catalog {

enum class CsvEncoding {
  kUtf8,
  kUtf8WithByteOrderMark,
  kWindows1252,
};

struct CsvText {
  std::string utf8;  // the text, without a byte-order mark
  CsvEncoding encoding = CsvEncoding::kUtf8;
  char separator = ',';
};

// Whether the bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

// The separator of the header line: whichever of comma, semicolon and tab it
// holds most often outside quotes (a comma when it holds none of them).
char DetectSeparator(std::string_view text);

// Decodes a file's bytes and finds their separator.
CsvText DecodeCsvBytes(std::string_view bytes);

}  // namespace catalog
