/*
 * Builds the two dialogs that stand between reading an import and writing it: one maps file
 * columns to catalog fields, the other lists values that do not fit. In the first, a changed box
 * leads through MappingChanged to Replan, which hands the mapping to the file, gets a new plan and
 * redraws preview, summary and buttons from it. The plan kept in plan_ thus follows the boxes.
 * Neither dialog writes to the catalog; the caller reads the choices once the dialog has closed.
 */
#include "app/import_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/text_edge.h"

namespace app {

namespace {

// Indexed by field number, so the order must be that of the catalog's entry fields. It differs
// from the entry list's columns, where Genre comes before Year.
constexpr const char* kFieldCaptions[catalog::kEntryFieldCount] = {"Title",  "Author / Artist", "Album / Publisher",
                                                                   "Year",   "Genre",           "Tags",
                                                                   "File Location"};
constexpr char kNoColumnItem[] = "(none)";
// Duplicates and rows that are left out are shaded in the preview.
const QColor kDuplicateShade(255, 243, 205);
const QColor kLeftOutShade(248, 215, 218);

// Writes the number with the user's digit grouping and picks the word: 1 gives "1 row", 0 gives "0
// rows", and 1500 gives "1,500 rows" in an American locale.
QString Count(size_t n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(QLocale().toString(static_cast<qulonglong>(n)),
                                     QString::fromLatin1(n == 1 ? one : many));
}

QString EncodingName(catalog::CsvEncoding encoding) {
  switch (encoding) {
    case catalog::CsvEncoding::kUtf8:
      return QStringLiteral("UTF-8");
    case catalog::CsvEncoding::kUtf8WithByteOrderMark:
      return QStringLiteral("UTF-8 with byte-order mark");
    case catalog::CsvEncoding::kWindows1252:
      return QStringLiteral("Windows-1252");
  }
  return {};
}

// Semicolons and tabs are named; whatever else comes in is reported as commas.
QString SeparatorName(char separator) {
  switch (separator) {
    case ';':
      return QStringLiteral("semicolons");
    case '\t':
      return QStringLiteral("tabs");
    default:
      return QStringLiteral("commas");
  }
}

// What the preview's note column says of a row.
QString NoteOf(const catalog::PlannedEntry& planned) {
  // The first match wins, so the tests run from what keeps a row out to what merely alters it. A
  // row that is both untitled and a duplicate is noted as left out, in step with the shading in
  // FillPreview.
  if (planned.refused) return QStringLiteral("cannot be imported");
  if (planned.untitled) return QStringLiteral("no title: left out");
  if (planned.duplicate) return QStringLiteral("duplicate");
  if (planned.mended) return QStringLiteral("does not fit");
  return {};
}

QString StoredText(const catalog::PlannedEntry& planned, int field) {
  // Year 0 stands for no year and is shown blank, not as "0".
  if (field == catalog::kYearField) return planned.entry.year == 0 ? QString() : QString::number(planned.entry.year);
  return ToQt(planned.entry.Text(field));
}

}  // namespace

// The field must be a valid field number; it indexes the table unchecked.
QString FieldCaption(int field) { return QString::fromLatin1(kFieldCaptions[field]); }

// The file is taken as non-const because every Replan sets the chosen mapping on it. The first
// Replan comes near the end, as it uses the boxes, the preview, the summary, the check box and the
// Import button.
ImportMappingDialog::ImportMappingDialog(QWidget* parent, catalog::CsvImport& file,
                                         const catalog::ExistingEntries& existing, const QString& file_name)
    : QDialog(parent), file_(file), existing_(existing) {
  setObjectName("importfrm");
  setWindowTitle(QStringLiteral("Import from CSV"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  // The bold tag makes the label rich text, so the file name is escaped; otherwise a name with "<"
  // or "&" would be read as markup. All four values go in with one arg call, so a "%2" within the
  // file name stays as it is.
  auto* about = new QLabel(QStringLiteral("<b>%1</b>: %2, %3, values separated by %4")
                               .arg(file_name.toHtmlEscaped(), Count(file.Rows().size(), "row", "rows"),
                                    EncodingName(file.Encoding()), SeparatorName(file.Separator())),
                           this);
  about->setObjectName("lblfile");
  layout->addWidget(about);

  auto* columns = new QGroupBox(QStringLiteral("Which column fills each field"), this);
  auto* grid = new QGridLayout(columns);
  BuildMappingBoxes(grid);
  layout->addWidget(columns);

  auto* preview_label = new QLabel(
      QStringLiteral("Preview of the first rows, as the catalog will store them (duplicates shaded):"), this);
  layout->addWidget(preview_label);
  preview_ = new QTableWidget(this);
  preview_->setObjectName("tvpreview");
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->setSelectionBehavior(QAbstractItemView::SelectRows);
  preview_->verticalHeader()->hide();
  // Rows are one and a half text lines high: a font height of 16 gives 24 pixels.
  preview_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + fontMetrics().height() / 2);
  preview_->setColumnCount(kFirstFieldColumn + catalog::kEntryFieldCount);
  // The headers must match the column numbers FillPreview uses: the line, the note, then one
  // column for each field.
  QStringList headers = {QStringLiteral("Line"), QStringLiteral("Note")};
  for (int field = 0; field < catalog::kEntryFieldCount; ++field) headers << FieldCaption(field);
  preview_->setHorizontalHeaderLabels(headers);
  preview_->horizontalHeader()->setStretchLastSection(true);
  preview_label->setBuddy(preview_);
  // The stretch factor gives the preview the extra height when the dialog grows.
  layout->addWidget(preview_, 1);

  summary_ = new QLabel(this);
  summary_->setObjectName("lblsummary");
  summary_->setWordWrap(true);
  layout->addWidget(summary_);

  auto* bottom = new QHBoxLayout;
  keep_duplicates_ = new QCheckBox(QStringLiteral("&Keep duplicates"), this);
  keep_duplicates_->setObjectName("ckkeepduplicates");
  keep_duplicates_->setToolTip(
      QStringLiteral("Also add the rows whose title and author (capitals or not) the catalog, or an earlier row, "
                     "holds already"));
  bottom->addWidget(keep_duplicates_);
  bottom->addStretch();
  import_ = new QPushButton(QStringLiteral("&Import"), this);
  import_->setObjectName("btnimport");
  import_->setDefault(true);
  connect(import_, &QPushButton::clicked, this, [this] { btnimportClick(); });
  bottom->addWidget(import_);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName("btncancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);

  Replan();
  // Aims at about 130 characters by 40 text lines, but at most nine tenths of the parent's screen.
  // With 7 by 16 pixel characters that is 910 by 640, cut to 720 by 540 where 800 by 600 is
  // available. Without a parent there is no limit.
  const QSize wanted(fontMetrics().averageCharWidth() * 130, fontMetrics().height() * 40);
  resize(wanted.boundedTo(parent ? parent->screen()->availableSize() * 9 / 10 : wanted));
}

void ImportMappingDialog::BuildMappingBoxes(QGridLayout* grid) {
  const catalog::ColumnMapping& guessed = file_.Mapping();
  constexpr int kRowsPerColumn = 4;
  for (int field = 0; field < catalog::kEntryFieldCount; ++field) {
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("cbmap_%1").arg(QString::fromLatin1(catalog::EntryFieldName(field))));
    // The "(none)" item must stay first: MappingChanged clears a box by choosing index 0, and file
    // columns follow one place later.
    box->addItem(QString::fromLatin1(kNoColumnItem), catalog::kNoColumn);
    for (size_t column = 0; column < file_.Columns().size(); ++column) {
      box->addItem(QString::fromStdString(file_.Columns()[column]), static_cast<int>(column));
    }
    // A guess of file column 2 selects item 3, since item 0 is "(none)". This runs before the
    // signal is connected, so setting the guesses does not start a Replan while boxes_ is still
    // being filled.
    box->setCurrentIndex(guessed.Maps(field) ? guessed.ColumnOf(field) + 1 : 0);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* label = new QLabel(FieldCaption(field) + QStringLiteral(":"), this);
    label->setBuddy(box);
    // Fields run down four rows, then go on in the next pair of grid columns. Field 5 lands in row
    // 1, with its label in column 2 and its box in column 3.
    const int row = field % kRowsPerColumn;
    const int column = field / kRowsPerColumn * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    connect(box, &QComboBox::currentIndexChanged, this, [this, field] { MappingChanged(field); });
    boxes_[field] = box;
  }
  // Columns 1 and 3 hold the boxes, so they take the spare width and the labels stay narrow.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

// Reads the column number stored with each box's item, not its index or caption, so file columns
// with equal names stay distinct.
catalog::ColumnMapping ImportMappingDialog::ChosenMapping() const {
  catalog::ColumnMapping mapping;
  for (int field = 0; field < catalog::kEntryFieldCount; ++field) {
    mapping.columns[field] = boxes_[field]->currentData().toInt();
  }
  return mapping;
}

// Lets a file column fill at most one field. If column 0 fills Title and the user chooses it for
// the author, Title falls back to "(none)", and Import is disabled until a title column is chosen.
void ImportMappingDialog::MappingChanged(int field) {
  if (updating_) return;
  // Clearing another box emits the same signal and would enter here again; the flag stops that, so
  // one choice by the user leads to one Replan.
  updating_ = true;
  const int column = boxes_[field]->currentData().toInt();
  // "(none)" is exempt, as several fields may be left unfilled.
  if (column != catalog::kNoColumn) {
    for (int other = 0; other < catalog::kEntryFieldCount; ++other) {
      if (other != field && boxes_[other]->currentData().toInt() == column) boxes_[other]->setCurrentIndex(0);
    }
  }
  updating_ = false;
  Replan();
}

void ImportMappingDialog::Replan() {
  // Checking every row of a large file takes a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every way out, an exception included; override cursors stack, so each
  // set needs its restore.
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  // The mapping must be set before Plan, which works out the entries from it.
  file_.SetMapping(ChosenMapping());
  plan_ = file_.Plan(existing_);
  FillPreview();

  const size_t duplicates = plan_.DuplicateCount();
  const size_t untitled = static_cast<size_t>(std::count_if(plan_.entries.begin(), plan_.entries.end(),
                                                            [](const catalog::PlannedEntry& e) { return e.untitled; }));
  QStringList parts;
  // Rows and duplicates are always counted, the other two only when there are some. Three rows
  // with one duplicate read "3 rows with values, 1 duplicate (title and author in the catalog
  // already)."
  parts << Count(plan_.entries.size(), "row with values", "rows with values");
  parts << Count(duplicates, "duplicate (title and author in the catalog already)",
                 "duplicates (title and author in the catalog already)");
  if (!plan_.problems.empty()) parts << Count(plan_.problems.size(), "value that does not fit", "values that do not fit");
  if (untitled > 0) parts << Count(untitled, "row without a title", "rows without a title");
  const bool titled = ChosenMapping().Maps(catalog::kTitleField);
  QString text = parts.join(QStringLiteral(", ")) + QStringLiteral(".");
  // Without a title column the counts are replaced by the one thing the user has to do first.
  if (!titled) text = QStringLiteral("Choose the column that fills the title.");
  summary_->setText(text);
  // Disabling the box does not clear it, so a tick survives a mapping that happens to find no
  // duplicates.
  keep_duplicates_->setEnabled(duplicates > 0);
  import_->setEnabled(titled && !plan_.entries.empty());
}

void ImportMappingDialog::FillPreview() {
  // Only the first kPreviewRows entries are shown; the counts in the summary cover the whole plan.
  const int rows = static_cast<int>(std::min<size_t>(plan_.entries.size(), kPreviewRows));
  preview_->clearContents();
  preview_->setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    const catalog::PlannedEntry& planned = plan_.entries[static_cast<size_t>(row)];
    const QString note = NoteOf(planned);
    const bool left_out = planned.refused || planned.untitled;
    // Shades each cell of a row alike. Left out wins over duplicate, and the table takes ownership
    // of the item.
    auto put = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      if (left_out) {
        item->setBackground(kLeftOutShade);
      } else if (planned.duplicate) {
        item->setBackground(kDuplicateShade);
      }
      preview_->setItem(row, column, item);
    };
    put(kLineColumn, QString::number(planned.line));
    put(kNoteColumn, note);
    for (int field = 0; field < catalog::kEntryFieldCount; ++field) {
      put(kFirstFieldColumn + field, StoredText(planned, field));
    }
  }
  // Columns are fitted to their contents first and then capped at about 30 characters, so one long
  // value cannot push the other fields out of sight. The line and note columns are not capped.
  preview_->resizeColumnsToContents();
  const int widest = fontMetrics().averageCharWidth() * 30;
  for (int column = kFirstFieldColumn; column < preview_->columnCount(); ++column) {
    preview_->setColumnWidth(column, std::min(preview_->columnWidth(column), widest));
  }
}

bool ImportMappingDialog::KeepDuplicates() const { return keep_duplicates_->isChecked(); }

void ImportMappingDialog::btnimportClick() {
  if (!ChosenMapping().Maps(catalog::kTitleField)) return;
  // Set before accept, so the caller finds it once the dialog has closed.
  confirmed_ = true;
  accept();
}

// Lists every problem of the plan and offers to import with the values altered or to stop. With a
// refusal in the plan, altering cannot help, so the text asks for a mended file and only stopping
// is left.
ImportProblemsDialog::ImportProblemsDialog(QWidget* parent, const catalog::ImportPlan& plan) : QDialog(parent) {
  setObjectName("importproblemsfrm");
  setWindowTitle(QStringLiteral("Values that do not fit the catalog"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  const bool refused = plan.HasRefusals();
  QString intro = QStringLiteral("%1 cannot be stored in the catalog as they are. Nothing has been written yet.")
                      .arg(Count(plan.problems.size(), "value", "values"));
  // The sentence is written for several values; for a single one "as they are" becomes "as it is".
  if (plan.problems.size() == 1) intro.replace(QStringLiteral(" they are"), QStringLiteral(" it is"));
  intro += refused ? QStringLiteral(
                         " Some of them cannot be imported at all (control characters, or rows with more values "
                         "than the header names): mend the file and import it again.")
                   : QStringLiteral(
                         " Import them cut to the field's length, with characters the catalog lacks replaced by "
                         "look-alikes or \"?\", a year that is none as 0 and rows without a title left out, or "
                         "stop.");
  auto* label = new QLabel(intro, this);
  label->setObjectName("lblproblems");
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* list = new QListWidget(this);
  list->setObjectName("lbproblems");
  for (const catalog::ImportProblem& problem : plan.problems) list->addItem(QString::fromStdString(problem.text));
  layout->addWidget(list, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* mend = new QPushButton(QStringLiteral("Import &Cut or Replaced"), this);
  mend->setObjectName("btnmend");
  mend->setEnabled(!refused);
  // Only this button sets mend_, so the caller can tell consent from any other way of closing the
  // dialog.
  connect(mend, &QPushButton::clicked, this, [this] {
    mend_ = true;
    accept();
  });
  buttons->addWidget(mend);
  auto* stop = new QPushButton(QStringLiteral("&Stop"), this);
  stop->setObjectName("btnstop");
  // Stop is the default button, so pressing Enter on opening does not agree to altered values.
  stop->setDefault(true);
  connect(stop, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(stop);
  layout->addLayout(buttons);
  resize(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 22);
}

}  // namespace app
