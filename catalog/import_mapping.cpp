#include "catalog/import_mapping.h"

#include <cctype>
#include <string_view>

namespace catalog {

namespace {

struct KnownHeader {
  const char* header;  // lower case, single blanks
  int field;
  int rank;  // lower is more direct
};

// Header texts of common exports. Our own export and tomekeep-db dump use the
// field names (dump in upper case, with _recno and _deleted, which fill
// nothing).
constexpr KnownHeader kKnownHeaders[] = {
    {"title", kTitleField, 0},
    {"name", kTitleField, 1},  // Letterboxd
    {"title (required)", kTitleField, 1},
    {"author", kAuthorField, 0},
    {"artist", kAuthorField, 0},
    {"author / artist", kAuthorField, 0},
    {"primary author", kAuthorField, 1},  // LibraryThing
    {"authors", kAuthorField, 1},         // calibre
    {"author l-f", kAuthorField, 3},      // Goodreads, after "Author"
    {"director", kAuthorField, 1},
    {"directors", kAuthorField, 1},  // IMDb
    {"composer", kAuthorField, 2},
    {"album artist", kAuthorField, 2},
    {"publisher", kPublisherField, 0},
    {"album", kPublisherField, 0},
    {"album / publisher", kPublisherField, 0},
    {"label", kPublisherField, 1},  // Discogs
    {"year", kYearField, 0},
    {"year published", kYearField, 1},             // Goodreads
    {"original publication year", kYearField, 2},  // Goodreads, when the edition's year is not there
    {"released", kYearField, 1},                   // Discogs
    {"release year", kYearField, 1},
    {"release date", kYearField, 2},  // IMDb, after "Year"
    {"publication year", kYearField, 1},
    {"pubdate", kYearField, 2},  // calibre
    {"genre", kGenreField, 0},
    {"genres", kGenreField, 1},  // IMDb
    {"tags", kTagsField, 0},
    {"bookshelves", kTagsField, 1},  // Goodreads
    {"keywords", kTagsField, 1},
    {"collections", kTagsField, 2},  // LibraryThing
    {"file", kFileField, 0},
    {"file location", kFileField, 0},
    {"path", kFileField, 1},
    {"file path", kFileField, 1},
    {"location", kFileField, 2},
};

// Lower-case ASCII letters, blanks trimmed and runs of blanks made one.
std::string NormalHeader(std::string_view header) {
  std::string normal;
  bool blank = false;
  for (char c : header) {
    if (c == ' ' || c == '\t' || c == '_') {
      blank = !normal.empty();
      continue;
    }
    if (blank) normal.push_back(' ');
    blank = false;
    normal.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return normal;
}

const KnownHeader* Recognise(const std::string& header) {
  const std::string normal = NormalHeader(header);
  for (const KnownHeader& known : kKnownHeaders) {
    if (normal == known.header) return &known;
  }
  return nullptr;
}

// The column whose header is `name`: the exact text first, else regardless
// of case and blanks; kNoColumn when none is.
int FindColumn(const std::string& name, const std::vector<std::string>& headers) {
  for (size_t i = 0; i < headers.size(); ++i) {
    if (headers[i] == name) return static_cast<int>(i);
  }
  const std::string normal = NormalHeader(name);
  for (size_t i = 0; i < headers.size(); ++i) {
    if (NormalHeader(headers[i]) == normal) return static_cast<int>(i);
  }
  return kNoColumn;
}

}  // namespace

ColumnMapping GuessColumnMapping(const std::vector<std::string>& headers) {
  ColumnMapping mapping;
  std::array<int, kEntryFieldCount> ranks{};
  for (size_t i = 0; i < headers.size(); ++i) {
    const KnownHeader* known = Recognise(headers[i]);
    if (known == nullptr) continue;
    if (mapping.Maps(known->field) && ranks[known->field] <= known->rank) continue;
    mapping.columns[known->field] = static_cast<int>(i);
    ranks[known->field] = known->rank;
  }
  return mapping;
}

bool ApplyColumnChoice(const std::string& choice, const std::vector<std::string>& headers, ColumnMapping& mapping,
                       std::string& problem) {
  const size_t equals = choice.find('=');
  if (equals == std::string::npos) {
    problem = "\"" + choice + "\" is not FIELD=COLUMN";
    return false;
  }
  const int field = EntryFieldByName(choice.substr(0, equals));
  if (field < 0) {
    problem = "\"" + choice.substr(0, equals) + "\" is not a catalog field";
    return false;
  }
  const std::string name = choice.substr(equals + 1);
  const int column = name.empty() ? kNoColumn : FindColumn(name, headers);
  if (!name.empty() && column == kNoColumn) {
    problem = "the file has no column \"" + name + "\"";
    return false;
  }
  for (int& taken : mapping.columns) {
    if (column != kNoColumn && taken == column) taken = kNoColumn;
  }
  mapping.columns[field] = column;
  return true;
}

}  // namespace catalog
