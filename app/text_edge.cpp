/*
 * Converts text one character at a time through the platform's code page functions, and builds the
 * rules for input fields on the same lookups. CatalogTextValidator puts the whole field through
 * SurvivesCatalog, so text it accepts also passes ToAnsi.
 */
#include "app/text_edge.h"

#include <QStringView>

#include "platform/codepage.h"

namespace app {

QString ToQt(std::string_view ansi) {
  QString text;
  text.reserve(static_cast<qsizetype>(ansi.size()));
  for (const char byte : ansi) {
    const char32_t code_point = platform::AnsiToUnicode(static_cast<unsigned char>(byte));
    text.append(QChar(static_cast<char16_t>(code_point)));  // the page lies in the BMP
  }
  return text;
}

std::optional<std::string> ToAnsi(const QString& text) {
  std::string ansi;
  ansi.reserve(static_cast<size_t>(text.size()));
  // toUcs4() joins surrogate pairs, so a character beyond the BMP is looked up once, as a whole.
  for (const char32_t code_point : text.toUcs4()) {
    const std::optional<unsigned char> byte = platform::UnicodeToAnsi(code_point);
    if (!byte) return std::nullopt;
    ansi.push_back(static_cast<char>(*byte));
  }
  return ansi;
}

std::string ToAnsiLossy(const QString& text) {
  std::string ansi;
  ansi.reserve(static_cast<size_t>(text.size()));
  for (const char32_t code_point : text.toUcs4()) {
    ansi.push_back(static_cast<char>(platform::UnicodeToAnsi(code_point).value_or('?')));
  }
  return ansi;
}

bool SurvivesCatalog(char32_t character) {
  const std::optional<unsigned char> byte = platform::UnicodeToAnsi(character);
  // The bytes are compared because a character the OEM page lacks may come back as a different
  // one.
  return byte && platform::OemToAnsiChar(platform::AnsiToOemChar(*byte)) == *byte;
}

bool SurvivesCatalog(const QString& text) {
  for (const char32_t code_point : text.toUcs4()) {
    if (!SurvivesCatalog(code_point)) return false;
  }
  return true;
}

// Invalid rather than Intermediate makes a line edit drop the change at once; an empty field is
// Acceptable.
QValidator::State CatalogTextValidator::validate(QString& input, int& /*position*/) const {
  return SurvivesCatalog(input) ? Acceptable : Invalid;
}

QValidator::State DigitsValidator::validate(QString& input, int& /*position*/) const {
  for (const QChar c : input) {
    // A plain range check, since QChar::isDigit() would also let in the digits of other scripts.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
  }
  return Acceptable;
}

}  // namespace app
