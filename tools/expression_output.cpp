#include "tools/expression_output.h"

#include <cmath>
#include <string>

#include "parser/result_text.h"
#include "tools/console.h"

namespace tools {

namespace {

constexpr size_t kLongestText = 255;
// The width shown for a number that cannot be written when the expression
// gives no width of its own: that of a number field's default.
constexpr size_t kDefaultNumberWidth = 10;

}  // namespace

std::string ShownValue(const parser::CompiledExpression& expression) {
  // A number field stores an infinite or undefined value as asterisks over
  // its whole width; the value is shown as it would be stored.
  if (expression.type == 'N' && !std::isfinite(parser::ResultNumber(expression))) {
    return std::string(expression.result_length > 0 ? expression.result_length : kDefaultNumberWidth, '*');
  }
  const std::string value = parser::ResultAsText(expression);
  if (expression.type != 'C' && expression.type != 'M') return value;
  std::string quoted = "\"";
  for (char c : AnsiToUtf8(value)) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

std::string ValueNote(const parser::CompiledExpression& expression) {
  if (expression.type != 'C' || parser::ResultText(expression) == nullptr) return {};
  if (std::char_traits<char>::length(parser::ResultText(expression)) < kLongestText) return {};
  return "the text reaches 255 characters, the most an expression's text holds, and may have been cut there";
}

std::string ExpressionLengthProblem(const std::string& ansi_text) {
  if (ansi_text.size() <= kLongestText) return {};
  return "the expression is " + std::to_string(ansi_text.size()) +
         " characters long; the expression engine reads at most 255";
}

std::string ShownFigures(const parser::CompiledExpression& expression) {
  return std::string(1, expression.type) + " " + std::to_string(expression.result_length) + " " +
         std::to_string(expression.decimals);
}

}  // namespace tools
