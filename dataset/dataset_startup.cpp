#include "dataset/dataset_startup.h"

#include "platform/format_settings.h"
#include "support/settings.h"
#include "support/support_startup.h"

namespace dataset {

void DatasetStartup() { DatasetStartupWith(platform::UserLocaleConventions()); }

void DatasetStartupWith(const platform::LocaleConventions& conventions) {
  support::AdoptLocaleConventions(conventions);
  // Field texts are read and written with the separators the engine uses.
  platform::FormatSettings().DecimalSeparator = support::Settings().DecimalChar;
  platform::FormatSettings().ThousandSeparator = support::Settings().ThousandChar;
}

}  // namespace dataset
