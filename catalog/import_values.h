// One imported value made into what a catalog field can hold. Catalogs keep
// their text in code page 850 and the program works in Windows-1252, so a
// character is storable only when both pages have it; a text is storable
// only when it fits the field. What does not fit is reported, and can be
// mended: cut to the field's length, a character replaced by the look-alike
// the catalog would store, or by "?" when neither page has anything like it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace catalog {

struct CheckedText {
  std::string stored;  // engine text, mended when it had to be
  bool control_character = false;  // holds a control character other than tab, CR, LF
  char32_t control = 0;            // the first one
  bool unstorable = false;         // holds a character the catalog cannot store
  char32_t first_unstorable = 0;
  size_t length = 0;     // characters, after blanks at the end are removed
  bool too_long = false;  // longer than the field
  bool Changed() const { return unstorable || too_long; }
};

// Checks a UTF-8 value against a text field of `field_length` characters.
// Blanks, tabs and line breaks at its end are removed (the field's padding
// would hide trailing blanks anyway); those at its start are kept, as the
// entry editor keeps them, so that an export imports again unchanged.
CheckedText CheckText(std::string_view utf8, int field_length);

// The year a value names: empty is 0; a whole number of at most four digits;
// a date YYYYMMDD; or a date in the usual forms (1977-05-25, 2001-01-01T00:00:00+00:00,
// 25/05/1977, 05/25/1977, 25.05.1977, May 25, 1977, 1977.0) - any text whose
// only four-digit number is the year and whose other numbers have at most two
// digits. Nothing when it names no year.
std::optional<int> ParseYear(std::string_view utf8);

// A code point as U+XXXX.
std::string CodePointName(char32_t code_point);

}  // namespace catalog
