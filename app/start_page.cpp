// The start page, shown while no catalog is open: the catalogs of the folder,
// the most recently changed first, with their entry counts and last change;
// a double click or Enter opens one; New Catalog and Open Catalog beside
// them; on a first start, what to do first.
#include <QBoxLayout>
#include <QFontMetrics>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/app_style.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/page_controls.h"
#include "app/text_edge.h"
#include "catalog/catalog_overview.h"

namespace app {

namespace {

constexpr char kFirstStartHint[] =
    "You have no catalog yet: press New Catalog (Ctrl+N) and give your first catalog a name.";
constexpr char kOpenHint[] = "Double-click a catalog, or choose it and press Enter, to open it.";

enum StartColumn { kNameColumn, kEntriesColumn, kChangedColumn, kStartColumnCount };

QString CountText(const catalog::EntryCount& count) {
  return count.value ? QLocale().toString(*count.value) : QStringLiteral("unknown");
}

QString CountProblemText(catalog::CountProblem problem) {
  switch (problem) {
    case catalog::CountProblem::kInUse:
      return QStringLiteral("Another program keeps this catalog to itself at the moment.");
    case catalog::CountProblem::kUnreadable:
      return QStringLiteral("The catalog's file cannot be read.");
    case catalog::CountProblem::kNotATable:
      return QStringLiteral("The catalog's file is not a dBASE table, or its header is damaged.");
    case catalog::CountProblem::kNone:
      break;
  }
  return {};
}

// The day and the time to the minute, written as the user's language writes
// them.
QString ChangeText(const std::optional<std::chrono::system_clock::time_point>& when) {
  if (!when) return {};
  const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(when->time_since_epoch()).count();
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
  const QLocale locale;
  QString time_format = locale.timeFormat(QLocale::ShortFormat);
  time_format.remove(QStringLiteral(":ss"));
  return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
         locale.toString(local.time(), time_format);
}

QTreeWidgetItem* CatalogLine(const catalog::CatalogOverview& overview) {
  auto* line = new QTreeWidgetItem({ToQt(overview.name), CountText(overview.entries), ChangeText(overview.last_change)});
  line->setTextAlignment(kEntriesColumn, Qt::AlignRight | Qt::AlignVCenter);
  if (!overview.entries.value) {
    line->setForeground(kEntriesColumn, QColor(Qt::darkGray));
    line->setToolTip(kEntriesColumn, CountProblemText(overview.entries.problem));
  }
  return line;
}

}  // namespace

void TForm1::BuildStartPage(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 12);
  outer->setSpacing(8);
  // This stretch and the one at the end share the page's height when there
  // is no list to show: the welcome stands in the middle.
  outer->addStretch(0);

  lblstart_ = AddLabel(page, "lblstart", QString());
  lblstart_->setFont(HeadingFont());
  outer->addWidget(lblstart_);
  lblstarthint_ = AddLabel(page, "lblstarthint", QString());
  lblstarthint_->setWordWrap(true);
  outer->addWidget(lblstarthint_);

