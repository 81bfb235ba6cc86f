// Takes the README's screenshots of the real main window: the start page on a
// first start, the editor after a catalog was created and an entry added, and
// the search page with results and the tooltip of one of them, the editor
// showing an entry's cover, the statistics window and the audio window
// playing a file, the start page with three catalogs and a search in all of
// them, each through the same widgets a user works with. Runs on any display, for example Xvfb:
// docs/make-screenshots
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QHelpEvent>
#include <QComboBox>
#include <QDialog>
#include <QFile>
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
#include "app/cover_view.h"
#include "app/main_window.h"
#include "app/modal_services.h"
#include "app/program_home.h"
#include "app/qt_ui_services.h"
#include "platform/audio/audio_system.h"
#include "platform/ini_file.h"
#include "dataset/dataset_startup.h"
#include "engine/startup.h"
#include "support/support_startup.h"

namespace {

bool Save(QWidget& window, const QString& path);

// Answers the program's dialogs instead of a user: names the new catalog, and
// takes the pictures of the import's mapping dialog and of the audio window
// while it plays.
class ScriptedDialogs : public app::ModalServices {
 public:
  ScriptedDialogs(QString audioPicture, QString statisticsPicture)
      : audio_picture_(std::move(audioPicture)), statistics_picture_(std::move(statisticsPicture)) {}
  void ShowModal(QDialog& dialog) override {
    if (dialog.objectName() == "catalognewfrm") {
      dialog.findChild<QLineEdit*>("catalogname")->setText(next_catalog_);
      dialog.findChild<QAbstractButton*>("btnok")->click();
    } else if (dialog.objectName() == "importfrm") {
      dialog.show();
      saved_import_ = QTest::qWaitForWindowExposed(&dialog) && Save(dialog, import_picture_);
      dialog.reject();
    } else if (dialog.objectName() == "audiofrm") {
      dialog.show();
      saved_audio_ = QTest::qWaitForWindowExposed(&dialog) && Save(dialog, audio_picture_);
      dialog.close();
    } else if (dialog.objectName() == "statisticsfrm") {
      dialog.show();
      saved_statistics_ = QTest::qWaitForWindowExposed(&dialog) && Save(dialog, statistics_picture_);
      dialog.close();
    }
  }
  std::optional<QString> ChooseFileToOpen(QWidget*, const app::OpenFileRequest&) override {
    if (csv_file_.isEmpty()) return std::nullopt;
    return csv_file_;
  }
  std::optional<QString> ChooseFolder(QWidget*, const app::FolderRequest&) override { return std::nullopt; }
  std::optional<QString> ChooseFileToSave(QWidget*, const app::SaveFileRequest&) override { return std::nullopt; }
  bool SavedAudio() const { return saved_audio_; }
  bool SavedStatistics() const { return saved_statistics_; }
  // The next import opens `csv` and takes the mapping dialog's picture.
  void ImportCsv(const QString& csv, const QString& picture) {
    csv_file_ = csv;
    import_picture_ = picture;
  }
  bool SavedImport() const { return saved_import_; }
  // The name the next new catalog is given.
  void NameNextCatalog(const QString& name) { next_catalog_ = name; }

 private:
  QString next_catalog_ = QStringLiteral("Library");
  QString audio_picture_;
  QString statistics_picture_;
  bool saved_audio_ = false;
  bool saved_statistics_ = false;
  QString csv_file_;
  QString import_picture_;
  bool saved_import_ = false;
};

// A few seconds of quiet 16-bit mono sound at 8 kHz, as a WAV file.
bool WriteQuietWav(const QString& path) {
  constexpr uint32_t kRate = 8000;
  constexpr uint32_t kDataBytes = kRate * 2 * 5;
  QByteArray bytes;
  // Little-endian numbers of `size` bytes.
  const auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  bytes.append("RIFF");
  put(36 + kDataBytes, 4);
  bytes.append("WAVEfmt ");
  put(16, 4);
  put(1, 2);          // PCM
  put(1, 2);          // mono
  put(kRate, 4);
  put(kRate * 2, 4);  // bytes per second
  put(2, 2);          // bytes per frame
  put(16, 2);         // bits per sample
  bytes.append("data");
  put(kDataBytes, 4);
  bytes.append(QByteArray(kDataBytes, '\0'));
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An album cover of 600 x 600 pixels, drawn: a deep blue field, a pale disc
// and the album's name.
bool WriteAlbumCover(const QString& path, const QString& title) {
  QImage cover(600, 600, QImage::Format_RGB32);
  QPainter painter(&cover);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient field(0, 0, 600, 600);
  field.setColorAt(0, QColor(0x1B, 0x3A, 0x6B));
  field.setColorAt(1, QColor(0x06, 0x12, 0x2A));
  painter.fillRect(cover.rect(), field);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xE8, 0xD9, 0xB5));
  painter.drawEllipse(QPointF(380, 250), 150, 150);
  painter.setBrush(QColor(0x1B, 0x3A, 0x6B));
  painter.drawEllipse(QPointF(380, 250), 22, 22);
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(64);
  font.setItalic(true);
  painter.setFont(font);
  painter.setPen(QColor(0xF4, 0xEE, 0xE0));
  painter.drawText(QRect(40, 440, 520, 120), Qt::AlignLeft | Qt::AlignVCenter, title);
  painter.end();
  return cover.save(path, "jpeg", 90);
}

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

