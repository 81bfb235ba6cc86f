/*
 * Takes an import from the catalog argument to an exit code. Prepare has to come first, since it
 * settles the path that ReadExisting and Run work on and creates the catalog if need be. The
 * destructor deletes a catalog created here unless Run completed. Signals only set a flag, which
 * the import sees through ContinueImport.
 */
#include "tools/import_steps.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "catalog/import_entry.h"
#include "engine/table.h"
#include "platform/files.h"
#include "platform/native_path.h"
#include "support/text.h"
#include "tools/console.h"

namespace tools {

namespace {

// A type that a signal handler may portably write. Nothing resets it, so after one interrupt
// ContinueImport stays false for the rest of the process.
volatile std::sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

// A dot counts only when no path separator follows it: "old.d/music" has no extension and becomes
// "old.d/music.dbf" in Prepare.
bool HasExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && name.find_first_of("/\\", dot) == std::string::npos;
}

}  // namespace

void CancelImportOnInterrupt() {
  std::signal(SIGINT, NoteInterrupt);
  std::signal(SIGTERM, NoteInterrupt);
}

bool ContinueImport(size_t, size_t) { return interrupted == 0; }

ImportTarget::~ImportTarget() {
  // A catalog that existed before has created_ false and is left alone. The error code form of
  // remove is used so that a failed removal does not throw out of the destructor.
  if (created_ && !keep_) {
    std::error_code ignored;
    std::filesystem::remove(platform::NativePath(path_), ignored);
  }
}

int ImportTarget::Prepare(const std::string& argument) {
  const std::optional<std::string> name = ArgumentToAnsi(argument);
  if (!name) return PrintArgumentError(argument);
  path_ = HasExtension(*name) ? *name : *name + ".dbf";
  if (platform::FileExists(path_)) return kExitOk;
  std::vector<engine::FieldEntry> fields = catalog::EntryFieldEntries();
  if (!engine::Table::Create(path_, fields)) return PrintEngineError();
  created_ = true;
  // From here on, leaving by any path but a completed Run deletes the new file.
  keep_ = false;
  return kExitOk;
}

int ImportTarget::ReadExisting(catalog::ExistingEntries& existing) {
  std::string problem;
  if (!catalog::ReadExistingEntries(path_, existing, problem)) return PrintCommandError(command_, problem);
  return kExitOk;
}

int ImportTarget::Run(const catalog::ImportPlan& plan, const ImportFlags& flags, const std::string& extra) {
  for (const catalog::ImportProblem& problem : plan.problems) {
    std::fprintf(stderr, "%s\n", problem.text.c_str());
  }
  const catalog::ImportChoices choices{flags.fix, flags.keep_duplicates};
  const catalog::ImportResult result = catalog::RunImport(path_, plan, choices, ContinueImport);
  if (result.outcome != catalog::ImportOutcome::kDone) {
    if (result.outcome == catalog::ImportOutcome::kRefused && !plan.HasRefusals()) {
      return PrintCommandError(command_, result.message + " (--fix imports the values cut or replaced)");
    }
    return PrintCommandError(command_, result.message);
  }
  keep_ = true;
  std::printf("%s%s\n", catalog::SummaryText(result.summary).c_str(), extra.c_str());
  return kExitOk;
}

}  // namespace tools
