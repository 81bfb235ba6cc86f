// Where the program keeps its catalogs and its settings file.
//
// A program run from its build tree or from a portable folder keeps them in
// its program folder, beside the executable: "Catalogs" and "tomekeep.ini".
// An installed program cannot write beside its executable, so when the
// executable lies in a folder "bin" next to a folder "share/tomekeep" (the
// layout an install makes, whatever its prefix), or when the executable's
// folder is not writable, it follows the XDG base directories instead:
// catalogs in $XDG_DATA_HOME/tomekeep/Catalogs, settings in
// $XDG_CONFIG_HOME/tomekeep/tomekeep.ini. --home DIR and TOMEKEEP_HOME win
// over both.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Both in engine text (Windows-1252), as TForm1 takes them.
struct ProgramFiles {
  std::string CatalogsFolder;
  std::string SettingsFile;
};

using FolderCheck = bool (*)(const std::filesystem::path& folder);

// Whether this process may create files in `folder`.
bool FolderIsWritable(const std::filesystem::path& folder);

// Whether `executable` lies in a folder "bin" beside a folder "share/tomekeep".
bool IsInstalledLayout(const std::filesystem::path& executable);

// $XDG_DATA_HOME and $XDG_CONFIG_HOME when set to an absolute path (a relative
// one is ignored, as the XDG rules say), else ~/.local/share and ~/.config.
std::filesystem::path XdgDataHome();
std::filesystem::path XdgConfigHome();

// Where a program started as `executable` keeps its files, by the rules
// above; `writable` tells whether the executable's folder takes new files.
// Nothing when a folder's name holds a character Windows-1252 cannot spell.
std::optional<ProgramFiles> ProgramFilesFor(const std::optional<std::string>& home,
                                            const std::filesystem::path& executable,
                                            FolderCheck writable = FolderIsWritable);

// The same for the running program.
std::optional<ProgramFiles> ProgramFilesOfThisProgram(const std::optional<std::string>& home);

// Makes the folder of the settings file and its missing parents, readable by
// the user alone (the catalogs folder is made by the main window). A failure
// shows later, when the settings are written.
void MakeSettingsFolder(const ProgramFiles& files);

}  // namespace app
