// The program's message boxes, all through the UI services
// (support/ui_services.h), so tests can answer them.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "app/engine_failures.h"
#include "support/errors.h"

namespace app {

// Captions of the box kinds.
inline constexpr char kWarningCaption[] = "Warning";
inline constexpr char kErrorCaption[] = "Error";
inline constexpr char kInformationCaption[] = "Information";
inline constexpr char kConfirmCaption[] = "Confirm";

// Each shows one OK button; texts are Windows-1252.
void ShowWarning(const std::string& text);
void ShowError(const std::string& text);
void ShowInformation(const std::string& text);
// Yes and No buttons; true only for Yes.
bool AskYesNo(const std::string& text);

// What the program does with an exception that reached a user action: an
// error box with its message, captioned with the application title, and for
// an engine error a sentence of advice where its cause is known; then `note`
// when given. The action ends there; the program goes on. `engine_code` is
// the engine's error code when the exception was caught (it tells the cause
// of the dataset's own exceptions).
void ShowFailure(std::exception_ptr error, uint16_t engine_code, const std::string& note = {});
void ShowException(std::exception_ptr error);

// Runs an action of the user and hands any exception to ShowException. No
// engine error ends the program meanwhile: the engine records it, and an
// error the action left unchecked is shown when it returns.
template <class Action>
void Guarded(Action&& action) {
  support::AutoReportOff held_back;
  try {
    action();
    CheckEngine();
  } catch (...) {
    ShowException(std::current_exception());
  }
}

}  // namespace app
