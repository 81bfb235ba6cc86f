// The program's message boxes, all through the UI services
// (support/ui_services.h), so tests can answer them.
#pragma once

#include <exception>
#include <string>

#include "catalog/failures.h"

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

// The text of an error box: the error's text, then (after an empty line) the
// advice and `note`, each when there is one. The whole fits the 255
// characters a message box shows; the error's text is cut where needed.
std::string FailureBoxText(const std::string& error, const std::string& advice, const std::string& note = {});

// What the program shows of a failed user action: an error box with the
// failure's text, captioned with the application title, its advice where the
// cause is known, then `note` when given; nothing for a silent one.
void ShowFailure(const catalog::Failure& failure, const std::string& note = {});
// The same for an exception caught just now.
void ShowException(std::exception_ptr error);

// Runs an action of the user; a failure it meets is shown and ends it, the
// program goes on. No engine error ends the program meanwhile.
template <class Action>
void Guarded(Action&& action) {
  const catalog::Outcome outcome = catalog::Attempt(std::forward<Action>(action));
  if (!outcome) ShowFailure(*outcome.failure);
}

}  // namespace app
