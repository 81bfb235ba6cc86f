// Tomekeep, the desktop catalog program.
//
//   tomekeep [--home DIR]
//
// The catalogs folder "Catalogs" and the settings file "tomekeep.ini" lie
// beside the executable, or in DIR (also given by the environment value
// TOMEKEEP_HOME).
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_style.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/program_home.h"
#include "app/qt_ui_services.h"
#include "dataset/dataset_startup.h"
#include "engine/startup.h"
#include "memo/memo_startup.h"
#include "platform/db/errors.h"
#include "support/support_startup.h"
#include "support/ui_services.h"

namespace {

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "tomekeep: %s\nusage: tomekeep [--home DIR]\n", problem.c_str());
  return 2;
}

}  // namespace

// Whether Qt will find a screen: a display, or a platform chosen explicitly.
bool HasScreen() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int main(int argc, char** argv) {
  if (const app::StartOptions early = app::ParseStartOptions(std::vector<std::string>(argv + 1, argv + argc));
      !early.error.empty()) {
    return UsageError(early.error);
  }
  if (!HasScreen()) {
    std::fprintf(stderr, "tomekeep: no display to show the window on (start it in a desktop session, or as "
                         "xvfb-run -a tomekeep)\n");
    return 1;
  }
  // Sizes are in pixels, whatever the screen's density.
  if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // Qt takes its own options out of argv.
  QApplication application(argc, argv);
  const app::StartOptions options = app::ParseStartOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.rest.empty()) return UsageError("unknown argument " + options.rest.front());
  const std::optional<std::string> folder = app::ProgramFolder(options.home);
  if (!folder) return UsageError("the program folder's name has characters Windows-1252 cannot spell");

  support::SupportStartup();
  engine::EngineStartup();
  dataset::DatasetStartup();
  memo::MemoStartup();

  QApplication::setApplicationName(QStringLiteral("Tomekeep"));
  app::ApplyProgramStyle(application);
  app::QtUiServices ui;
  support::InstallUiServices(&ui);
  db::SetApplicationExceptionHandler(app::ShowException);

  int code = 0;
  {
    app::TForm1 form(app::CatalogsFolderIn(*folder), app::SettingsFileIn(*folder));
    form.show();
    code = QApplication::exec();
  }
  db::SetApplicationExceptionHandler({});
  support::InstallUiServices(nullptr);
  engine::EngineShutdown();
  return code;
}
