/*
 * Lists the regular files under the chosen folders, reads the tags of each and keeps one import
 * row per audio file. Scan fills the rows, the counters and the skipped list, starting each run
 * from empty; Plan then compares the rows with the existing entries, so it has nothing to compare
 * until Scan has run.
 */
#include "catalog/music_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/audio/tag_reader.h"

namespace catalog {

namespace {

namespace fs = std::filesystem;

// Every regular file under the folders, full paths in order. Links to files
// count; links to folders are not followed, so no loop can catch the walk.
bool ListFiles(const std::vector<std::string>& folders, std::vector<std::string>& files, std::string& error) {
  for (const std::string& folder : folders) {
    std::error_code failure;
    // Absolute, normalized paths give a file the same text when folders overlap, which the
    // duplicate removal below relies on.
    const fs::path root = fs::absolute(folder, failure).lexically_normal();
    if (failure || !fs::is_directory(root, failure)) {
      error = "\"" + folder + "\" is not a folder";
      return false;
    }
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, failure);
    for (; !failure && walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
      std::error_code kind;
      // A separate error code keeps one entry that cannot be examined, such as a dangling link,
      // from ending the walk.
      if (walk->is_regular_file(kind)) files.push_back(walk->path().string());
    }
    if (failure) {
      error = "\"" + folder + "\" cannot be read: " + failure.message();
      return false;
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return true;
}

SourceRow RowFromTags(const std::string& path, const platform::audio::AudioTags& tags) {
  SourceRow row;
  row.origin = path;
  row.values[kTitleField] = tags.title.empty() ? fs::path(path).stem().string() : tags.title;
  row.values[kAuthorField] = tags.artist;
  row.values[kPublisherField] = tags.album;
  // A year of zero or less becomes empty text.
  row.values[kYearField] = tags.year > 0 ? std::to_string(tags.year) : std::string();
  row.values[kGenreField] = tags.genre;
  row.values[kFileField] = path;
  return row;
}

}  // namespace

bool MusicImport::Scan(const std::vector<std::string>& folders, const ImportProgress& progress, std::string& error) {
  source_ = ImportSource{};
  source_.labels = {"tag title", "tag artist", "tag album", "tag date", "tag genre", "tags", "file path"};
  not_audio_ = unreadable_ = 0;
  skipped_.clear();
  error.clear();
  std::vector<std::string> files;
  // A false return here leaves the folder's message in error; a cancel below leaves it empty, and
  // that is how callers tell them apart.
  if (!ListFiles(folders, files, error)) return false;
  platform::audio::TagReader reader;
  for (size_t done = 0; done < files.size(); ++done) {
    // Called before each read: three files report 0, 1 and 2 of 3. A cancel keeps the rows
    // gathered so far.
    if (progress && !progress(done, files.size())) return false;
    platform::audio::AudioTags tags;
    std::string why;
    switch (reader.Read(files[done], tags, &why)) {
      case platform::audio::TagReadResult::kRead:
        source_.rows.push_back(RowFromTags(files[done], tags));
        break;
      case platform::audio::TagReadResult::kNotAudio:
        ++not_audio_;
        skipped_.push_back({files[done], "not audio: " + why});
        break;
      case platform::audio::TagReadResult::kUnreadable:
        ++unreadable_;
        skipped_.push_back({files[done], "cannot be read: " + why});
        break;
    }
  }
  // The work is finished, so the answer is ignored.
  if (progress) progress(files.size(), files.size());
  return true;
}

ImportPlan MusicImport::Plan(const ExistingEntries& existing) const {
  return PlanImport(source_, existing, DuplicateRule::kAttachedFile);
}

}  // namespace catalog
