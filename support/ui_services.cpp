#include "support/ui_services.h"

#include <cstdio>

namespace support {

namespace {

ConsoleUiServices& ConsoleDefault() {
  static ConsoleUiServices console;
  return console;
}

UiServices* installed = nullptr;

}  // namespace

int ConsoleUiServices::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  switch (style & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

UiServices& Ui() { return installed ? *installed : ConsoleDefault(); }

UiServices* InstallUiServices(UiServices* services) {
  UiServices* previous = installed;
  installed = services;
  return previous;
}

}  // namespace support
