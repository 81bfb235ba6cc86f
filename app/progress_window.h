// The window that long work shows: what is being done, how much of it is
// done ("1,536 of 20,000 entries"), and a Cancel button. The work runs on
// the program's one thread and calls Step now and then (the core's progress
// function); Step keeps the windows painting and lets the Cancel button be
// pressed. Work that ends within half a second never shows the window.
// While the window is shown it is modal, so nothing else of the program can
// be started meanwhile; before that the user's input waits.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <cstddef>
#include <memory>

#include "catalog/import_append.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace app {

class ScanRepaints;

class ProgressWindow : public QDialog {
 public:
  // How long the work runs before the window appears.
  static constexpr int kShowDelayMs = 500;

  // `caption` names the work ("Importing from CSV"), `doing` what is counted
  // ("Adding entries"), `unit` the counted things ("entries").
  ProgressWindow(QWidget* parent, const QString& caption, const QString& doing, const QString& unit);
  ~ProgressWindow() override;

  // A new stage of the same work: another text and count.
  void SetStage(const QString& doing, const QString& unit);
  // The core's progress function: shows `done` of `total`, lets events
  // through; false once the user cancelled.
  bool Step(size_t done, size_t total);
  catalog::ImportProgress Function();
  bool Cancelled() const { return cancelled_; }

  // Sets the delay before the window appears (tests show it at once);
  // returns the one before.
  static int SetShowDelay(int ms);

 protected:
  // Escape and the close box cancel, as the Cancel button does.
  void reject() override;

 private:
  void Cancel();
  void ShowCount(size_t done, size_t total);

  QLabel* text_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString doing_;
  QString unit_;
  QElapsedTimer clock_;
  QElapsedTimer since_events_;
  std::unique_ptr<ScanRepaints> repaints_;
  bool cancelled_ = false;
};

}  // namespace app
