#include "app/start_texts.h"

#include "app/version_info.h"

namespace app {

std::string HelpText() {
  return "Usage: tomekeep [--home DIR]\n"
         "Keeps catalogs of books, music and films in dBASE tables.\n"
         "\n"
         "      --home DIR  keep the catalogs in DIR/Catalogs and the settings in\n"
         "                  DIR/tomekeep.ini (also TOMEKEEP_HOME=DIR)\n"
         "      --help      display this help and exit\n"
         "      --version   output version information and exit\n"
         "\n"
         "Without a home folder, a program run from its build tree or a portable folder\n"
         "keeps its files beside the executable; an installed one keeps the catalogs in\n"
         "$XDG_DATA_HOME/tomekeep/Catalogs and the settings in\n"
         "$XDG_CONFIG_HOME/tomekeep/tomekeep.ini.\n"
         "\n"
         "Full documentation: man tomekeep\n"
         "Tomekeep home page: <" +
         ProgramVersionInfo().Website + ">\n";
}

// Names the product version rather than info.FileVersion, which has four parts.
std::string VersionText() {
  const VersionInfo info = ProgramVersionInfo();
  return "tomekeep (" + info.ProductName + ") " + ProductVersion() + "\n" + info.LegalCopyright + "\n";
}

}  // namespace app
