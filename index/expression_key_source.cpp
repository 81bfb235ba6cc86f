/*
 * Produces a tag's keys by evaluating compiled expressions against the current record.
 * MakeExpressionKeySource validates and compiles, then hands both expressions to an
 * ExpressionKeySource, which frees them when it goes. The compiled key's type picks the form:
 * fixed-size packing for numbers and dates, text for the rest.
 */
#include "index/expression_key_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "index/add_tag.h"
#include "index/key_encoding.h"
#include "parser/validate.h"
#include "support/errors.h"
#include "support/text.h"

namespace mdx {

ExpressionKeySource::ExpressionKeySource(parser::CompiledExpression* key, parser::CompiledExpression* for_expression)
    : key_(key), for_(for_expression) {}

ExpressionKeySource::~ExpressionKeySource() {
  parser::FreeExpression(key_);
  parser::FreeExpression(for_);
}

char ExpressionKeySource::KeyType() const { return key_->type; }

uint16_t ExpressionKeySource::KeyLength(const engine::WorkArea&) {
  switch (key_->type) {
    case 'N':
    case 'F': return kNumericKeyLength;
    case 'D': return kDateKeyLength;
    default: {
      // The length of the current record's key: a text longer than any tag
      // may hold is reported as such by the caller, so it is not cut here.
      const char* text = static_cast<const char*>(parser::Evaluate(key_));
      const size_t length = text == nullptr ? 0 : std::strlen(text);
      // Capped because a bare cast would wrap: 65,537 characters would become 1 and pass the
      // caller's check of the length.
      return static_cast<uint16_t>(std::min<size_t>(length, UINT16_MAX));
    }
  }
}

bool ExpressionKeySource::PassesFor(const engine::WorkArea&) {
  // Without a FOR expression the tag takes every record.
  if (for_ == nullptr) return true;
  parser::Evaluate(for_);
  return parser::ResultLogical(*for_);
}

void ExpressionKeySource::MakeKey(const engine::WorkArea& area, uint16_t length, uint8_t* key) {
  // Evaluation leaves its result in the compiled expression, where the Result calls below read it,
  // so it has to come first.
  parser::Evaluate(key_);
  switch (key_->type) {
    case 'N':
    case 'F': {
      const NumericKey packed = NumericKeyOf(parser::ResultNumber(*key_), key_->decimals);
      // Copies the packed size whatever `length` says, so the buffer must have room for a whole
      // NumericKey.
      std::memcpy(key, packed.data(), packed.size());
      break;
    }
    case 'D':
      PutDateKey(parser::ResultNumber(*key_), key);
      break;
    default: {
      // A key shorter than the tag's (a key expression whose length varies
      // from record to record) is padded with blanks.
      const char* text = parser::ResultText(*key_);
      // A null text counts as empty and gives a key of blanks.
      PutCharacterKey(text == nullptr ? std::string_view() : std::string_view(text), length, area.oem, key);
    }
  }
}

std::unique_ptr<KeySource> MakeExpressionKeySource(const IndexTagDef& definition, engine::WorkArea& area) {
  // A FOR expression of blanks alone trims to nothing and is treated as none.
  const std::string for_text = support::TrimTrailing(definition.for_expression);
  if (!for_text.empty()) {
    const uint16_t code = parser::ValidateExpression(area, for_text, parser::ExpressionUse::kFor);
    if (code != parser::kExpressionValid) {
      support::SetError(code, "Invalid FOR expression for " + definition.name + " [AddIndexTag()]");
      return nullptr;
    }
  }
  if (!CheckTagDefinition(definition)) return nullptr;
  parser::CompiledExpression* key = parser::AssignExpr(area, definition.key_expression);
  if (key == nullptr) return nullptr;
  parser::CompiledExpression* for_expression = nullptr;
  if (!for_text.empty()) {
    for_expression = parser::AssignExpr(area, for_text);
    if (for_expression == nullptr) {
      // The key expression has no owner until the object below exists, so it must be freed by hand
      // on this path.
      parser::FreeExpression(key);
      return nullptr;
    }
  }
  return std::make_unique<ExpressionKeySource>(key, for_expression);
}

KeySourceFactory ExpressionKeySources() { return &MakeExpressionKeySource; }

}  // namespace mdx
