// The program folder and the program's start options: the folder of the
// executable, unless the user names another one with --home DIR or the
// environment value TOMEKEEP_HOME (the option wins). The catalogs folder and
// the settings file lie in it; an installed program keeps them elsewhere
// (app/program_files.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct StartOptions {
  std::optional<std::string> home;  // UTF-8, as given
  bool help = false;                // --help
  bool version = false;             // --version
  std::vector<std::string> rest;    // arguments the program does not know
  std::string error;                // a usage problem, empty when none
};

// Reads --home DIR (or --home=DIR), --help and --version from the arguments
// after the program name.
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

// The running executable (symbolic links resolved), UTF-8; empty when the
// system does not tell.
std::filesystem::path RunningExecutable();

// The folder the user chose for the program's files, UTF-8: `home` when
// given, else $TOMEKEEP_HOME when set and not empty, else nothing.
std::optional<std::string> ChosenHome(const std::optional<std::string>& home);

// The folder the program keeps its files in, in engine text (Windows-1252),
// without a trailing '/': the chosen home (above), else the executable's
// folder. Made as EngineFolder makes it.
std::optional<std::string> ProgramFolder(const std::optional<std::string>& home);

// A folder named in UTF-8 as engine text: absolute (a relative folder is
// taken from the current folder), without "." and ".." steps and without a
// trailing '/'. Nothing when the name holds a character Windows-1252 cannot
// spell (the engine could not reach files there).
std::optional<std::string> EngineFolder(std::string folder);

// ProgramFolder + "/" + "Catalogs".
std::string CatalogsFolderIn(const std::string& programFolder);

// The settings file in the program folder: the executable's file name with its
// extension replaced by ".ini" ("tomekeep" keeps its settings in
// "tomekeep.ini"). "tomekeep.ini" when the executable's name holds a character
// Windows-1252 cannot spell.
std::string SettingsFileIn(const std::string& programFolder);

// The same for the program `executable` (a path, UTF-8).
std::string SettingsFileIn(const std::string& programFolder, const std::filesystem::path& executable);

}  // namespace app
