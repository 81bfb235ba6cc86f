// The seam for everything the program shows modally besides message boxes
// (those go through support/ui_services.h): its own dialogs and the system's
// file and folder dialogs. The program uses the Qt implementation; tests install a
// script that drives the real dialog widgets instead of waiting for a user.
#pragma once

#include <QString>
#include <optional>

class QDialog;
class QWidget;

namespace app {

// The open-file dialog's settings: the chosen file must exist.
struct OpenFileRequest {
  QString title;
  QString filter;  // Qt form: "Description (patterns)"
};

// The folder dialog's settings: the chosen folder must exist.
struct FolderRequest {
  QString title;
};

// The save dialog's settings: the name it starts with; a file chosen that
// exists already is replaced only after the user agreed.
struct SaveFileRequest {
  QString title;
  QString filter;         // Qt form: "Description (patterns)"
  QString suggested;      // file name (or path) the dialog starts with
  QString default_suffix;  // added to a name typed without one ("csv")
};

class ModalServices {
 public:
  virtual ~ModalServices() = default;
  // Shows the dialog modally; returns when it has closed.
  virtual void ShowModal(QDialog& dialog) = 0;
  // The chosen file's full path, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) = 0;
  // The chosen folder's full path, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const FolderRequest& request) = 0;
  // The full path to write to, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseFileToSave(QWidget* parent, const SaveFileRequest& request) = 0;
};

class QtModalServices : public ModalServices {
 public:
  void ShowModal(QDialog& dialog) override;
  std::optional<QString> ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const FolderRequest& request) override;
  std::optional<QString> ChooseFileToSave(QWidget* parent, const SaveFileRequest& request) override;
};

// The services in use: the Qt ones until others are installed.
ModalServices& Modals();
// Installs services (not owned); nullptr returns to the Qt ones. Returns the
// services installed before.
ModalServices* InstallModalServices(ModalServices* services);

}  // namespace app
