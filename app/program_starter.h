// The seam through which the program starts other programs: the desktop's
// opener for attached files and the user's audio player. The program uses the
// QProcess implementation; tests install a recorder so that nothing is
// started for real.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts `program` detached from this process, in `workingFolder`, with
  // `arguments` handed over one by one exactly as given: no shell or command
  // line is involved, so no character in them has a special meaning. A
  // program without a '/' is looked up on PATH. Answers whether it started.
  virtual bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

class QtProgramStarter : public ProgramStarter {
 public:
  bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
};

// The starter in use: the QProcess one until another is installed.
ProgramStarter& Starter();
// Installs a starter (not owned); nullptr returns to the QProcess one.
// Returns the starter installed before.
ProgramStarter* InstallProgramStarter(ProgramStarter* starter);

}  // namespace app
