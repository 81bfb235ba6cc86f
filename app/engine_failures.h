// Engine errors met by the user's actions. The program never lets one end it:
// while an action runs the engine records its errors instead of showing the
// fatal report, and the action stops at the first one with an EngineFailure,
// which the action's guard shows in an error box.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "support/errors.h"

namespace app {

// Advice for a failure whose cause the program knows: another program keeps
// the file or the lock an action needs.
inline constexpr char kInUseAdvice[] = "Close the other program and try again.";

// One sentence of advice for an error whose cause its code tells, or empty text.
std::string AdviceFor(uint16_t code);

// An engine error that ended a user action: its code, its composed text (the
// "Error # ..." line and the detail) and one sentence of advice, or none.
class EngineFailure : public support::EVexalError {
 public:
  EngineFailure(uint16_t code, const std::string& text, std::string advice)
      : support::EVexalError(text), code_(code), advice_(std::move(advice)) {}
  uint16_t code() const { return code_; }
  const std::string& advice() const { return advice_; }

 private:
  uint16_t code_;
  std::string advice_;
};

// Throws an EngineFailure when the engine recorded an error in its current
// operation, with `advice` when given, else the advice for its code; does
// nothing otherwise.
void CheckEngine(const std::string& advice = {});

// The text of an error box: the error's text, then (after an empty line) the
// advice and `note`, each when there is one. The whole fits the 255
// characters a message box shows; the error's text is cut where needed.
std::string FailureBoxText(const std::string& error, const std::string& advice, const std::string& note = {});

}  // namespace app
