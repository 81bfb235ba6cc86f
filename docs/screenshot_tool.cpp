// Takes the README's screenshots of the real main window: the start page on a
// first start, then the editor after a catalog was created and an entry added,
// each through the same widgets a user works with. Runs on any display, for
// example Xvfb:  docs/make-screenshots
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>
#include <deque>
#include <functional>

#include "app/app_style.h"
#include "app/main_window.h"
#include "app/modal_services.h"
#include "app/qt_ui_services.h"
#include "dataset/dataset_startup.h"
#include "engine/startup.h"
#include "support/support_startup.h"

namespace {

// Fills in the new-catalog dialog instead of waiting for a user.
class NameTheCatalog : public app::ModalServices {
 public:
  void ShowModal(QDialog& dialog) override {
    dialog.findChild<QLineEdit*>("catalogname")->setText("Books");
    dialog.findChild<QAbstractButton*>("btnok")->click();
  }
  std::optional<QString> ChooseFileToOpen(QWidget*, const app::OpenFileRequest&) override { return std::nullopt; }
};

bool Save(QWidget& window, const QString& path) {
  QApplication::processEvents();
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

void Type(QWidget& form, const char* field, const QString& text) {
  QWidget* widget = form.findChild<QWidget*>(field);
  widget->setFocus();
  QTest::keyClicks(widget, text);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tomekeep-screenshot FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir home;
  support::SupportStartupFor({"en", "US"});
  engine::EngineStartup();
  dataset::DatasetStartup();
  app::ApplyProgramStyle(application);
  app::QtUiServices ui;
  support::InstallUiServices(&ui);
  NameTheCatalog modals;
  app::InstallModalServices(&modals);

  int code = 0;
  {
    app::TForm1 form((home.path() + "/Catalogs").toStdString());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    if (!Save(form, folder + "/start-page.png")) code = 1;

    form.mnunewClick();
    Type(form, "edtitle", "The Left Hand of Darkness");
    Type(form, "cbauthor", "Ursula K. Le Guin");
    Type(form, "cbtopic", "Ace Books");
    Type(form, "cbgenre", "Science Fiction");
    Type(form, "edyear", "1969");
    Type(form, "edtags", "hainish, classic");
    form.findChild<QToolButton*>("btnaddnew")->click();
    // Choosing the new line loads the entry back into the fields.
    auto* list = form.findChild<QTreeView*>("lvrecords");
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    list->setFocus();
    if (!Save(form, folder + "/editor.png")) code = 1;
    form.close();
  }
  app::InstallModalServices(nullptr);
  support::InstallUiServices(nullptr);
  engine::EngineShutdown();
  return code;
}
