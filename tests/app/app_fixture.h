// Scaffolding of the desktop program's tests: one offscreen application for the
// whole run, message boxes and modal dialogs answered by the test's script,
// programs recorded instead of started, sound sent nowhere, a fresh program
// folder and engine state per test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/modal_services.h"
#include "app/program_starter.h"
#include "dataset/dataset_startup.h"
#include "support/ui_services.h"
#include "tests/app/offscreen_application.h"
#include "tests/common/engine_fixture.h"

namespace app_testing {

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned style = 0;
};

// Message boxes: recorded, answered from a queue (OK when it is empty).
class ScriptedUi : public support::UiServices {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    boxes.push_back({text, caption, style});
    if (on_box) on_box(boxes.back());
    if (answers.empty()) return support::IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<ShownBox> boxes;
  std::deque<int> answers;
  // Runs while a box is shown, to see the program's state at that moment.
  std::function<void(const ShownBox&)> on_box;
};

// Modal dialogs: each one shown runs the next script on the real dialog; with
// no script left the dialog is closed as by its close box.
class ScriptedModals : public app::ModalServices {
 public:
  using Script = std::function<void(QDialog&)>;
  void ShowModal(QDialog& dialog) override {
    shown.push_back(dialog.objectName().toStdString());
    if (scripts.empty()) return;
    Script script = std::move(scripts.front());
    scripts.pop_front();
    script(dialog);
  }
  std::optional<QString> ChooseFileToOpen(QWidget* /*parent*/, const app::OpenFileRequest& request) override {
    file_requests.push_back(request);
    if (files.empty()) return std::nullopt;
    const QString file = files.front();
    files.pop_front();
    if (file.isEmpty()) return std::nullopt;
    return file;
  }
  std::optional<QString> ChooseFolder(QWidget* /*parent*/, const app::FolderRequest& request) override {
    folder_requests.push_back(request);
    return Next(folders);
  }
  std::optional<QString> ChooseFileToSave(QWidget* /*parent*/, const app::SaveFileRequest& request) override {
    save_requests.push_back(request);
    return Next(save_files);
  }
  std::deque<Script> scripts;
  std::vector<std::string> shown;
  std::deque<QString> files;  // an empty one: the user cancelled
  std::vector<app::OpenFileRequest> file_requests;
  std::deque<QString> folders;     // as `files`, for the folder dialog
  std::vector<app::FolderRequest> folder_requests;
  std::deque<QString> save_files;  // as `files`, for the save dialog
  std::vector<app::SaveFileRequest> save_requests;

 private:
  static std::optional<QString> Next(std::deque<QString>& answers) {
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isEmpty()) return std::nullopt;
    return answer;
  }
};

struct StartedProgram {
  QString program;
  QStringList arguments;
  QString working_folder;
  bool operator==(const StartedProgram&) const = default;
};

inline void PrintTo(const StartedProgram& started, std::ostream* out) {
  *out << '{' << started.program.toStdString() << " [" << started.arguments.join("|").toStdString() << "] in "
       << started.working_folder.toStdString() << '}';
}

// Programs: recorded, never started.
class RecordingStarter : public app::ProgramStarter {
 public:
  bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder) override {
    started.push_back({program, arguments, workingFolder});
    return true;
  }
  std::vector<StartedProgram> started;
};

template <class T>
T& Child(QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (!child) throw std::runtime_error(std::string("no child ") + name);
  return *child;
}

// Types text as key presses that carry it (any character, unlike QTest's
// ASCII-only key clicks).
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

inline void Click(QObject& parent, const char* button) { Child<QAbstractButton>(parent, button).click(); }

// A script for "Create a New Catalog": types the name and presses OK.
inline ScriptedModals::Script NameNewCatalog(const QString& name) {
  return [name](QDialog& dialog) {
    Child<QLineEdit>(dialog, "catalogname").setText(name);
    Click(dialog, "btnok");
  };
}

class AppTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // US conventions whatever the machine's locale says.
    dataset::DatasetStartupWith({'.', ',', "M/d/yyyy", '/'});
    OffscreenApplication();
    // The main window's sound system plays into nothing: no sound card needed.
    setenv("TOMEKEEP_AUDIO_OUTPUT", "nosound", 1);
    previous_ui_ = support::InstallUiServices(&ui_);
    previous_modals_ = app::InstallModalServices(&modals_);
    previous_starter_ = app::InstallProgramStarter(&starter_);
  }
  void TearDown() override {
    form_.reset();
    app::InstallProgramStarter(previous_starter_);
    app::InstallModalServices(previous_modals_);
    support::InstallUiServices(previous_ui_);
    EngineTest::TearDown();
  }

  std::string CatalogsFolder() const { return temp_.Path() + "/Catalogs"; }
  std::string CatalogFile(const std::string& name) const { return CatalogsFolder() + "/" + name; }
  std::string SettingsFile() const { return temp_.Path() + "/tomekeep.ini"; }

  // The main window over the test's own catalogs folder and settings file.
  app::TForm1& Form() {
    if (!form_) form_ = std::make_unique<app::TForm1>(CatalogsFolder(), SettingsFile());
    return *form_;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const ShownBox& box : ui_.boxes) texts.push_back(box.text);
    return texts;
  }

  ScriptedUi ui_;
  ScriptedModals modals_;
  RecordingStarter starter_;
  std::unique_ptr<app::TForm1> form_;

 private:
  support::UiServices* previous_ui_ = nullptr;
  app::ModalServices* previous_modals_ = nullptr;
  app::ProgramStarter* previous_starter_ = nullptr;
};

}  // namespace app_testing
