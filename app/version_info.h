// The program's version strings, as the build sets them, and the main window's
// caption made from them.
#pragma once

#include <string>

namespace app {

struct VersionInfo {
  std::string ProductName;
  std::string FileVersion;
  std::string LegalCopyright;
  std::string Website;
};

// The values the build gave; a value the build did not give reads as empty.
VersionInfo ProgramVersionInfo();

// The version of the product as a whole ("1.0.0"), as packages and
// --version name it; FileVersion is the same number with four parts.
std::string ProductVersion();

// ProductName + " V" + FileVersion + ", " + LegalCopyright + " - " + Website.
std::string MainCaption(const VersionInfo& info);

}  // namespace app
