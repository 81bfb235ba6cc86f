// The dialogs of File -> Import from CSV: the mapping dialog lists the
// file's columns beside the seven catalog fields (a box per field, filled in
// from the headers of common exports), previews the first rows as the
// catalog would store them with the duplicates marked, and asks whether
// duplicates are kept; the problems dialog lists every value the catalog
// cannot store, by row and column, before anything is written, and lets the
// user stop or import them cut or replaced.
#pragma once

#include <QDialog>
#include <array>

#include "catalog/import_csv.h"
#include "catalog/import_existing.h"
#include "catalog/import_plan.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace app {

class ImportMappingDialog : public QDialog {
 public:
  // Rows shown in the preview.
  static constexpr int kPreviewRows = 50;
  // The preview's columns: the file's line, a note, then the seven fields.
  static constexpr int kLineColumn = 0;
  static constexpr int kNoteColumn = 1;
  static constexpr int kFirstFieldColumn = 2;

  // `file_name` names the file in the dialog. The file and the catalog's
  // entries must outlive the dialog.
  ImportMappingDialog(QWidget* parent, catalog::CsvImport& file, const catalog::ExistingEntries& existing,
                      const QString& file_name);

  bool Confirmed() const { return confirmed_; }
  bool KeepDuplicates() const;
  // The file's rows checked against the catalog under the chosen mapping.
  const catalog::ImportPlan& Plan() const { return plan_; }

 private:
  void BuildMappingBoxes(QGridLayout* grid);
  // The mapping the boxes show.
  catalog::ColumnMapping ChosenMapping() const;
  // A column given to one field is taken from the others.
  void MappingChanged(int field);
  void Replan();
  void FillPreview();
  void btnimportClick();

  catalog::CsvImport& file_;
  const catalog::ExistingEntries& existing_;
  catalog::ImportPlan plan_;
  std::array<QComboBox*, catalog::kEntryFieldCount> boxes_ = {};
  QTableWidget* preview_ = nullptr;
  QLabel* summary_ = nullptr;
  QCheckBox* keep_duplicates_ = nullptr;
  QPushButton* import_ = nullptr;
  bool updating_ = false;
  bool confirmed_ = false;
};

class ImportProblemsDialog : public QDialog {
 public:
  explicit ImportProblemsDialog(QWidget* parent, const catalog::ImportPlan& plan);

  // True when the user chose to import the values cut or replaced.
  bool MendChosen() const { return mend_; }

 private:
  bool mend_ = false;
};

// The caption of a catalog field in the import's dialogs ("Title", ...).
QString FieldCaption(int field);

}  // namespace app
