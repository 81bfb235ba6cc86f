#include "app/messages.h"

#include <stdexcept>

#include "platform/db/errors.h"
#include "support/errors.h"
#include "support/ui_services.h"

namespace app {

namespace {

constexpr char kApplicationTitle[] = "Tomekeep";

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
  return support::ShowMessageBox(text, kConfirmCaption, support::MB_YESNO | support::MB_ICONQUESTION) ==
         support::IDYES;
}

namespace {

void ShowErrorBox(const std::string& text) {
  support::ShowMessageBox(text, kApplicationTitle, support::MB_OK | support::MB_ICONERROR);
}

}  // namespace

void ShowFailure(std::exception_ptr error, uint16_t engine_code, const std::string& note) {
  try {
    std::rethrow_exception(error);
  } catch (const db::EAbort&) {
    // The silent exception ends the action without a message.
  } catch (const EngineFailure& failure) {
    ShowErrorBox(FailureBoxText(failure.what(), failure.advice(), note));
  } catch (const std::exception& exception) {
    ShowErrorBox(FailureBoxText(exception.what(), engine_code != 0 ? AdviceFor(engine_code) : "", note));
  } catch (...) {
    ShowErrorBox(FailureBoxText("Unknown error", "", note));
  }
}

void ShowException(std::exception_ptr error) { ShowFailure(error, support::ErrorCode()); }

}  // namespace app
