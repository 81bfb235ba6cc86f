// The value history lists of the open catalog as the drop-down lists of the
// author, publisher and genre boxes. The catalog keeps the lists and their
// files; the boxes show them.
#include <QComboBox>

#include "app/main_window.h"
#include "app/messages.h"
#include "app/text_edge.h"

namespace app {

namespace {

// Lines of the drop-down lists are 15 pixels high.
constexpr int kItemHeight = 15;

constexpr catalog::HistoryKind kKinds[] = {catalog::kAuthors, catalog::kPublishers, catalog::kGenres};

void AddItem(QComboBox& combo, const QString& text) {
  combo.addItem(text);
  combo.setItemData(combo.count() - 1, QSize(0, kItemHeight), Qt::SizeHintRole);
}

// Appends the values after the box's last item, keeping the text shown.
void AppendItems(QComboBox& combo, const std::vector<std::string>& values) {
  const QString shown = combo.currentText();
  for (size_t i = static_cast<size_t>(combo.count()); i < values.size(); ++i) AddItem(combo, ToQt(values[i]));
  combo.setEditText(shown);
}

// Replaces the list and keeps the text shown in the box.
void ReplaceItems(QComboBox& combo, const std::vector<std::string>& values) {
  const QString shown = combo.currentText();
  combo.clear();
  for (const std::string& value : values) AddItem(combo, ToQt(value));
  combo.setCurrentIndex(-1);
  combo.setEditText(shown);
}

}  // namespace

QComboBox* TForm1::HistoryBox(catalog::HistoryKind kind) const {
  const std::array<QComboBox*, catalog::kHistoryCount> boxes = {cbauthor_, cbtopic_, cbgenre_};
  return boxes[kind];
}

catalog::HistoryValues TForm1::ShownValues() const {
  catalog::HistoryValues shown;
  for (const catalog::HistoryKind kind : kKinds) shown[kind] = ToAnsiLossy(HistoryBox(kind)->currentText());
  return shown;
}

void TForm1::ShowAddedHistory() {
  for (const catalog::HistoryKind kind : kKinds) AppendItems(*HistoryBox(kind), core_.History().List(kind));
}

void TForm1::cbOnExit(QComboBox& combo) {
  // With no catalog open there are no files to write to.
  if (!CurrentCatalog.IsOpen) return;
  for (const catalog::HistoryKind kind : kKinds) {
    if (HistoryBox(kind) != &combo) continue;
    if (core_.History().Add(kind, ToAnsiLossy(combo.currentText()))) SaveCombos();
  }
}

void TForm1::SaveCombos() {
  const catalog::Outcome saved = core_.SaveHistory(ShownValues());
  ShowAddedHistory();
  catalog::ThrowIfFailed(saved);
}

void TForm1::LoadCombos() {
  const catalog::Result<std::array<bool, catalog::kHistoryCount>> loaded = core_.LoadHistory();
  catalog::ThrowIfFailed(loaded);
  for (const catalog::HistoryKind kind : kKinds) {
    if (loaded.value[kind]) ReplaceItems(*HistoryBox(kind), core_.History().List(kind));
  }
}

}  // namespace app
