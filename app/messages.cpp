/*
 * Shows the program's messages and questions through support::ShowMessageBox, with a caption and
 * icon for each kind. An exception enters at ShowException, becomes a catalog::Failure and reaches
 * ShowFailure, which has FailureBoxText put its text together.
 */
#include "app/messages.h"

#include "support/ui_services.h"

namespace app {

namespace {

constexpr char kApplicationTitle[] = "Tomekeep";
constexpr size_t kBoxTextLimit = 255;
constexpr char kParagraph[] = "\r\n\r\n";

void ShowErrorBox(const std::string& text) {
  support::ShowMessageBox(text, kApplicationTitle, support::MB_OK | support::MB_ICONERROR);
}

}  // namespace

void ShowWarning(const std::string& text) {
  support::ShowMessageBox(text, kWarningCaption, support::MB_OK | support::MB_ICONWARNING);
}

void ShowError(const std::string& text) {
  support::ShowMessageBox(text, kErrorCaption, support::MB_OK | support::MB_ICONERROR);
}

void ShowInformation(const std::string& text) {
  support::ShowMessageBox(text, kInformationCaption, support::MB_OK | support::MB_ICONINFORMATION);
}

bool AskYesNo(const std::string& text) {
  // Any answer other than Yes counts as no.
  return support::ShowMessageBox(text, kConfirmCaption, support::MB_YESNO | support::MB_ICONQUESTION) ==
         support::IDYES;
}

std::string FailureBoxText(const std::string& error, const std::string& advice, const std::string& note) {
  std::string tail;
  for (const std::string& sentence : {advice, note}) {
    if (sentence.empty()) continue;
    if (!tail.empty()) tail += ' ';
    tail += sentence;
  }
  // With neither advice nor note, the error is returned uncut.
  if (tail.empty()) return error;
  tail = kParagraph + tail;
  // Only the error is shortened, so the advice and note stay whole. Advice of 46 characters plus
  // the 4 of the paragraph break leaves 205 for the error; a tail of 255 or more leaves it none.
  const size_t room = tail.size() < kBoxTextLimit ? kBoxTextLimit - tail.size() : 0;
  return error.substr(0, room) + tail;
}

void ShowFailure(const catalog::Failure& failure, const std::string& note) {
  // The silent exception ends the action without a message.
  if (failure.silent) return;
  ShowErrorBox(FailureBoxText(failure.text, failure.advice, note));
}

void ShowException(std::exception_ptr error) { ShowFailure(catalog::FailureOf(error)); }

}  // namespace app
