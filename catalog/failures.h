// Failures of the catalog's actions, handed back as values. The program never
// lets an engine error end it: while an action runs the engine records its
// errors instead of showing the fatal report, the action stops at the first
// one, and the caller gets what failed and what became of the open catalog,
// and decides how to show it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "support/errors.h"

namespace catalog {

// Advice for a failure whose cause the program knows: another program keeps
// the file or the lock an action needs.
inline constexpr char kInUseAdvice[] = "Close the other program and try again.";

// One sentence of advice for an error whose cause its code tells, or empty text.
std::string AdviceFor(uint16_t code);

// What became of the open catalog after an action failed.
enum class Recovery {
  kNone,      // nothing needed doing (or no catalog was open)
  kReopened,  // its table was opened afresh and shows what the file holds
  kClosed,    // its file could no longer be used: no catalog is open now
};

struct Failure {
  uint16_t code = 0;   // the engine's error code; 0 when the engine recorded none
  std::string text;    // the engine's composed text ("Error # ..." and the detail) or the error's message
  std::string advice;  // one sentence where the cause is known, else empty
  bool silent = false;  // the action was abandoned on purpose: nothing to show
  Recovery recovered = Recovery::kNone;
};

// Success, or the failure of an action.
struct Outcome {
  std::optional<Failure> failure;
  bool ok() const { return !failure.has_value(); }
  explicit operator bool() const { return ok(); }
};

// A value, when the action that makes it succeeded.
template <class T>
struct Result : Outcome {
  T value{};
};

// An engine error inside an action: its code, its composed text and advice.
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

// A failure handed back by one step of a longer action, carried to where
// the whole action's failure is dealt with (Attempt gives it back as it is).
class Failed : public std::exception {
 public:
  explicit Failed(Failure failure) : failure_(std::move(failure)) {}
  const Failure& failure() const { return failure_; }
  const char* what() const noexcept override { return failure_.text.c_str(); }

 private:
  Failure failure_;
};

// Throws Failed when the outcome is a failure.
void ThrowIfFailed(const Outcome& outcome);

// Throws an EngineFailure when the engine recorded an error in its current
// operation, with `advice` when given, else the advice for its code; does
// nothing otherwise.
void CheckEngine(const std::string& advice = {});

// The failure an exception caught just now stands for; the engine's error
// code at that moment tells the cause of the dataset's own exceptions.
Failure FailureOf(std::exception_ptr error);

// Runs an action with the engine's reports held back; an exception, or an
// error the action left recorded, becomes the failure.
Outcome Attempt(const std::function<void()>& action);

template <class T>
Result<T> AttemptValue(const std::function<T()>& action) {
  Result<T> result;
  result.failure = Attempt([&] { result.value = action(); }).failure;
  return result;
}

}  // namespace catalog
