// Directory search by name pattern, with the entry attributes dBASE-era
// programs expect. '*' stands for any run of characters and '?' for one;
// names are compared without regard to case (the engine upper-cases the paths
// it builds). A pattern ending with ".*" also matches names without an
// extension, one ending with "." matches only such names.
//
// A search takes the folder's matching names when it starts, in name order, so
// erasing the entries found while searching is safe. "." and ".." are never
// returned. Paths and names are engine text (Windows-1252); an entry whose name
// holds a character the ANSI code page lacks is never found
// (platform/native_path.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

enum FileAttribute : int {
  kAttrReadOnly = 0x01,   // the owner may not write it
  kAttrHidden = 0x02,     // its name starts with '.'
  kAttrSysFile = 0x04,    // neither a regular file nor a folder (device, pipe, socket)
  kAttrVolumeId = 0x08,   // never set
  kAttrDirectory = 0x10,  // a folder
  kAttrArchive = 0x20,    // never set
  kAttrAnyFile = 0x3F,
};

// The search result for "nothing more to find" after the first entry.
constexpr int kNoMoreEntries = 18;

struct SearchRecord {
  // The entry found.
  std::string Name;     // as written on disk, in engine text
  uint64_t Size = 0;    // bytes
  uint32_t Time = 0;    // last-write time, packed (platform/file_stamp.h)
  int Attributes = 0;   // FileAttribute bits

  // The search in progress.
  std::string Folder;              // ends with '/' unless empty (the current folder)
  int WantedAttributes = 0;
  std::vector<std::string> Pending;  // matching names not returned yet, last one next
};

// Whether `name` matches `pattern` under the rules above.
bool MatchesFilePattern(const std::string& pattern, const std::string& name);

// Starts a search for `pattern` (a folder part, then a name pattern). Normal
// entries are always found; hidden, system and folder entries only when their
// bits are in `attributes`. Returns 0 with the first entry in `record`, 2 when
// nothing matches, 3 when the folder does not exist; LastOsResult takes the
// same value.
int FindFirstEntry(const std::string& pattern, int attributes, SearchRecord& record);

// The next entry: 0, or kNoMoreEntries at the end; LastOsResult takes the value.
int FindNextEntry(SearchRecord& record);

// Ends the search and forgets what it had not returned yet.
void FindCloseEntry(SearchRecord& record);

}  // namespace support
