// Bringing up everything below the program in its one working order: the
// support library, the table engine, the dataset layer's number and date
// conventions, then the expression parser, the memo files and the index
// engine, which attach to the engine through its hook tables. The program,
// tomekeep-db, the benchmarks, the fuzz targets and the test fixtures start
// through here, so no caller can put the steps in another order.
#pragma once

#include <optional>

#include "platform/locale.h"

namespace dataset {

struct SystemStartupChoices {
  // The language the support library starts with; empty: the user's
  // (LC_ALL, else LANG).
  std::optional<platform::UserLanguage> language;
  // Whether the dataset layer adopts number and date conventions: the
  // program does; tomekeep-db keeps the support library's.
  bool adopt_conventions = true;
  // The conventions it adopts; empty: those of the user's locale.
  std::optional<platform::LocaleConventions> conventions;
};

// The support library's own number and date conventions kept (tomekeep-db
// and the benchmarks), with the given language or the user's.
SystemStartupChoices KeepingSupportConventions(std::optional<platform::UserLanguage> language = std::nullopt);

// A given language and given conventions (tests).
SystemStartupChoices FixedConventions(const platform::UserLanguage& language,
                                      const platform::LocaleConventions& conventions);

// Empties the hook tables and runs every start-up in order.
void StartUpSystem(const SystemStartupChoices& choices = {});

// Closes every work area still open (the engine's shutdown).
void ShutDownSystem();

}  // namespace dataset
