// Tomekeep, the desktop catalog program.
//
//   tomekeep [--home DIR] | --help | --version
//
// The catalogs folder "Catalogs" and the settings file "tomekeep.ini" lie
// beside the executable, or in DIR (also given by the environment value
// TOMEKEEP_HOME); an installed program keeps them in the user's XDG folders
// (app/program_files.h).
#include <QApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_style.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/program_files.h"
#include "app/program_home.h"
#include "app/qt_ui_services.h"
#include "app/start_texts.h"
#include "catalog/program_startup.h"
#include "platform/db/errors.h"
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
  } else if (early.help || early.version) {
    std::fputs((early.help ? app::HelpText() : app::VersionText()).c_str(), stdout);
    return 0;
  }
  if (!HasScreen()) {
    std::fprintf(stderr, "tomekeep: no display to show the window on (start it in a desktop session, or as "
                         "xvfb-run -a tomekeep)\n");
    return 1;
  }
  // Sizes are in device-independent pixels: the desktop's scale factor (Xft.dpi,
  // QT_SCALE_FACTOR, the compositor's scale) makes them as large as the user
  // wants, fractions such as 150 % included.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  // Qt takes its own options out of argv.
  QApplication application(argc, argv);
  const app::StartOptions options = app::ParseStartOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.rest.empty()) return UsageError("unknown argument " + options.rest.front());
  const std::optional<app::ProgramFiles> files = app::ProgramFilesOfThisProgram(options.home);
  if (!files) {
    return UsageError("the name of the folder for the catalogs or the settings has characters Windows-1252 "
                      "cannot spell");
  }
  app::MakeSettingsFolder(*files);

  // A file-size limit makes a write fail with an error the program shows,
  // instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);

  catalog::StartUpEngine();

  QApplication::setApplicationName(QStringLiteral("Tomekeep"));
  // Ties the window to the installed desktop entry (its name and icon).
  QGuiApplication::setDesktopFileName(QStringLiteral(TOMEKEEP_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TOMEKEEP_APP_ID)));
  app::ApplyProgramStyle(application);
  app::QtUiServices ui;
  support::InstallUiServices(&ui);
  db::SetApplicationExceptionHandler(app::ShowException);

  int code = 0;
  {
    app::TForm1 form(files->CatalogsFolder, files->SettingsFile);
    form.show();
    code = QApplication::exec();
  }
  db::SetApplicationExceptionHandler({});
  support::InstallUiServices(nullptr);
  catalog::ShutDownEngine();
  return code;
}
