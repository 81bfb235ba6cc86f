/*
 * Records error codes with a detail text and turns them into messages. SetError fills the shared
 * ErrorState and, with AutoReport on, passes straight to ReportError, which throws EVexalError or
 * shows a box and ends the process. With AutoReport off the code and detail wait there until
 * LastErrorText or TakeErrorDetail fetches them, and fetching empties the detail and LastError but
 * leaves ErrorCode standing. Message texts come from two tables, searched through ErrorMessageFor.
 */
#include "support/errors.h"

#include <cstdlib>

#include "support/ui_services.h"

namespace support {

namespace {

constexpr size_t kBoxTextLimit = 255;

// Kept outside ErrorState, so ResetErrorState leaves an installed hook in place. Null means a
// fatal report exits without a shutdown step.
FatalShutdownHook fatal_shutdown_hook = nullptr;

// Looks the code up by position: the array index is the code, so entries must keep their order and
// gaps need a nullptr. Codes 0 and 7 have no text, and the last entry is 36; for these gaps and
// anything above 36 the caller gets nullptr and goes on to kCodeTexts.
const char* OperatingSystemText(uint16_t code) {
  static const char* const texts[] = {
      nullptr,
      "Invalid DOS function code",
      "File not found",
      "Path not found",
      "Too many open files",
      "File access denied",
      "Invalid file handle",
      nullptr,
      "Not enough memory",
      "Memory block address invalid",
      "Environment invalid",
      "Format invalid",
      "Invalid file access code",
      "Data invalid",
      "Unknown unit",
      "Invalid drive number",
      "Cannot remove current directory",
      "Cannot rename across drives",
      "Too many open files",
      "Disk write-protected",
      "Unknown unit",
      "Drive not ready",
      "Unknown command",
      "CRC error in data",
      "Bad drive request structure length",
      "Disk seek error",
      "Unknown media type",
      "Disk sector not found",
      "Printer out of paper",
      "Device write fault",
      "Device read fault",
      "General failure",
      "File sharing violation",
      "File lock violation",
      "Disk change invalid",
      "File Control Block unavailable",
      "File sharing buffer overflow",
  };
  return code < std::size(texts) ? texts[code] : nullptr;
}

struct CodeText {
  uint16_t code;
  const char* text;
};

// Searched from the top by code, so the numbers may have gaps. An entry for a code that
// OperatingSystemText already answers would not be reached.
constexpr CodeText kCodeTexts[] = {
    {50, "Unsupported network request"},
    {51, "Remote machine not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Device no longer exists on network"},
    {56, "Net-Bios command limit exceeded"},
    {57, "Error in network adapter hardware"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Remote adapter incompatible"},
    {80, "File exists"},
    {100, "Disk read error"},
    {101, "Disk write error (probable cause: Disk Full)."},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Disk sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "File sharing violation"},
    {200, "Division by zero error"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay-manager not installed"},
    {209, "Overlay file read error"},
    {210, "Not a dBASE data file"},
    {211, "Invalid database field type encountered"},
    {212, "Request beyond range"},
    {213, "End of file found unexpectedly"},
    {214, "File already in use"},
    {215, "No database in use"},
    {216, "GP Fault"},
    {217, "Insufficient memory"},
    {218, "Invalid pointer specified"},
    {219, "Cannot duplicate file handle"},
    {220, "Invalid parameter"},
    {221, "Index file not open"},
    {222, "Corrupted index file"},
    {223, "Index version mismatch"},
    {224, "Cyclical relationship detected"},
    {225, "Exclusive Use() required"},
    {226, "BROWSE not active"},
    {227, "Insufficient disk space "},
    {228, "Unbalanced Push/Pop operation "},
    {229, "dBASE IV memo files not supported"},
    {230, "No dBASE memory variables loaded"},
    {231, "Screen library not open"},
    {239, "Missing colon in time"},
    {240, "Non-numeric character in time"},
    {241, "Invalid time specified"},
    {242, "Negative time specified"},
    {243, "TimeDiff result negative"},
    {254, "Vexal internal error"},
    {266, "Invalid size"},
    // The expression parser's and the index key check's codes.
    {300, "Expression too long"},
    {351, "Error in expression"},
    {354, "Expression working pool overflow"},
    {358, "Error during evaluation"},
    {359, "Empty expression"},
    {360, "Index key too long"},
    {361, "Index key of memo or logical type"},
    {362, "FOR condition not logical"},
    {1003, "Invalid memo address"},
    {1004, "Disk full"},
    {1005, "Memo file write error"},
    {1007, "Memo file is already open"},
    {1012, "Insufficient disk space to pack memo file"},
    {1017, "Cannot lock memo file"},
    {1018, "Cannot unlock memo file"},
    {1019, "Invalid memo operation: database not open or no memo field in database"},
    {1100, "Not a valid operation on Linked List"},
    {1101, "Virtual File Manager Unit not Linked in"},
    {1102, "Virtual File Memory Management Error"},
    {1103, "Invalid Operation "},
    {1200, "Record not locked"},
    {1201, "File not locked"},
    {1202, "Semaphore file error. Possible solutions: log into network or load SHARE.EXE before running Windows"},
    {1300, "File format not supported"},
};

std::string FirstCharacters(const std::string& text, size_t count) {
  return text.size() <= count ? text : text.substr(0, count);
}

// The code is passed by value, so errors that the hook records cannot change the exit status.
[[noreturn]] void HaltProgram(uint16_t code) {
  // Must be set before the hook runs: an error recorded during shutdown is then stored but not
  // reported, otherwise it could throw out of the hook or open a second box and halt again.
  Errors().Halting = true;
  if (fatal_shutdown_hook) fatal_shutdown_hook();
  std::exit(code);
}

}  // namespace

ErrorState& Errors() {
  static ErrorState state;
  return state;
}

void ResetErrorState() { Errors() = ErrorState{}; }

// The first source with a text wins: the operating-system array, then the code table, then the
// network range. Code 350 is in none of them and gives "Undefined error".
std::string ErrorMessageFor(uint16_t code) {
  if (const char* text = OperatingSystemText(code)) return text;
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == code) return entry.text;
  }
  // 1200 to 1202 have texts of their own in the table, so the general network text starts at 1203.
  if (code >= 1203 && code <= 1299) return "Network Error";
  return "Undefined error";
}

