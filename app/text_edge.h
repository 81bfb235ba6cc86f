// Text crossing between the engine (Windows-1252 bytes) and Qt (Unicode).
// Conversion happens here and nowhere else in the program.
#pragma once

#include <QString>
#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Every byte has a character, so this never fails.
QString ToQt(std::string_view ansi);

// The Windows-1252 bytes of the text; nothing when it holds a character the
// page lacks.
std::optional<std::string> ToAnsi(const QString& text);

// ToAnsi for texts known to be convertible (those the input rules let in);
// a character the page lacks becomes '?'.
std::string ToAnsiLossy(const QString& text);

// Whether a character can be stored in a catalog and read back unchanged:
// catalogs keep their text in the OEM code page, so only the Windows-1252
// characters that survive the trip to the OEM page and back qualify.
bool SurvivesCatalog(char32_t character);
bool SurvivesCatalog(const QString& text);

// Refuses any edit (typed or pasted) that would put a character into the
// field that a catalog cannot store unchanged.
class CatalogTextValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

// Digits 0-9 only, typed or pasted.
class DigitsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace app
