#include "tools/expression_output.h"

#include "parser/result_text.h"
#include "tools/console.h"

namespace tools {

std::string ShownValue(const parser::CompiledExpression& expression) {
  const std::string value = parser::ResultAsText(expression);
  if (expression.type != 'C' && expression.type != 'M') return value;
  std::string quoted = "\"";
  for (char c : AnsiToUtf8(value)) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

std::string ShownFigures(const parser::CompiledExpression& expression) {
  return std::string(1, expression.type) + " " + std::to_string(expression.result_length) + " " +
         std::to_string(expression.decimals);
}

}  // namespace tools