// For example, 5 gives "Error # 5 (File access denied)". Zero is caught first because
// ErrorMessageFor would call it "Undefined error".
std::string ErrorText(uint16_t code) {
  if (code == 0) return {};
  return "Error # " + std::to_string(code) + " (" + ErrorMessageFor(code) + ")";
}

// With AutoReport on and a nonzero code this does not return unless the program is already
// halting, so callers must finish their cleanup before calling it or leave it to destructors.
void SetError(uint16_t code, const std::string& detail) {
  ErrorState& state = Errors();
  state.ErrorCode = code;
  state.LastError = code;
  state.ErrorDetail = detail;
  if (state.AutoReport) ReportError();
}

void ReportError() {
  ErrorState& state = Errors();
  if (state.Halting) return;
  // Codes set by SetErrorCode or NoteQuietError never reached LastError, so it is brought into
  // line here. A pending code of 0 clears it and reports nothing.
  state.LastError = state.ErrorCode;
  if (state.ErrorCode == 0) return;
  // Taking the detail also zeroes LastError, so a handler that catches the exception finds
  // LastErrorText empty, while ErrorCode still holds the code.
  const std::string message = ErrorText(state.ErrorCode) + "\r\n" + TakeErrorDetail();
  // The exception carries the whole message; the cut to 255 characters applies to the box alone.
  if (state.RaiseOnError) throw EVexalError(message);
  ShowMessageBox(FirstCharacters(message, kBoxTextLimit), "Program halted.", MB_OK | MB_ICONERROR);
  HaltProgram(state.ErrorCode);
}

void SetErrorCode(uint16_t code) { Errors().ErrorCode = code; }

// As LastError is left alone, LastErrorText does not show this code; ReportPendingError still can,
// because it goes by ErrorCode.
void NoteQuietError(uint16_t code, const std::string& detail) {
  ErrorState& state = Errors();
  state.ErrorCode = code;
  state.ErrorDetail = detail;
}

void ReportPendingError() {
  if (Errors().ErrorCode != 0 && Errors().AutoReport) ReportError();
}

// Hands the detail over once: a second call returns an empty string. It also marks the last error
// as fetched by zeroing LastError.
std::string TakeErrorDetail() {
  ErrorState& state = Errors();
  std::string detail = std::move(state.ErrorDetail);
  // A moved-from string has an unspecified value, so it is cleared explicitly.
  state.ErrorDetail.clear();
  state.LastError = 0;
  return detail;
}

std::string LastErrorText() {
  // Copied before TakeErrorDetail sets LastError to 0. A repeated call therefore returns an empty
  // string until another error is recorded.
  const uint16_t code = Errors().LastError;
  if (code == 0) return {};
  std::string line = ErrorText(code);
  return line + "\r\n" + TakeErrorDetail();
}

void RaiseVexalError(const std::string& message) { throw EVexalError(message); }

// With AutoReport on, SetError already throws or halts through ReportError. With it off, SetError
// only records, so the exception is raised here whatever RaiseOnError says, and LastErrorText uses
// up the recorded detail for its message.
void SetErrorAndRaise(uint16_t code, const std::string& detail) {
  SetError(code, detail);
  if (!Errors().AutoReport) RaiseVexalError(LastErrorText());
}

// Returns the former setting so that the caller can put it back afterwards.
bool SetRaiseOnError(bool flag) {
  bool previous = Errors().RaiseOnError;
  Errors().RaiseOnError = flag;
  return previous;
}

bool SetAutoReport(bool flag) {
  bool previous = Errors().AutoReport;
  Errors().AutoReport = flag;
  return previous;
}

// Both strings are cut here, so callers may pass text of any length; the result is whatever the UI
// services answer.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style) {
  return Ui().MessageBox(FirstCharacters(text, kBoxTextLimit), FirstCharacters(caption, kBoxTextLimit), style);
}

void SetFatalShutdownHook(FatalShutdownHook hook) { fatal_shutdown_hook = hook; }

}  // namespace support
