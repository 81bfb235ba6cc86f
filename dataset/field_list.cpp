/*
 * Turns one line of a field list into a definition and adjusts definitions to the limits of a
 * table. Parsing only checks the form and the 0 to 255 range; CorrectFieldDef then applies the
 * limits of each type and reports what it changed.
 */
#include "dataset/field_list.h"

#include <algorithm>

#include "dataset/message_channel.h"
#include "engine/create.h"
#include "platform/db/errors.h"
#include "support/numbers.h"
#include "support/oem.h"
#include "support/text.h"

namespace dataset {

namespace {

constexpr size_t kNameLength = 10;
constexpr int kMaxNumericLength = 20;
constexpr int kMaxNumericDecimals = 18;
constexpr int kMaxCharacterLength = 254;
constexpr std::string_view kCorrectionWarning =
    "Invalid field definition for %s: %s,%s,%d,%d. Will use corrected definition: %s,%s,%d,%d";

int ByteSizedNumber(const std::string& text) {
  int value = support::TextToSmallInt(text);
  if (value < 0 || value > 255) throw db::ERangeError();
  return value;
}

bool IsTableType(char type) { return std::string_view("CDFLMN").find(type) != std::string_view::npos; }

}  // namespace

std::optional<DbfFieldDef> ParseDbfFieldLine(std::string_view line) {
  if (std::count(line.begin(), line.end(), ',') != 3) return std::nullopt;
  std::string parts[4];
  size_t start = 0;
  for (std::string& part : parts) {
    // The last part has no comma after it; min turns the failed search into the end of the line.
    size_t end = std::min(line.find(',', start), line.size());
    part = support::TrimBlanks(line.substr(start, end - start));
    start = end + 1;
  }
  // Guards the access to the first character of the type below.
  if (parts[1].empty()) throw db::ERangeError();
  DbfFieldDef def;
  def.name = parts[0].substr(0, kNameLength);
  def.type = parts[1][0];
  def.length = ByteSizedNumber(parts[2]);
  def.decimals = ByteSizedNumber(parts[3]);
  return def;
}

bool IsSkippedField(const DbfFieldDef& def) { return def.type == 'X'; }

bool CorrectFieldDef(DbfFieldDef& def, const std::string& componentName) {
  // Renamed in `def` before the copy is made, so the final comparison does not see it and no
  // warning appears.
  if (engine::IsMemoType(def.type)) def.type = 'M';
  DbfFieldDef corrected = def;
  // Done before the length checks, so a type turned into C also gets the character limit.
  if (!IsTableType(corrected.type)) corrected.type = 'C';
  if (corrected.type == 'N') {
    corrected.length = std::min(corrected.length, kMaxNumericLength);
    corrected.decimals = std::min(corrected.decimals, kMaxNumericDecimals);
    // "N,5,4" leaves one place before the decimals and becomes "N,5,3"; "N,1,1" would need -1
    // decimals and raises the error with `def` unchanged.
    if (corrected.decimals != 0 && corrected.length - corrected.decimals < 2) {
      corrected.decimals = corrected.length - 2;
      if (corrected.decimals < 0) throw db::ERangeError();
    }
  }
  if (corrected.type == 'C' && corrected.length > kMaxCharacterLength) {
    corrected.length = kMaxCharacterLength;
    // Only an overlong field loses its decimals: "C,255,2" becomes "C,254,0", while "C,80,2"
    // stays.
    corrected.decimals = 0;
  }
  if (corrected == def) return false;
  // The warning needs both definitions, so it goes out before `def` is overwritten.
  ShowDatasetMessage(support::OemToAnsiStr(CorrectionWarning(componentName, def, corrected)));
  def = corrected;
  return true;
}

std::string CorrectionWarning(const std::string& componentName, const DbfFieldDef& before,
                              const DbfFieldDef& after) {
  return db::Format(kCorrectionWarning,
                    {componentName, before.name, std::string(1, before.type), std::to_string(before.length),
                     std::to_string(before.decimals), after.name, std::string(1, after.type),
                     std::to_string(after.length), std::to_string(after.decimals)});
}

}  // namespace dataset
