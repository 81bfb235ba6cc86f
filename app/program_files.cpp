/*
 * Decides where the catalogs and the settings file lie, and can create the settings file's folder.
 * ProgramFilesFor tries its rules in a fixed order: a home the user chose, then the XDG folders
 * for an installed program or an unwritable folder, then the executable's own folder. Each route
 * passes its folders through EngineFolder, and one that cannot be converted gives nothing at all
 * rather than half a result.
 */
#include "app/program_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "app/program_home.h"
#include "platform/native_path.h"

namespace app {

namespace {

// The user's home folder: $HOME, else the password database's entry.
std::filesystem::path UserHome() {
  // An empty HOME counts as unset. The password database may have no entry for the user id, hence
  // the last resort "/".
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// `variable` when it names an absolute folder, else `fallback` under the home folder.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
  // An empty value fails this test as well, since its first character is the terminating zero.
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  return UserHome() / fallback;
}

std::optional<ProgramFiles> FilesInFolder(const std::string& folder, const std::filesystem::path& executable) {
  const std::optional<std::string> engine_folder = EngineFolder(folder);
  if (!engine_folder) return std::nullopt;
  return ProgramFiles{CatalogsFolderIn(*engine_folder), SettingsFileIn(*engine_folder, executable)};
}

std::optional<ProgramFiles> FilesInXdgFolders() {
  const std::optional<std::string> data = EngineFolder((XdgDataHome() / "tomekeep").string());
  const std::optional<std::string> config = EngineFolder((XdgConfigHome() / "tomekeep").string());
  if (!data || !config) return std::nullopt;
  // The file name is fixed here, while FilesInFolder derives it from the executable's name.
  return ProgramFiles{CatalogsFolderIn(*data), *config + "/tomekeep.ini"};
}

}  // namespace

bool FolderIsWritable(const std::filesystem::path& folder) {
  // Creating a file takes both write and search permission on the folder.
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsInstalledLayout(const std::filesystem::path& executable) {
  const std::filesystem::path bin = executable.parent_path();
  std::error_code error;
  // For "/usr/bin/tomekeep", `bin` is "/usr/bin" and the folder looked for is
  // "/usr/share/tomekeep". With the error argument a failed lookup does not throw but counts as
  // not installed.
  return bin.filename() == "bin" && std::filesystem::is_directory(bin.parent_path() / "share" / "tomekeep", error);
}

std::filesystem::path XdgDataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::optional<ProgramFiles> ProgramFilesFor(const std::optional<std::string>& home,
                                            const std::filesystem::path& executable, FolderCheck writable) {
  if (const std::optional<std::string> chosen = ChosenHome(home)) return FilesInFolder(*chosen, executable);
  const std::filesystem::path folder = executable.parent_path();
  // `writable` is asked only when the layout is not an installed one.
  if (IsInstalledLayout(executable) || !writable(folder)) return FilesInXdgFolders();
  return FilesInFolder(folder.string(), executable);
}

std::optional<ProgramFiles> ProgramFilesOfThisProgram(const std::optional<std::string>& home) {
  return ProgramFilesFor(home, RunningExecutable());
}

void MakeSettingsFolder(const ProgramFiles& files) {
  const std::filesystem::path folder = std::filesystem::path(platform::NativePath(files.SettingsFile)).parent_path();
  std::filesystem::path partial;
  // Goes from the root down, because mkdir makes one level at a time: "/", "/home", "/home/a" and
  // so on.
  for (const std::filesystem::path& step : folder) {
    partial /= step;
    mkdir(partial.c_str(), 0700);  // an existing folder keeps its rights
  }
}

}  // namespace app
