// A folder of music on its way into a catalog: every file under the chosen
// folders is looked at, and each audio file becomes an entry from its tags -
// title (the file name when the tag is missing), artist, album, genre and
// year - with the file's full path as the attached file. What is not audio,
// or cannot be read, is skipped and counted. The entries are then checked
// against the catalog (import_plan.h; a file the catalog has attached
// already is a duplicate) and imported (import_run.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "catalog/import_append.h"
#include "catalog/import_plan.h"

namespace catalog {

struct SkippedFile {
  std::string path;
  std::string reason;
};

class MusicImport {
 public:
  // Reads the files under `folders` (native paths), in path order; `progress`
  // hears (files looked at, files found). False when a folder cannot be
  // walked (`error` says which) or the progress function cancelled (`error`
  // empty).
  bool Scan(const std::vector<std::string>& folders, const ImportProgress& progress, std::string& error);

  // One row per audio file read, `origin` its full path.
  const ImportSource& Source() const { return source_; }
  size_t NotAudio() const { return not_audio_; }
  size_t Unreadable() const { return unreadable_; }
  // Every file skipped, and why.
  const std::vector<SkippedFile>& Skipped() const { return skipped_; }

  // Source() checked against the catalog; duplicates by attached file.
  ImportPlan Plan(const ExistingEntries& existing) const;

 private:
  ImportSource source_;
  size_t not_audio_ = 0;
  size_t unreadable_ = 0;
  std::vector<SkippedFile> skipped_;
};

}  // namespace catalog
