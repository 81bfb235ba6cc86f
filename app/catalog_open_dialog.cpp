/*
 * Lists the catalogs of a folder and hands back the name of the one chosen. The constructor ends
 * with FormCreate, which fills names_ and the list widget in the same order, so a row number is
 * also an index into names_. The Open button and a double click both run btnopenClick, which
 * stores the choice and accepts. The caller must test CatalogChosen first, because the chosen name
 * stays empty after a cancel.
 */
#include "app/catalog_open_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/key_filter.h"
#include "app/placement.h"
#include "app/messages.h"
#include "app/text_edge.h"
#include "catalog/catalogs_folder.h"

namespace app {

namespace {

constexpr char kNothingSelectedWarning[] = "Please select the catalog you want to open.";

}  // namespace

Tcatalogopenfrm::Tcatalogopenfrm(QWidget* main, const std::string& catalogsFolder) : QDialog(main) {
  setObjectName("catalogopenfrm");
  setWindowTitle(QStringLiteral("Open an Existing Catalog"));
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(360, 428);

  auto* label = new QLabel(QStringLiteral("Available Catalogs:"), this);
  label->move(8, 8);
  label->adjustSize();

  lbcatalogs_ = new QListWidget(this);
  lbcatalogs_->setObjectName("lbcatalogs");
  lbcatalogs_->setGeometry(8, 26, 344, 361);
  // Sorting in the widget would move rows away from their places in names_, and btnopenClick would
  // then return the wrong catalog.
  lbcatalogs_->setSortingEnabled(false);
  // This holds because FormCreate gives every item the same size hint.
  lbcatalogs_->setUniformItemSizes(true);
  lbcatalogs_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(lbcatalogs_, &QListWidget::itemDoubleClicked, this, [this] { lbcatalogsDblClick(); });

  auto* btncancel = new QPushButton(QStringLiteral("Cancel"), this);
  btncancel->setObjectName("btncancel");
  btncancel->setGeometry(196, 395, 75, 25);
  btncancel->setAutoDefault(false);
  connect(btncancel, &QPushButton::clicked, this, [this] { btncancelClick(); });
  auto* btnopen = new QPushButton(QStringLiteral("Open"), this);
  btnopen->setObjectName("btnopen");
  btnopen->setGeometry(277, 395, 75, 25);
  btnopen->setAutoDefault(false);
  connect(btnopen, &QPushButton::clicked, this, [this] { Guarded([this] { btnopenClick(); }); });

  FormCreate(main, catalogsFolder);
}

void Tcatalogopenfrm::FormCreate(QWidget* main, const std::string& catalogsFolder) {
  CentreOver(*this, main);
  catalog_chosen_ = false;
  names_ = catalog::CatalogsFolder(catalogsFolder).Names();
  for (const std::string& name : names_) {
    // Passing the list as parent appends the item to it and gives the list ownership.
    auto* item = new QListWidgetItem(ToQt(name), lbcatalogs_);
    item->setSizeHint(QSize(0, 15));
  }
}

void Tcatalogopenfrm::btnopenClick() {
  const int row = lbcatalogs_->currentRow();
  // currentRow is -1 when there is no current item, as in an empty list, and item() would then
  // return null, so that test comes first. A current row can also be unselected, which counts as
  // no choice.
  if (row < 0 || !lbcatalogs_->item(row)->isSelected()) {
    ShowWarning(kNothingSelectedWarning);
    return;
  }
  // The name comes from names_, not from the widget's text, so it needs no conversion back from
  // Qt's strings.
  chosen_catalog_name_ = names_[static_cast<size_t>(row)];
  catalog_chosen_ = true;
  accept();
}

void Tcatalogopenfrm::btncancelClick() { reject(); }

void Tcatalogopenfrm::lbcatalogsDblClick() { Guarded([this] { btnopenClick(); }); }

}  // namespace app
