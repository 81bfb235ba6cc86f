// The program's message boxes, all through the UI services
// (support/ui_services.h), so tests can answer them.
#pragma once

#include <exception>
#include <string>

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
// error box with its message, captioned with the application title. The
// action ends there; the program goes on.
void ShowException(std::exception_ptr error);

// Runs an action of the user and hands any exception to ShowException.
template <class Action>
void Guarded(Action&& action) {
  try {
    action();
  } catch (...) {
    ShowException(std::current_exception());
  }
}

}  // namespace app
