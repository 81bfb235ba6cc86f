/*
 * Number fields skip the platform's size check within a wider range, and date fields pass their
 * text through the engine's date rules, falling back on the platform's text or setter.
 */
#include "dataset/vx_fields.h"

#include "dataset/date_values.h"
#include "support/dates.h"
#include "support/settings.h"
#include "support/text.h"

namespace dataset {

namespace {

constexpr int kMaxNumberSize = 20;
constexpr size_t kDateTextLimit = 10;

}  // namespace

void TVxIntegerField::CheckTypeSize(int size) {
  if (size < 0 || size > kMaxNumberSize) db::TIntegerField::CheckTypeSize(size);
}

void TVxFloatField::CheckTypeSize(int size) {
  if (size < 0 || size > kMaxNumberSize) db::TFloatField::CheckTypeSize(size);
}

std::string TVxDateField::GetText(bool displayText) const {
  std::string text = db::TDateField::GetText(displayText);
  std::string date = text.substr(0, kDateTextLimit);
  // If the first ten characters are no valid date, the uncut platform text is returned.
  return support::ValidateDate(date) ? date : text;
}

void TVxDateField::SetAsString(const std::string& value) {
  // Cutting to ten characters would lose a time part.
  if (DataType() != db::ftDate) {
    db::TDateField::SetAsString(value);
    return;
  }
  std::string date = support::TrimTrailing(value).substr(0, kDateTextLimit);
  // Both sides are trimmed, so blanks missing from the end still match.
  if (date == support::TrimTrailing(support::EmptyDate(support::Settings().DateType))) {
    Clear();
    return;
  }
  SetAsDateTime(DateTextToValue(date, true));
}

}  // namespace dataset
