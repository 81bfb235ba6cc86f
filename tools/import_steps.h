// What tomekeep-db import and import-music share: the catalog they fill
// (made when it does not exist yet, and removed again when the import into
// it does not go through), the list of problems on stderr, the import run
// and its summary.
#pragma once

#include <cstddef>
#include <string>

#include "catalog/import_plan.h"
#include "catalog/import_run.h"
#include "tools/commands.h"

namespace tools {

struct ImportFlags {
  bool fix = false;
  bool keep_duplicates = false;
};

// From now on Ctrl-C (SIGINT) and SIGTERM cancel an import instead of ending
// the program at once: the progress function below says "stop", and the
// entries added so far are taken back.
void CancelImportOnInterrupt();
// The progress function of the import commands: false once interrupted.
bool ContinueImport(size_t done, size_t total);

// The catalog an import command fills.
class ImportTarget {
 public:
  explicit ImportTarget(std::string command) : command_(std::move(command)) {}
  ~ImportTarget();

  // Opens the way to the catalog the argument names: its engine text name,
  // and a new, empty catalog when no table file of that name exists. 0, or
  // the exit code after a message on stderr.
  int Prepare(const std::string& argument);
  const std::string& Path() const { return path_; }
  // Reads what the catalog holds; 0 or the exit code after a message.
  int ReadExisting(catalog::ExistingEntries& existing);
  // Lists the plan's problems on stderr, runs the import and prints its
  // summary (`extra` added to it); the exit code.
  int Run(const catalog::ImportPlan& plan, const ImportFlags& flags, const std::string& extra = "");

 private:
  std::string command_;
  std::string path_;
  bool created_ = false;
  bool keep_ = true;
};

}  // namespace tools
