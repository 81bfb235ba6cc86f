// The engine's process-wide error state, its message table and how a recorded
// error surfaces (an EVexalError, or the fatal "Program halted." report).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace support {

// The engine's exception: carries only its message text.
class EVexalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ErrorState {
  uint16_t ErrorCode = 0;   // status of the current engine operation
  uint16_t LastError = 0;   // last recorded code whose text was not fetched yet
  std::string ErrorDetail;  // detail text of the last recorded error
  bool AutoReport = true;   // SetError reports at once
  bool RaiseOnError = false;  // ReportError raises instead of halting
  bool Halting = false;     // the program is ending: reporting does nothing
};

// The one error state of the process.
ErrorState& Errors();

// Puts the error state back to its start-up values (tests start from there).
void ResetErrorState();

// Shorthands for the two fields every engine routine touches.
inline uint16_t ErrorCode() { return Errors().ErrorCode; }
inline void ClearErrorCode() { Errors().ErrorCode = 0; }

void SetError(uint16_t code, const std::string& detail);
// Sets ErrorCode alone: no detail, nothing reported (the caller reports with
// ReportPendingError when it must). For codes handed on from a lower call.
void SetErrorCode(uint16_t code);
// Leaves a code and its detail for the caller to inspect, without reporting
// them and without touching LastError.
void NoteQuietError(uint16_t code, const std::string& detail);
void ReportError();
// If a code is pending and AutoReport is on, reports it (the convention after
// setting ErrorCode directly).
void ReportPendingError();

// "Error # <code> (<text>)"; empty for 0.
std::string ErrorText(uint16_t code);
// The table's text for a code, "Undefined error" when it has none.
std::string ErrorMessageFor(uint16_t code);
std::string TakeErrorDetail();
std::string LastErrorText();

[[noreturn]] void RaiseVexalError(const std::string& message);
void SetErrorAndRaise(uint16_t code, const std::string& detail);
bool SetRaiseOnError(bool flag);
bool SetAutoReport(bool flag);

// Modal message box through the UI services; text and caption are cut to their
// first 255 characters.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style);

// Run once by a fatal report after the box and before the process exits: the
// table engine installs its shutdown here so that open tables reach the disk.
using FatalShutdownHook = void (*)();
void SetFatalShutdownHook(FatalShutdownHook hook);

// Saves AutoReport, switches it off and restores the saved value on every path.
class AutoReportOff {
 public:
  AutoReportOff() : saved_(SetAutoReport(false)) {}
  ~AutoReportOff() { SetAutoReport(saved_); }
  AutoReportOff(const AutoReportOff&) = delete;
  AutoReportOff& operator=(const AutoReportOff&) = delete;

 private:
  bool saved_;
};

}  // namespace support
