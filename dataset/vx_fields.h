// Field classes of the engine-bound dataset: whole and floating-point numbers
// that keep the dBASE field length as their Size, and dates that read and
// write their text the way the engine's date type does.
#pragma once

#include <string>

#include "platform/db/field_classes.h"

namespace dataset {

// Sizes 0 to 20 are accepted, so the dBASE length can be kept as Size.
class TVxIntegerField : public db::TIntegerField {
 protected:
  void CheckTypeSize(int size) override;
};

class TVxFloatField : public db::TFloatField {
 protected:
  void CheckTypeSize(int size) override;
};

class TVxDateField : public db::TDateField {
 public:
  // A text equal to the blank date of the current date type clears the field;
  // any other is read as a date (the engine's forms first, then the
  // platform's reading).
  void SetAsString(const std::string& value) override;

 protected:
  // The platform's text, normalised to the current date type's display form
  // when it is a valid date.
  std::string GetText(bool displayText) const override;
};

}  // namespace dataset
