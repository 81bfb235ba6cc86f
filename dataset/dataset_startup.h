// Start-up of the dataset layer: the user's number and date conventions
// become the engine's (separators, four-digit years, date type) and the
// platform's number texts follow the same separators.
#pragma once

#include "platform/locale.h"

namespace dataset {

// Runs once, after the support library's and the table engine's start-up.
void DatasetStartup();
// The same with given conventions (tests and tools).
void DatasetStartupWith(const platform::LocaleConventions& conventions);

}  // namespace dataset
