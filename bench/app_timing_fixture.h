// Scaffolding of the main window's timings: an offscreen application and a
// catalog of 100,000 entries written once per run (TOMEKEEP_BENCH_ENTRIES
// sets another number, for example 1000000 for an 833 MB catalog).
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/program_home.h"
#include "dataset/dataset_startup.h"
#include "engine/startup.h"
#include "support/support_startup.h"
#include "tests/app/offscreen_application.h"
#include "tests/common/dbf_builder.h"

namespace app_timing {

// Unset, non-numeric, zero and negative values all end at 100000, since atoi gives 0 for text that
// does not start with a number.
inline int EntriesWanted() {
  const char* wanted = std::getenv("TOMEKEEP_BENCH_ENTRIES");
  const int entries = wanted != nullptr ? std::atoi(wanted) : 0;
  return entries > 0 ? entries : 100000;
}

// Read once during static initialization, so changing the environment variable later in the run
// has no effect.
inline const int kEntries = EntriesWanted();

inline std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

inline std::string CatalogRecord(int i) {
  // Four digits and the terminator: 1900 + i % 120 stays within 1900 to 2019, so entry 4242 gets
  // 1942.
  char year[5];
  std::snprintf(year, sizeof year, "%4d", 1900 + i % 120);
  std::string record = " " + Padded("Title number " + std::to_string(i), 80) +
                       Padded("Author " + std::to_string(i % 997), 80) + Padded("Publisher", 80) + year +
                       Padded("Genre", 80);
  // The deletion flag and the first five fields take 1 + 3 * 80 + 4 + 80 = 325 bytes; the blanks
  // up to 833 are the empty TAGS and FILE (254 each). The widths must match the fields declared in
  // CatalogHome.
  return Padded(std::move(record), 833);
}

// A catalog folder holding "Big" with kEntries entries, written once: the
// header laid out by DbfBuilder, the records streamed after it.
inline const QTemporaryDir& CatalogHome() {
  static QTemporaryDir home;
  static bool written = [] {
    const std::string folder = home.path().toStdString() + "/Catalogs";
    QDir().mkpath(QString::fromStdString(folder));
    testing_support::DbfBuilder table(0x03);
    table.Field("TITLE", 'C', 80).Field("AUTHOR", 'C', 80).Field("PUBLISHER", 'C', 80).Field("YEAR", 'N', 4);
    table.Field("GENRE", 'C', 80).Field("TAGS", 'C', 254).Field("FILE", 'C', 254);
    table.RecordCount(static_cast<uint32_t>(kEntries)).EndMarker(false);
    const std::string path = table.WriteTo(folder + "/Big.dbf");
    // Append mode keeps the header just written; the stream is closed when the lambda returns,
    // before a caller sees the folder.
    std::ofstream file(path, std::ios::binary | std::ios::app);
    for (int i = 0; i < kEntries; ++i) file << CatalogRecord(i);
    file << '\x1A';
    return true;
  }();
  (void)written;
  return home;
}

inline std::string CatalogFile() { return CatalogHome().path().toStdString() + "/Catalogs/Big.dbf"; }

// The process's resident memory in megabytes.
inline double ResidentMegabytes() {
  // The first two numbers are total and resident pages, counted here as 4096 bytes each: 25600
  // resident pages give 100 MB.
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Program {
  Program() {
    app_testing::OffscreenApplication();
    support::SupportStartupFor({"en", "US"});
    engine::EngineStartup();
    dataset::DatasetStartup();
    const std::string home = CatalogHome().path().toStdString();
    form = std::make_unique<app::TForm1>(app::CatalogsFolderIn(home), app::SettingsFileIn(home));
    form->show();
  }
  ~Program() {
    // Members are destroyed only after this body, so without the reset the form would outlive the
    // engine.
    form.reset();
    engine::EngineShutdown();
  }
  void Open() {
    form->CurrentCatalog.Name = "Big";
    form->OpenCatalog();
    // Runs the events queued by opening, so a timed Open includes them.
    QApplication::processEvents();
  }
  std::unique_ptr<app::TForm1> form;
};

}  // namespace app_timing
