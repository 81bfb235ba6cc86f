// Where the program keeps its files: the folder of the executable, unless the
// user names another one with --home DIR or the environment value
// TOMEKEEP_HOME (the option wins). The catalogs folder lies in it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct StartOptions {
  std::optional<std::string> home;  // UTF-8, as given
  std::vector<std::string> rest;    // arguments the program does not know
  std::string error;                // a usage problem, empty when none
};

// Reads --home DIR (or --home=DIR) from the arguments after the program name.
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

// The folder the program keeps its files in, in engine text (Windows-1252),
// without a trailing '/': `home` when given, else $TOMEKEEP_HOME when set and
// not empty, else the executable's folder. A relative folder is taken from the
// current folder. Nothing when the folder's name holds a character
// Windows-1252 cannot spell (the engine could not reach files there).
std::optional<std::string> ProgramFolder(const std::optional<std::string>& home);

// ProgramFolder + "/" + "Catalogs".
std::string CatalogsFolderIn(const std::string& programFolder);

// The settings file in the program folder: the executable's file name with its
// extension replaced by ".ini" ("tomekeep" keeps its settings in
// "tomekeep.ini"). "tomekeep.ini" when the executable's name holds a character
// Windows-1252 cannot spell.
std::string SettingsFileIn(const std::string& programFolder);

}  // namespace app
