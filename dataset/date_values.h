// Dates between the engine's display texts (the current date type, support/
// dates.h) and the platform's date values (platform/db/datetime.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/db/datetime.h"

namespace dataset {

// The date value of a display text (trimmed, at most 10 characters). A text
// ValidateDate accepts is read in its normalised form, two-digit years taking
// their century from the epoch; the blank date gives 0. A refused text gives
// 0, or with platformFallback the platform's reading of the text as given
// (EConvertError when that fails too).
db::TDateTime DateTextToValue(std::string_view text, bool platformFallback);

// The display text of a date value for the field buffer: the blank date of
// the current date type for 0. Nothing when the text the value gives is not a
// date ValidateDate accepts.
bool DateValueToText(db::TDateTime value, std::string& text);

}  // namespace dataset
