/*
 * Translates dates both ways, with support::ValidateDate deciding which texts count as dates and
 * the current date type giving the blank form.
 */
#include "dataset/date_values.h"

#include "platform/db/date_text.h"
#include "platform/format_settings.h"
#include "support/dates.h"
#include "support/settings.h"
#include "support/text.h"

namespace dataset {

namespace {

constexpr size_t kDateTextLimit = 10;
constexpr uint8_t kYearFirstType = 1;

// A normalised display date with a two-digit year, widened to four digits.
std::string WithCentury(const std::string& date) {
  if (date.size() > 8) return date;
  if (support::Settings().DateType == kYearFirstType) return support::CenturyDigits(date.substr(0, 2)) + date;
  // With day or month first, the century goes in before the last two digits: "31.12.99" becomes
  // "31.12.1999" when CenturyDigits gives "19".
  return date.substr(0, 6) + support::CenturyDigits(date.substr(6, 2)) + date.substr(6);
}

}  // namespace

db::TDateTime DateTextToValue(std::string_view text, bool platformFallback) {
  std::string given = support::TrimBlanks(text).substr(0, kDateTextLimit);
  // ValidateDate may rewrite its argument into the normalised form, so the original stays in
  // `given` for the platform's reading.
  std::string date = given;
  if (support::ValidateDate(date)) {
    if (date == support::EmptyDate(support::Settings().DateType)) return 0;
    return db::StrToDate(WithCentury(date));
  }
  return platformFallback ? db::StrToDate(given) : 0;
}

bool DateValueToText(db::TDateTime value, std::string& text) {
  text.clear();
  if (value != 0) {
    text = support::TrimTrailing(db::FormatDateTime(platform::FormatSettings().ShortDateFormat, value));
    text = text.substr(0, kDateTextLimit);
  }
  if (text.empty()) text = support::EmptyDate(support::Settings().DateType);
  if (support::ValidateDate(text)) return true;
  // Even on refusal the caller's text holds a blank date, not the rejected one.
  text = support::EmptyDate(support::Settings().DateType);
  return false;
}

}  // namespace dataset