// A few rows of a Goodreads library export, one of them a book the catalog
// holds already.
bool WriteGoodreadsExport(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(
      "Book Id,Title,Author,Author l-f,ISBN,My Rating,Publisher,Year Published,Original Publication Year,"
      "Bookshelves,Exclusive Shelf\n"
      "1,The Left Hand of Darkness,Ursula K. Le Guin,\"Le Guin, Ursula K.\",=\"0441478123\",5,Ace Books,2000,1969,"
      "\"hainish, classic\",read\n"
      "2,Kindred,Octavia E. Butler,\"Butler, Octavia E.\",=\"0807083054\",5,Beacon Press,2004,1979,,read\n"
      "3,Piranesi,Susanna Clarke,\"Clarke, Susanna\",=\"1635575630\",4,Bloomsbury,2020,2020,fantasy,read\n"
      "4,The Fifth Season,N. K. Jemisin,\"Jemisin, N. K.\",=\"0316229296\",0,Orbit,2015,2015,broken-earth,to-read\n"
      "5,Middlemarch,George Eliot,\"Eliot, George\",=\"0141439548\",0,Penguin Classics,2003,1871,,to-read\n"
      "6,Ninefox Gambit,Yoon Ha Lee,\"Lee, Yoon Ha\",=\"1781084491\",4,Solaris,2016,2016,\"hexarchate, space\",read\n");
  return file.flush();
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

// The search in all catalogs after looking for `key`, the mouse resting on
// the first line.
bool SaveSearchAll(app::TForm1& form, const QString& key, const QString& path) {
  form.findChild<QAction*>("mnuSearchAll")->trigger();
  Type(form, "edkey", key);
  form.findChild<QAbstractButton*>("btnsearch")->click();
  auto* results = form.findChild<QTreeView*>("lvallresults");
  results->selectionModel()->select(results->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const QPoint spot = results->visualRect(results->model()->index(0, 1)).center();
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
  ScriptedDialogs modals(folder + "/audio-window.png", folder + "/statistics.png");
  app::InstallModalServices(&modals);
  // The picture needs no sound card.
  qputenv(platform::audio::kOutputEnvironmentVariable, "nosound");

  int code = 0;
  {
    const std::string programFolder = home.path().toStdString();
    app::TForm1 form(app::CatalogsFolderIn(programFolder), app::SettingsFileIn(programFolder));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    if (!Save(form, folder + "/start-page-first.png")) code = 1;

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

    // Back in the editor: an album whose folder holds its cover picture.
    form.findChild<QAbstractButton*>("btnback")->click();
    const QString album = home.path() + "/Music/Sketches of Spain";
    const QByteArray track = (album + "/Concierto de Aranjuez.wav").toUtf8();
    if (!QDir().mkpath(album) || !WriteQuietWav(QString::fromUtf8(track)) ||
        !WriteAlbumCover(album + "/cover.jpg", QStringLiteral("Sketches of Spain"))) {
      code = 1;
    }
    AddBook(form, {"Sketches of Spain", "Miles Davis", "Columbia", "Jazz", "1960", "orchestra, flamenco",
                   track.constData()});
    list->selectionModel()->select(list->model()->index(list->model()->rowCount() - 1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto* cover = form.findChild<app::CoverView*>("imgcover");
    if (!QTest::qWaitFor([cover] { return !cover->Loading(); }, 10000)) code = 1;
    if (!Save(form, folder + "/editor-cover.png")) code = 1;

    form.mnustatisticsClick();
    if (!modals.SavedStatistics()) code = 1;
    // File -> Import from CSV with a Goodreads export: the mapping dialog.
    const QString csv = home.path() + "/goodreads_library_export.csv";
    if (!WriteGoodreadsExport(csv)) code = 1;
    modals.ImportCsv(csv, folder + "/import-mapping.png");
    form.mnuimportcsvClick();
    if (!modals.SavedImport()) code = 1;

    // The program's own player, chosen in the preferences, playing a file.
    const QString song = home.path() + "/So What.wav";
    if (!WriteQuietWav(song) || platform::WritePrivateProfileString("Audio", "PlayerType", "1", form.SettingsFile())) {
      code = 1;
    }
    form.ShowFile(song.toStdString());
    if (!modals.SavedAudio()) code = 1;

    // Two more catalogs, then the start page listing all three and a search
    // in all of them.
    static constexpr Book kRecords[] = {
        {"Blue", "Joni Mitchell", "Reprise", "Folk", "1971", "vinyl", "/home/reader/Music/blue.flac"},
        {"Blue Lines", "Massive Attack", "Wild Bunch", "Trip Hop", "1991", "bristol", ""},
        {"Rhapsody in Blue", "George Gershwin", "Columbia", "Classical", "1924", "piano", ""},
        {"A Love Supreme", "John Coltrane", "Impulse!", "Jazz", "1965", "", ""},
    };
    static constexpr Book kFilms[] = {
        {"Blue Velvet", "David Lynch", "De Laurentiis", "Thriller", "1986", "dvd", ""},
        {"Three Colours: Blue", "Krzysztof Kieslowski", "MK2", "Drama", "1993", "trilogy", ""},
        {"Stalker", "Andrei Tarkovsky", "Mosfilm", "Science Fiction", "1979", "", ""},
    };
    modals.NameNextCatalog(QStringLiteral("Music"));
    form.mnunewClick();
    for (const Book& book : kRecords) AddBook(form, book);
    modals.NameNextCatalog(QStringLiteral("Films"));
    form.mnunewClick();
    for (const Book& book : kFilms) AddBook(form, book);
    form.mnucloseClick();
    if (!Save(form, folder + "/start-page.png")) code = 1;
    if (!SaveSearchAll(form, "blue", folder + "/search-all.png")) code = 1;
    form.close();
  }
  app::InstallModalServices(nullptr);
  support::InstallUiServices(nullptr);
  engine::EngineShutdown();
  return code;
}
