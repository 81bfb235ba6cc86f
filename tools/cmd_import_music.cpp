// tomekeep-db import-music [--fix] [--keep-duplicates] CATALOG FOLDER...:
// adds an entry for every audio file under the folders, from its tags, all
// of them or none.
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/music_import.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/import_steps.h"
#include "tools/options.h"

namespace tools {

namespace {

constexpr const char* kCommand = "import-music";

int RunImportMusic(const Arguments& args) {
  SplitArguments command;
  // The first word is the catalog and the rest are folders, so fewer than two words leaves nothing
  // to scan.
  if (!SplitFlags(args, {"--fix", "--keep-duplicates"}, command) || command.words.size() < 2) {
    return UsageError(kImportMusicCommand);
  }
  CancelImportOnInterrupt();
  const std::vector<std::string> folders(command.words.begin() + 1, command.words.end());
  catalog::MusicImport music;
  std::string problem;
  // The scan runs before the catalog is prepared, so a failed or cancelled one returns without
  // reaching it. A false result with an empty problem is taken as a cancel by the user.
  if (!music.Scan(folders, ContinueImport, problem)) {
    return PrintCommandError(kCommand, problem.empty() ? "cancelled; nothing was imported" : problem);
  }
  for (const catalog::SkippedFile& skipped : music.Skipped()) {
    // Files whose reason begins with "not audio" are not listed one by one; they appear only as a
    // number in the summary text below. The test relies on that exact prefix.
    if (skipped.reason.rfind("not audio", 0) == 0) continue;
    std::fprintf(stderr, "%s: %s\n", skipped.path.c_str(), skipped.reason.c_str());
  }

  ImportTarget target(kCommand);
  // The plan needs the existing entries, and those are read only after the target is prepared.
  // Each step gives 0 to go on; another value ends the command as its exit code.
  if (const int failed = target.Prepare(command.words[0])) return failed;
  catalog::ExistingEntries existing;
  if (const int failed = target.ReadExisting(existing)) return failed;
  const std::string files = "; " + std::to_string(music.NotAudio()) + " not audio, " +
                            std::to_string(music.Unreadable()) + " unreadable";
  return target.Run(music.Plan(existing), {command.Has("--fix"), command.Has("--keep-duplicates")}, files);
}

}  // namespace

constinit const Command kImportMusicCommand = {"import-music", "[--fix] [--keep-duplicates] CATALOG FOLDER...",
                                               &RunImportMusic};

}  // namespace tools
