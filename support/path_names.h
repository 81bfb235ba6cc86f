// Path names taken apart and put together. Folders are separated by '/'; the
// extension is the part of the last component from its last '.' on (so a name
// ending with '.' has the extension "." and counts as having one).
#pragma once

#include <string>

namespace support {

struct PathParts {
  std::string directory;  // the folder part, ending with '/' unless empty
  std::string name;       // the file name without its extension
  std::string extension;  // with its leading '.', or empty
};

PathParts SplitPath(const std::string& path);

// The path without its extension.
std::string RemoveExtension(const std::string& path);

// The path with its extension replaced by "." + extension (given without the dot).
std::string ForceExtension(const std::string& path, const std::string& extension);

// The name of a file that belongs to a table (its memo file, index, semaphore,
// pack temporaries): the table's path with its extension replaced by
// `extension`, whose letters take the case of the table's extension letter by
// letter ("books.dbf" -> "books.dbt", "BOOKS.DBF" -> "BOOKS.DBT", "Books.Dbf"
// -> "Books.Dbt"); past the end of the table's extension the case of its last
// letter holds, and an extension without letters leaves `extension` as given.
// Tools on case-sensitive file systems look for exactly these names.
std::string CompanionPath(const std::string& table_path, const std::string& extension);

// The path with its last component (name and extension) as the file that
// exists under any case of it is named on disk; the folder part as given.
// The path unchanged when no such file exists.
std::string WithNameOnDisk(const std::string& path);

// The path unchanged when it has an extension; otherwise directory + name with
// trailing blanks removed + "." + extension.
std::string DefaultExtension(const std::string& path, const std::string& extension);

// The absolute, normalised form of the path, relative paths taken from the
// current directory.
std::string FullPath(const std::string& path);

// Name and extension without the folder.
std::string NameAndExtension(const std::string& path);

// The name without folder and extension.
std::string NameOnly(const std::string& path);

// The path (trailing blanks removed) with each component as it is written on
// disk, matched without regard to case; empty when any component does not
// exist. There are no separate short names to substitute here.
std::string ShortPath(const std::string& path);

}  // namespace support
