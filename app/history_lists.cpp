// The value history lists of the open catalog: the drop-down lists of the
// author, publisher and genre boxes and their files beside the catalog.
#include <QComboBox>

#include "app/history_files.h"
#include "app/main_window.h"
#include "app/text_edge.h"

namespace app {

namespace {

// Lines of the drop-down lists are 15 pixels high.
constexpr int kItemHeight = 15;

void AddItem(QComboBox& combo, const QString& text) {
  combo.addItem(text);
  combo.setItemData(combo.count() - 1, QSize(0, kItemHeight), Qt::SizeHintRole);
}

std::vector<std::string> ItemsOf(const QComboBox& combo) {
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(combo.count()));
  for (int i = 0; i < combo.count(); ++i) items.push_back(ToAnsiLossy(combo.itemText(i)));
  return items;
}

// Replaces the list and keeps the text shown in the box.
void ReplaceItems(QComboBox& combo, const std::vector<std::string>& items) {
  const QString shown = combo.currentText();
  combo.clear();
  for (const std::string& item : items) AddItem(combo, ToQt(item));
  combo.setCurrentIndex(-1);
  combo.setEditText(shown);
}

}  // namespace

bool TForm1::AddShownValue(QComboBox& combo) {
  const QString text = combo.currentText();
  if (text.isEmpty()) return false;
  // Qt::MatchFixedString compares whole texts without regard to case.
  if (combo.findText(text, Qt::MatchFixedString) >= 0) return false;
  AddItem(combo, text);
  combo.setEditText(text);
  return true;
}

void TForm1::cbOnExit(QComboBox& combo) {
  // With no catalog open there are no files to write to.
  if (!CurrentCatalog.IsOpen) return;
  if (AddShownValue(combo)) SaveCombos();
}

void TForm1::SaveCombos() {
  AddShownValue(*cbauthor_);
  AddShownValue(*cbtopic_);
  AddShownValue(*cbgenre_);
  WriteHistoryFile(CatalogPath(kAuthorSuffix), ItemsOf(*cbauthor_));
  WriteHistoryFile(CatalogPath(kPublisherSuffix), ItemsOf(*cbtopic_));
  WriteHistoryFile(CatalogPath(kGenreSuffix), ItemsOf(*cbgenre_));
}

void TForm1::LoadCombos() {
  const std::pair<const char*, QComboBox*> lists[] = {
      {kAuthorSuffix, cbauthor_}, {kPublisherSuffix, cbtopic_}, {kGenreSuffix, cbgenre_}};
  for (const auto& [suffix, combo] : lists) {
    if (const std::optional<std::vector<std::string>> lines = ReadHistoryFile(CatalogPath(suffix))) {
      ReplaceItems(*combo, *lines);
    }
  }
}

}  // namespace app
