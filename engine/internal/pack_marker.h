// The files a pack puts in place together. Each file a pack replaces (the
// table, its memo file) is first written whole under a temporary name of its
// own and flushed to disk; then a small marker file beside the table names
// the renames that put the temporaries in place, and only then are they
// renamed. An open of the table that finds a marker left by a pack that was
// cut off finishes those renames (roll forward); a marker that was not
// written whole means no rename had begun, so the temporaries are removed
// (roll back). Either way no record ever points into a memo file other than
// the one written with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The temporary name of a file rewritten whole: its name with the first
// character of the extension replaced by '$' ("BOOKS.DBF" -> "BOOKS.$BF",
// "BOOKS.DBT" -> "BOOKS.$BT", "BOOKS.FPT" -> "BOOKS.$PT", "BOOKS.MDX" ->
// "BOOKS.$DX"; "$" for a name without extension), so that each file of a
// table has its own, also where names are matched without regard to case.
std::string TemporaryNameOf(const std::string& path);

// The marker of a pack of the table at `table_path`: the extension "PK$".
std::string PackMarkerOf(const std::string& table_path);

// One rename a pack still has to do: the file at `temporary` (complete, of
// `size` bytes) goes over `target`. Both lie in the table's folder.
struct PendingRename {
  std::string temporary;
  std::string target;
  uint64_t size = 0;
};

// Writes the marker naming the renames in the order they are to be done,
// with a checksum that tells a marker written whole from a torn one, and
// flushes it and the folder to disk. The I/O result.
int WritePackMarker(const std::string& table_path, const std::vector<PendingRename>& renames);

// Removes the marker (and flushes the folder). A marker that is gone already
// is no failure.
void RemovePackMarker(const std::string& table_path);

// Renames `from` over `to` (same folder) and flushes the folder; the I/O result.
int RenameInFolder(const std::string& from, const std::string& to);

// What an open found of an earlier pack.
enum class PackRecovery {
  kNone,          // no marker: nothing to do
  kRolledBack,    // the pack had not begun its renames: its temporaries are gone
  kRolledForward, // its renames were finished now (or had been): the files in
                  // place are the packed ones; the index still has to be rebuilt
  kBusy,          // another program holds the table or the marker: left alone
  kFailed,        // the renames could not be finished (error recorded)
};

// Settles a pack of the table at `table_path` that was cut off, before the
// table is opened. Does nothing (one look for the marker) when there is none.
// It holds the marker and the table exclusively meanwhile, so a pack still
// running in another program (which holds both) is never disturbed. A marker
// whose renames are all done is left in place for as long as the table's
// index has not been rebuilt (IndexRebuildAfterPack).
PackRecovery FinishInterruptedPack(const std::string& table_path);

// Whether a pack of the table was finished by an open but the index file it
// has not yet been rebuilt for the packed records: the marker is there and
// names no temporary that still exists.
bool IndexRebuildAfterPack(const std::string& table_path);

// What earlier packs left beside a table: its marker and the temporaries
// (the table's and its memo file's in either layout), as found on disk.
struct PackLeftovers {
  bool marker = false;
  std::vector<std::string> temporaries;  // the paths of those that are there
};

// Looks for the marker and the temporaries of the table at `table_path` in
// one reading of its folder: every open looks, and nearly always finds none.
PackLeftovers FindPackLeftovers(const std::string& table_path);

// Removes the temporaries a pack of the table left without writing its
// marker, each only while no other program holds it.
void RemovePackTemporaries(const PackLeftovers& leftovers);

}  // namespace engine
