/*
 * Reads the start options and turns folder names into the form the engine takes. ProgramFolder
 * asks ChosenHome first and falls back to the executable's folder; EngineFolder then makes the
 * name absolute and converts it. The helpers for the catalogs folder and the settings file add the
 * '/' themselves, so they expect a folder without one at its end.
 */
#include "app/program_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/native_path.h"
#include "support/path_names.h"

namespace app {

namespace {

// The folder of the running executable, UTF-8.
std::string ExecutableFolder() {
  const std::filesystem::path exe = RunningExecutable();
  if (exe.empty()) {
    std::error_code error;
    // On an error this gives an empty path and does not throw.
    return std::filesystem::current_path(error).string();
  }
  return exe.parent_path().string();
}

// The size test keeps the root folder "/" from becoming an empty name.
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::filesystem::path RunningExecutable() {
  std::error_code error;
  // This link exists on Linux while /proc is mounted; a failed read gives the empty path for which
  // ExecutableFolder has its fallback.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe;
}

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--home") {
      if (i + 1 >= arguments.size()) {
        options.error = "--home needs a folder";
        return options;
      }
      // Takes the next argument whatever it looks like and steps over it, so "--home --help" names
      // a folder "--help".
      options.home = arguments[++i];
    } else if (argument.rfind("--home=", 0) == 0) {
      options.home = argument.substr(7);
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      options.rest.push_back(argument);
    }
  }
  // Checked after the loop because a repeated option overwrites the earlier value, so the last one
  // decides.
  if (options.home && options.home->empty()) options.error = "--home needs a folder";
  return options;
}

std::optional<std::string> ChosenHome(const std::optional<std::string>& home) {
  if (home) return home;
  if (const char* value = std::getenv("TOMEKEEP_HOME"); value && *value) return std::string(value);
  return std::nullopt;
}

std::optional<std::string> ProgramFolder(const std::optional<std::string>& home) {
  const std::optional<std::string> chosen = ChosenHome(home);
  return EngineFolder(chosen ? *chosen : ExecutableFolder());
}

std::optional<std::string> EngineFolder(std::string folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  // Works on the text alone, without following links: "/a/./b/../c/" becomes "/a/c/", and the last
  // slash goes below. On an error the name stays as given.
  if (!error) folder = absolute.lexically_normal().string();
  return platform::AnsiFromNative(WithoutTrailingSlash(folder));
}

std::string CatalogsFolderIn(const std::string& programFolder) { return programFolder + "/" + "Catalogs"; }

std::string SettingsFileIn(const std::string& programFolder) {
  return SettingsFileIn(programFolder, RunningExecutable());
}

std::string SettingsFileIn(const std::string& programFolder, const std::filesystem::path& executable) {
  const std::optional<std::string> name = platform::AnsiFromNative(executable.filename().string());
  // The name is empty when RunningExecutable could not tell the path; the fallback then gives
  // "tomekeep.ini".
  const std::string program = name && !name->empty() ? *name : "tomekeep";
  return programFolder + "/" + support::ForceExtension(program, "ini");
}

}  // namespace app
