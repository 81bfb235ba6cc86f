// Takes the README's screenshots of the real main window: the start page on a
// first start, the editor after a catalog was created and an entry added, and
// the search page with results and the tooltip of one of them, each through
// the same widgets a user works with. Runs on any display, for example Xvfb:
// docs/make-screenshots
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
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

// What the screen shows over the window: tooltips included.
bool SaveScreen(QWidget& window, const QString& path) {
  QApplication::processEvents();
  QTest::qWait(300);
  const QRect area = window.frameGeometry();
  if (!window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path)) {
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

struct Book {
  const char* title;
  const char* author;
  const char* publisher;
  const char* genre;
  const char* year;
  const char* tags;
  const char* file;
};

void AddBook(QWidget& form, const Book& book) {
  form.findChild<QAbstractButton*>("btnclearfields")->click();
  Type(form, "edtitle", QString::fromUtf8(book.title));
  Type(form, "cbauthor", QString::fromUtf8(book.author));
  Type(form, "cbtopic", QString::fromUtf8(book.publisher));
  Type(form, "cbgenre", QString::fromUtf8(book.genre));
  Type(form, "edyear", QString::fromUtf8(book.year));
  Type(form, "edtags", QString::fromUtf8(book.tags));
  form.findChild<QLineEdit*>("edfile")->setText(QString::fromUtf8(book.file));
  form.findChild<QAbstractButton*>("btnaddnew")->click();
}

// The search page after looking for `key`, the mouse resting on the first line.
bool SaveSearch(app::TForm1& form, const QString& key, const QString& path) {
  form.findChild<QAction*>("mnusearch")->trigger();
  Type(form, "edkey", key);
  form.findChild<QAbstractButton*>("btnsearch")->click();
  auto* results = form.findChild<QTreeView*>("lvresult");
  results->selectionModel()->select(results->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const QPoint spot = results->visualRect(results->model()->index(0, 0)).center();
  QHelpEvent hover(QEvent::ToolTip, spot, results->viewport()->mapToGlobal(spot));
  QApplication::sendEvent(results->viewport(), &hover);
  return SaveScreen(form, path);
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

    static constexpr Book kMoreBooks[] = {
        {"The Dispossessed", "Ursula K. Le Guin", "Harper & Row", "Science Fiction", "1974", "hainish, anarres",
         "/home/reader/Books/dispossessed.epub"},
        {"Kind of Blue", "Miles Davis", "Columbia", "Jazz", "1959", "modal, trumpet", "/home/reader/Music/so-what.flac"},
        {"A Wizard of Earthsea", "Ursula K. Le Guin", "Parnassus", "Fantasy", "1968", "earthsea", ""},
        {"Blue Train", "John Coltrane", "Blue Note", "Jazz", "1957", "hard bop", "/home/reader/Music/blue-train.ogg"},
        {"The Lathe of Heaven", "Ursula K. Le Guin", "Scribner", "Science Fiction", "1971", "dreams", ""},
    };
    for (const Book& book : kMoreBooks) AddBook(form, book);
    if (!SaveSearch(form, "le guin", folder + "/search.png")) code = 1;
    form.close();
  }
  app::InstallModalServices(nullptr);
  support::InstallUiServices(nullptr);
  engine::EngineShutdown();
  return code;
}
