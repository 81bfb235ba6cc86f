/*
 * Starts other programs through a replaceable object: Starter() returns the installed one, or the
 * built-in QProcess one while none is installed.
 */
#include "app/program_starter.h"

#include <QProcess>

namespace app {

namespace {

ProgramStarter* installed = nullptr;

}  // namespace

bool QtProgramStarter::Start(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  if (program.isEmpty()) return false;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  // The started program does not depend on `process`, which is destroyed on return.
  return process.startDetached();
}

ProgramStarter& Starter() {
  static QtProgramStarter qt_starter;
  return installed ? *installed : qt_starter;
}

ProgramStarter* InstallProgramStarter(ProgramStarter* starter) {
  ProgramStarter* previous = installed;
  installed = starter;
  return previous;
}

}  // namespace app
