#include "support/ui_services.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/native_path.h"

namespace support {

namespace {

// A character cell of the console, for the sizes the window logic asks about.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// Room kept for the text when a caption is long.
constexpr size_t kLeastTextRoom = 10;

// The width of the terminal on stderr, or 0 when stderr is not a terminal.
size_t StderrTerminalColumns() {
  if (!isatty(STDERR_FILENO)) return 0;
  winsize size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

ConsoleUiServices& ConsoleDefault() {
  static ConsoleUiServices console;
  return console;
}

UiServices* installed = nullptr;

}  // namespace

int ConsoleUiServices::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  // Engine text is Windows-1252; the console reads UTF-8.
  std::fprintf(stderr, "%s\n%s\n", platform::NativePath(caption).c_str(), platform::NativePath(text).c_str());
  std::fflush(stderr);
  switch (style & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

ConsoleMessageWindow::ConsoleMessageWindow(std::FILE* out, size_t columns) : out_(out), columns_(columns) {}

ConsoleMessageWindow::~ConsoleMessageWindow() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", out_);
  std::fflush(out_);
}

PixelSize ConsoleMessageWindow::MeasureText(const std::string& text, MessageWindowFont /*font*/) {
  return {static_cast<int>(text.size()) * kCellWidth, kCellHeight};
}

int ConsoleMessageWindow::CaptionBarHeight() { return kCellHeight; }

std::optional<PixelRect> ConsoleMessageWindow::CenterFormBounds() { return std::nullopt; }

PixelRect ConsoleMessageWindow::ScreenBounds() {
  const int columns = static_cast<int>(columns_ == 0 ? 80 : columns_);
  return {0, 0, columns * kCellWidth, 25 * kCellHeight};
}

void ConsoleMessageWindow::SetCaption(const std::string& caption) { caption_ = caption; }

void ConsoleMessageWindow::SetBorder(MessageWindowBorder /*border*/) {}

void ConsoleMessageWindow::SetFramePanelVisible(bool /*visible*/) {}

void ConsoleMessageWindow::PlaceAndShow(const PixelRect& /*bounds*/) {}

void ConsoleMessageWindow::ShowMessage(const std::string& text) {
  if (columns_ < 2) return;
  const size_t width = columns_ - 1;  // the last column would wrap on some terminals
  std::string line = caption_.empty() ? std::string() : caption_ + " ";
  if (line.size() + kLeastTextRoom > width) line.resize(width > kLeastTextRoom ? width - kLeastTextRoom : 0);
  const size_t room = width - line.size();
  longest_text_ = std::max(longest_text_, text.size());
  const size_t shown = longest_text_ <= room ? text.size() : text.size() * room / longest_text_;
  line += text.substr(0, shown);
  std::fprintf(out_, "\r%s\x1b[K", line.c_str());
  std::fflush(out_);
  drawn_ = true;
}

std::unique_ptr<MessageWindowSurface> UiServices::CreateMessageWindow() {
  return std::make_unique<ConsoleMessageWindow>(stderr, StderrTerminalColumns());
}

UiServices& Ui() { return installed ? *installed : ConsoleDefault(); }

UiServices* InstallUiServices(UiServices* services) {
  UiServices* previous = installed;
  installed = services;
  return previous;
}

}  // namespace support
