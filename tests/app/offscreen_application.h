// The application object that the program's windows need outside the
// program: made once per process, with the program's style, on Qt's offscreen
// platform unless the environment names another.
#pragma once

#include <QApplication>

#include "app/app_style.h"

namespace app_testing {

inline QApplication& OffscreenApplication() {
  static int argc = 1;
  static char name[] = "tomekeep_offscreen";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* created = new QApplication(argc, argv);
    app::ApplyProgramStyle(*created);
    return created;
  }();
  return *application;
}

}  // namespace app_testing
