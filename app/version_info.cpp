/*
 * Hands out the version strings compiled in from the build's macros; each macro has an empty
 * fallback, so the code also compiles without them.
 */
#include "app/version_info.h"

#ifndef TOMEKEEP_PRODUCT_NAME
#define TOMEKEEP_PRODUCT_NAME ""
#endif
#ifndef TOMEKEEP_FILE_VERSION
#define TOMEKEEP_FILE_VERSION ""
#endif
#ifndef TOMEKEEP_LEGAL_COPYRIGHT
#define TOMEKEEP_LEGAL_COPYRIGHT ""
#endif
#ifndef TOMEKEEP_PRODUCT_VERSION
#define TOMEKEEP_PRODUCT_VERSION ""
#endif
#ifndef TOMEKEEP_WEBSITE
#define TOMEKEEP_WEBSITE ""
#endif

namespace app {

VersionInfo ProgramVersionInfo() {
  // The values fill the fields by position, so their order must match the declaration of
  // VersionInfo.
  return {TOMEKEEP_PRODUCT_NAME, TOMEKEEP_FILE_VERSION, TOMEKEEP_LEGAL_COPYRIGHT, TOMEKEEP_WEBSITE};
}

std::string ProductVersion() { return TOMEKEEP_PRODUCT_VERSION; }

std::string MainCaption(const VersionInfo& info) {
  return info.ProductName + " V" + info.FileVersion + ", " + info.LegalCopyright + " - " + info.Website;
}

}  // namespace app
