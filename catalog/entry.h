// One entry of a catalog: the seven fields of a record as engine text
// (Windows-1252), the year as a whole number (0 when none was given). Entries
// read from a catalog have their trailing blanks removed; entries written to
// it are stored as given, cut to each field's length.
#pragma once

#include <cstdint>
#include <string>

namespace catalog {

struct Entry {
  std::string title;
  std::string author;
  std::string publisher;
  std::string genre;
  int32_t year = 0;
  std::string tags;
  std::string file;  // full path of the attached file, empty for none

  bool operator==(const Entry&) const = default;
};

}  // namespace catalog