  lvcatalogs_ = new QTreeWidget(page);
  lvcatalogs_->setObjectName("lvcatalogs");
  lvcatalogs_->setRootIsDecorated(false);
  lvcatalogs_->setItemsExpandable(false);
  lvcatalogs_->setUniformRowHeights(true);
  lvcatalogs_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvcatalogs_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvcatalogs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvcatalogs_->setAllColumnsShowFocus(true);
  lvcatalogs_->setColumnCount(kStartColumnCount);
  lvcatalogs_->setHeaderLabels({QStringLiteral("Catalog"), QStringLiteral("Entries"), QStringLiteral("Last Change")});
  lvcatalogs_->headerItem()->setTextAlignment(kEntriesColumn, Qt::AlignRight | Qt::AlignVCenter);
  QHeaderView* header = lvcatalogs_->header();
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  // Room for a count of millions and a date with its time, and space
  // between the columns.
  header->setSectionResizeMode(kEntriesColumn, QHeaderView::Fixed);
  header->setSectionResizeMode(kChangedColumn, QHeaderView::Fixed);
  const QFontMetrics metrics = lvcatalogs_->fontMetrics();
  constexpr int kColumnPadding = 24;
  header->resizeSection(kEntriesColumn, std::max(metrics.horizontalAdvance(QStringLiteral("Entries")),
                                                 metrics.horizontalAdvance(QLocale().toString(10'000'000))) +
                                            kColumnPadding);
  const auto widest_change = std::chrono::system_clock::time_point(std::chrono::seconds(1'798'757'940));  // 28 Dec 2026, late
  header->resizeSection(kChangedColumn, metrics.horizontalAdvance(ChangeText(widest_change)) + kColumnPadding);
  // A double click and Enter both activate a line.
  connect(lvcatalogs_, &QTreeWidget::activated, this,
          [this](const QModelIndex& index) { Guarded([&] { lvcatalogsActivated(index.row()); }); });
  outer->addWidget(lvcatalogs_, 1);

  QToolButton* btnnew = AddSizedButton(page, "btnnewcatalog", 110, 25, QStringLiteral("New Catalog"),
                                       QStringLiteral("Create a new, empty catalog"));
  connect(btnnew, &QToolButton::clicked, mnunew_, &QAction::trigger);
  QToolButton* btnopen = AddSizedButton(page, "btnopencatalog", 110, 25, QStringLiteral("Open Catalog"),
                                        QStringLiteral("Choose a catalog to open from a list"));
  connect(btnopen, &QToolButton::clicked, mnuopen_, &QAction::trigger);
  start_buttons_ = new QHBoxLayout;
  start_buttons_->addStretch(0);
  start_buttons_->addWidget(btnnew);
  start_buttons_->addWidget(btnopen);
  start_buttons_->addStretch(1);
  outer->addLayout(start_buttons_);
  outer->addStretch(0);
}

void TForm1::RefreshStartPage() {
  const std::vector<catalog::CatalogOverview> catalogs = catalog::OverviewOf(core_.Folder());
  lvcatalogs_->clear();
  start_catalogs_.clear();
  for (const catalog::CatalogOverview& overview : catalogs) {
    lvcatalogs_->addTopLevelItem(CatalogLine(overview));
    start_catalogs_.push_back(overview.name);
  }
  const bool none = catalogs.empty();
  lblstart_->setText(none ? QStringLiteral("Welcome to Tomekeep") : QStringLiteral("Your Catalogs"));
  lblstarthint_->setText(QString::fromLatin1(none ? kFirstStartHint : kOpenHint));
  lvcatalogs_->setVisible(!none);
  // Without catalogs the welcome and its buttons are centred on the page.
  const Qt::Alignment alignment = none ? Qt::AlignHCenter : Qt::AlignLeft;
  lblstart_->setAlignment(alignment);
  lblstarthint_->setAlignment(alignment);
  start_buttons_->setStretch(0, none ? 1 : 0);
  if (!none) {
    // The most recent catalog is chosen, so that Enter opens it.
    lvcatalogs_->setCurrentItem(lvcatalogs_->topLevelItem(0));
    lvcatalogs_->setFocus();
  }
}

void TForm1::lvcatalogsActivated(int line) {
  if (line < 0 || static_cast<size_t>(line) >= start_catalogs_.size()) return;
  const std::string name = start_catalogs_[static_cast<size_t>(line)];
  if (CatalogStillThere(name)) {
    SwitchToCatalog(name);
  } else {
    RefreshStartPage();
  }
}

bool TForm1::CatalogStillThere(const std::string& name) {
  if (core_.Folder().Holds(name)) return true;
  ShowWarning("The catalog \"" + name + "\" is no longer in the catalogs folder.");
  return false;
}

}  // namespace app
