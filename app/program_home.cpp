#include "app/program_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/native_path.h"
#include "support/path_names.h"

namespace app {

namespace {

// The running executable, UTF-8; empty when the system does not tell.
std::filesystem::path Executable() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe;
}

// The folder of the running executable, UTF-8.
std::string ExecutableFolder() {
  const std::filesystem::path exe = Executable();
  if (exe.empty()) {
    std::error_code error;
    return std::filesystem::current_path(error).string();
  }
  return exe.parent_path().string();
}

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--home") {
      if (i + 1 >= arguments.size()) {
        options.error = "--home needs a folder";
        return options;
      }
      options.home = arguments[++i];
    } else if (argument.rfind("--home=", 0) == 0) {
      options.home = argument.substr(7);
    } else {
      options.rest.push_back(argument);
    }
  }
  if (options.home && options.home->empty()) options.error = "--home needs a folder";
  return options;
}

std::optional<std::string> ProgramFolder(const std::optional<std::string>& home) {
  std::string folder;
  if (home) {
    folder = *home;
  } else if (const char* value = std::getenv("TOMEKEEP_HOME"); value && *value) {
    folder = value;
  } else {
    folder = ExecutableFolder();
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (!error) folder = absolute.lexically_normal().string();
  return platform::AnsiFromNative(WithoutTrailingSlash(folder));
}

std::string CatalogsFolderIn(const std::string& programFolder) { return programFolder + "/" + "Catalogs"; }

std::string SettingsFileIn(const std::string& programFolder) {
  const std::optional<std::string> name = platform::AnsiFromNative(Executable().filename().string());
  const std::string executable = name && !name->empty() ? *name : "tomekeep";
  return programFolder + "/" + support::ForceExtension(executable, "ini");
}

}  // namespace app
