// Compiling a command-line expression on the open table and showing values
// of evaluated expressions.
#pragma once

#include <string>

#include "engine/table.h"
#include "parser/expression.h"

namespace tools {

// The expression's value as `tomekeep-db eval` prints it: C and M in double
// quotes (UTF-8, a double quote inside doubled), N in plain decimal
// notation, D as YYYYMMDD (empty for the empty date), L as .T. or .F.
std::string ShownValue(const parser::CompiledExpression& expression);

// What `eval` says on stderr about the value it printed: that a text of 255
// characters, the most an expression's text holds, may have been cut there.
// Empty otherwise.
std::string ValueNote(const parser::CompiledExpression& expression);

// Why an expression text cannot be compiled whole - it is longer than the 255
// characters the expression engine reads - or empty.
std::string ExpressionLengthProblem(const std::string& ansi_text);

// "TYPE LENGTH DECIMALS" of a compiled expression.
std::string ShownFigures(const parser::CompiledExpression& expression);

// Frees a compiled expression when it goes out of scope.
class ExpressionHolder {
 public:
  explicit ExpressionHolder(parser::CompiledExpression* expression) : expression_(expression) {}
  ~ExpressionHolder() { engine::Table::FreeExpression(expression_); }
  ExpressionHolder(const ExpressionHolder&) = delete;
  ExpressionHolder& operator=(const ExpressionHolder&) = delete;
  parser::CompiledExpression* get() const { return expression_; }

 private:
  parser::CompiledExpression* expression_;
};

}  // namespace tools
