// The fields of a catalog table: their names, which the program reads and
// writes them by, and the field list a new catalog is created with.
#pragma once

#include <string>
#include <vector>

namespace catalog::catalog_fields {

inline constexpr char kTitle[] = "title";
inline constexpr char kAuthor[] = "author";
inline constexpr char kPublisher[] = "publisher";
inline constexpr char kYear[] = "year";
inline constexpr char kGenre[] = "genre";
inline constexpr char kTags[] = "tags";
inline constexpr char kFile[] = "file";

// One line per field, "NAME, TYPE, LENGTH, DECIMALS", in the stored order.
inline std::vector<std::string> FieldList() {
  const auto line = [](const char* name, const char* shape) { return std::string(name) + ", " + shape; };
  return {line(kTitle, "C, 80, 0"), line(kAuthor, "C, 80, 0"), line(kPublisher, "C, 80, 0"),
          line(kYear, "N, 4, 0"),   line(kGenre, "C, 80, 0"),  line(kTags, "C, 254, 0"),
          line(kFile, "C, 254, 0")};
}

}  // namespace catalog::catalog_fields
