// A main window working on real catalog tables in the test's own folder, with
// helpers that act through its widgets and read the table file's bytes.
#pragma once

#include <QAction>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTreeView>
#include <cstdint>
#include <filesystem>

#include "tests/app/app_fixture.h"
#include "tests/common/catalog_bytes.h"

namespace app_testing {

using testing_support::CatalogField;
using testing_support::TableBytes;
using enum testing_support::CatalogField;

// Tests fill this by position and Shown() returns it the same way. All members are strings, so a
// changed order would still compile and silently mix up the fields.
struct Entry {
  QString title, author, publisher, year, genre, tags, file;
};

class CatalogTest : public AppTest {
 protected:
  app::TForm1& CreateCatalog(const QString& name) {
    // Queued before the trigger, because the modal dialog runs inside trigger() and needs its
    // answer ready by then.
    modals_.scripts.push_back(NameNewCatalog(name));
    Child<QAction>(Form(), "mnunew").trigger();
    return Form();
  }
  void OpenFromDialog(const QString& name) {
    // The name is captured by value because the script is stored and run later.
    modals_.scripts.push_back([name](QDialog& dialog) {
      auto& list = Child<QListWidget>(dialog, "lbcatalogs");
      // An exact match keeps "Vol.2" from also finding a longer name, and the size check stops the
      // script before front() is used on an empty list.
      const QList<QListWidgetItem*> found = list.findItems(name, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      list.setCurrentItem(found.front());
      Click(dialog, "btnopen");
    });
    Child<QAction>(Form(), "mnuopen").trigger();
  }
  // Changes the fields without pressing a button, so a test can leave them unsaved. setEditText
  // leaves the drop-down lists as they are, and setText works on the read-only file field.
  void Fill(const Entry& entry) {
    Child<QLineEdit>(Form(), "edtitle").setText(entry.title);
    Child<QComboBox>(Form(), "cbauthor").setEditText(entry.author);
    Child<QComboBox>(Form(), "cbtopic").setEditText(entry.publisher);
    Child<QLineEdit>(Form(), "edyear").setText(entry.year);
    Child<QComboBox>(Form(), "cbgenre").setEditText(entry.genre);
    Child<QLineEdit>(Form(), "edtags").setText(entry.tags);
    Child<QLineEdit>(Form(), "edfile").setText(entry.file);
  }
  Entry Shown() {
    return {Child<QLineEdit>(Form(), "edtitle").text(),     Child<QComboBox>(Form(), "cbauthor").currentText(),
            Child<QComboBox>(Form(), "cbtopic").currentText(), Child<QLineEdit>(Form(), "edyear").text(),
            Child<QComboBox>(Form(), "cbgenre").currentText(), Child<QLineEdit>(Form(), "edtags").text(),
            Child<QLineEdit>(Form(), "edfile").text()};
  }
  void Add(const Entry& entry) {
    Fill(entry);
    Click(Form(), "btnaddnew");
  }
  QTreeView& List() { return Child<QTreeView>(Form(), "lvrecords"); }
  // Reads column 0 from top to bottom, so comparisons also check the order of the lines.
  QStringList Titles() {
    QStringList titles;
    for (int row = 0; row < List().model()->rowCount(); ++row) titles << List().model()->index(row, 0).data().toString();
    return titles;
  }
  // Replaces the selection with one whole row. Doing it through the selection model sends the same
  // change signal as a user's choice, which is what loads the entry into the fields.
  void SelectLine(int line) {
    List().selectionModel()->select(List().model()->index(line, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Gives -1 when no line is selected.
  int SelectedLine() {
    const QModelIndexList rows = List().selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
  }
  QString Page() { return Child<QStackedWidget>(Form(), "pages").currentWidget()->objectName(); }
  TableBytes Table(const std::string& name) { return TableBytes(CatalogFile(name + ".dbf")); }
  // The suffix includes its point, as in ".author". The bytes come back unconverted, so line ends
  // show up as "\r\n".
  std::string History(const std::string& name, const std::string& suffix) {
    const std::vector<unsigned char> bytes = testing_support::ReadAllBytes(CatalogFile(name + suffix));
    return {bytes.begin(), bytes.end()};
  }
  bool Exists(const std::string& file) { return std::filesystem::exists(CatalogFile(file)); }
};

}  // namespace app_testing
