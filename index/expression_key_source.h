// The keys of a tag as the expression language gives them: the key
// expression (and FOR expression) compiled once and evaluated on each record
// the build or the tree routines make current. Character keys are the
// evaluated text, cut or padded with blanks to the tag's length and turned
// into the OEM code page for tables that store OEM text; numeric keys are
// packed from the value formatted with the expression's decimals; date keys
// are the Julian day number.
#pragma once

#include <memory>

#include "engine/internal/work_area.h"
#include "index/key_source.h"
#include "index/make_index.h"
#include "index/tag_definition.h"
#include "parser/expression.h"

namespace mdx {

class ExpressionKeySource : public KeySource {
 public:
  // Takes both compiled expressions (the FOR expression may be nullptr).
  ExpressionKeySource(parser::CompiledExpression* key, parser::CompiledExpression* for_expression);
  ~ExpressionKeySource() override;
  ExpressionKeySource(const ExpressionKeySource&) = delete;
  ExpressionKeySource& operator=(const ExpressionKeySource&) = delete;

  char KeyType() const override;
  uint16_t KeyLength(const engine::WorkArea& area) override;
  bool PassesFor(const engine::WorkArea& area) override;
  void MakeKey(const engine::WorkArea& area, uint16_t length, uint8_t* key) override;

 private:
  parser::CompiledExpression* key_;
  parser::CompiledExpression* for_;
};

// Compiles the definition's expressions against the table of `area`: their
// names without an alias read its fields, whichever work area is current.
// Checks, in this order, each recorded with " [AddIndexTag()]" after its text:
// a FOR expression that is not a valid logical expression (the validation's
// code, "Invalid FOR expression for " and the tag name); a key expression of
// more than 220 characters (300); then the key expression is compiled (the
// compiler records its own failure). nullptr after a recorded failure.
std::unique_ptr<KeySource> MakeExpressionKeySource(const IndexTagDef& definition, engine::WorkArea& area);

// MakeExpressionKeySource as the factory MakeIndexWith and OpenIndexFile take.
KeySourceFactory ExpressionKeySources();

}  // namespace mdx
