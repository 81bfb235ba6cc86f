// The seam between the engine and whatever shows things to the user.
//
// The engine and the tools never draw: message boxes, the fatal report and the
// message and progress windows go through the installed UiServices. The console
// default writes to stderr; the desktop program installs its Qt implementation
// at start-up, tests install recording doubles.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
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

struct PixelSize {
  int width = 0;
  int height = 0;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Border of a message window: none (a framed yellow panel) or a dialog frame
// with a caption bar.
enum class MessageWindowBorder { None, Dialog };

// The message window's own font, or the font named "System" that captions are
// measured in.
enum class MessageWindowFont { Window, System };

// The drawing side of one message or progress window. The support layer
// decides what it shows, its size and its place (support/progress.h); the
// surface measures, draws and lets the user interface breathe. Created hidden,
// 0 by 0 pixels, without border or border icons, stay-on-top, with a yellow
// background, remembering the form that was active at that moment; destroying
// it removes the window.
class MessageWindowSurface {
 public:
  virtual ~MessageWindowSurface() = default;
  virtual PixelSize MeasureText(const std::string& text, MessageWindowFont font) = 0;
  virtual int CaptionBarHeight() = 0;
  // Where the form active at creation is, or nothing when there was none.
  virtual std::optional<PixelRect> CenterFormBounds() = 0;
  virtual PixelRect ScreenBounds() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetBorder(MessageWindowBorder border) = 0;
  // The framing panel that stands in for a border when there is no caption.
  virtual void SetFramePanelVisible(bool visible) = 0;
  // Sets the window's place and size, makes the message panel fill it and
  // shows the window.
  virtual void PlaceAndShow(const PixelRect& bounds) = 0;
  // Puts the text into the message panel, repaints it and processes pending
  // window messages, so the window is drawn while the caller keeps working.
  virtual void ShowMessage(const std::string& text) = 0;
};

// The console's message window: nothing at all unless it is given a terminal
// width, then one line on `out` that each message rewrites in place (caption,
// blank, text), cleared when the window goes. A text too long for the line is
// cut, scaled against the longest text the window has shown, so a shrinking
// bar still visibly shrinks.
class ConsoleMessageWindow : public MessageWindowSurface {
 public:
  // `columns` 0 means `out` is not a terminal.
  ConsoleMessageWindow(std::FILE* out, size_t columns);
  ~ConsoleMessageWindow() override;

  PixelSize MeasureText(const std::string& text, MessageWindowFont font) override;
  int CaptionBarHeight() override;
  std::optional<PixelRect> CenterFormBounds() override;
  PixelRect ScreenBounds() override;
  void SetCaption(const std::string& caption) override;
  void SetBorder(MessageWindowBorder border) override;
  void SetFramePanelVisible(bool visible) override;
  void PlaceAndShow(const PixelRect& bounds) override;
  void ShowMessage(const std::string& text) override;

 private:
  std::FILE* out_;
  size_t columns_;
  std::string caption_;
  size_t longest_text_ = 0;
  bool drawn_ = false;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  // Shows a modal message box and returns the button pressed (an IDxxx value).
  // Text and caption arrive already cut to what a box may show.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
  // Makes the drawing side of a new message or progress window. The default
  // is the console's: a line on stderr when stderr is a terminal, else nothing.
  virtual std::unique_ptr<MessageWindowSurface> CreateMessageWindow();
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
