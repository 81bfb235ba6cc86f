// The seam between the engine and whatever shows things to the user.
//
// The engine and the tools never draw: message boxes and the fatal report go
// through the installed UiServices. The console default writes to stderr; the
// desktop program installs its Qt implementation at start-up, tests install
// recording doubles.
#pragma once

#include <string>

namespace support {

// Message box styles and results, with the values of the classic message box API
// so that callers can combine buttons and icons the familiar way.
enum MessageStyle : unsigned {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_YESNOCANCEL = 0x03,
  MB_YESNO = 0x04,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_TASKMODAL = 0x2000,
};

enum MessageResult : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDYES = 6,
  IDNO = 7,
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  // Shows a modal message box and returns the button pressed (an IDxxx value).
  // Text and caption arrive already cut to what a box may show.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
};

// Writes "caption: text" to stderr and answers the default button: OK, Yes for
// Yes/No boxes (a console run cannot ask).
class ConsoleUiServices : public UiServices {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
};

// The services in use; the console implementation until another is installed.
UiServices& Ui();

// Installs services (not owned); nullptr returns to the console default.
// Returns the services that were installed before.
UiServices* InstallUiServices(UiServices* services);

}  // namespace support
