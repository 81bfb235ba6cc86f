// The text form of a table's field list (DbfFields): one line per field,
// "name, type, length, decimals", for example "title, C, 80, 0". Lines are
// parsed into definitions and corrected to what a dBASE table can hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dataset {

struct DbfFieldDef {
  std::string name;  // at most 10 characters
  char type = 'C';
  int length = 0;
  int decimals = 0;
  bool operator==(const DbfFieldDef&) const = default;
};

// Nothing when the line does not hold exactly three commas. The four parts
// are trimmed; the name is cut to 10 characters and the type is the first
// character of its part. Raises ERangeError for an empty type or a length or
// decimal count outside 0..255.
std::optional<DbfFieldDef> ParseDbfFieldLine(std::string_view line);

// Whether a parsed line asks to leave the field out (type X).
bool IsSkippedField(const DbfFieldDef& def);

// Corrects a definition in place: B, G and P become M; a type other than C,
// D, F, L, M, N becomes C; N keeps at most 20 digits and 18 decimals and room
// for two digits before the point (ERangeError when that leaves negative
// decimals); C keeps at most 254 characters. When anything but the memo
// renaming changed, the warning naming both definitions goes through the
// message channel. Answers whether it did.
bool CorrectFieldDef(DbfFieldDef& def, const std::string& componentName);

// "Invalid field definition for <component>: <before>. Will use corrected
// definition: <after>", each definition as name,type,length,decimals.
std::string CorrectionWarning(const std::string& componentName, const DbfFieldDef& before,
                              const DbfFieldDef& after);

}  // namespace dataset
