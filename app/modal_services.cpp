/*
 * Runs modal dialogs through one replaceable object. Callers reach it with Modals(), which hands
 * out the installed services or, while none are installed, a built-in Qt set. Each chooser sets up
 * a QFileDialog, runs it and turns a cancel into an empty optional.
 */
#include "app/modal_services.h"

#include <QDialog>
#include <QFileDialog>

namespace app {

namespace {

// Not owned: whoever installs services keeps them alive until another pointer replaces them.
ModalServices* installed = nullptr;

}  // namespace

void QtModalServices::ShowModal(QDialog& dialog) { dialog.exec(); }

std::optional<QString> QtModalServices::ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) {
  QFileDialog dialog(parent, request.title, QString(), request.filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setSizeGripEnabled(true);
  // An accepted dialog without a selection counts as a cancel too, which keeps first() off an
  // empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtModalServices::ChooseFolder(QWidget* parent, const FolderRequest& request) {
  QFileDialog dialog(parent, request.title);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setSizeGripEnabled(true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtModalServices::ChooseFileToSave(QWidget* parent, const SaveFileRequest& request) {
  QFileDialog dialog(parent, request.title, request.suggested, request.filter);
  // AnyFile lets the user type a name that does not exist yet, which ExistingFile above would
  // refuse.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(request.default_suffix);
  dialog.setSizeGripEnabled(true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

ModalServices& Modals() {
  static QtModalServices qt_services;
  return installed ? *installed : qt_services;
}

ModalServices* InstallModalServices(ModalServices* services) {
  ModalServices* previous = installed;
  installed = services;
  return previous;
}

}  // namespace app
