// "Open an Existing Catalog": lists the catalogs of the catalogs folder.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace app {

class Tcatalogopenfrm : public QDialog {
 public:
  // Centred over `main`, listing the catalogs of `catalogsFolder`.
  Tcatalogopenfrm(QWidget* main, const std::string& catalogsFolder);

  bool CatalogChosen() const { return catalog_chosen_; }
  // Engine text.
  const std::string& ChosenCatalogName() const { return chosen_catalog_name_; }

  void btnopenClick();
  void btncancelClick();
  void lbcatalogsDblClick();

 private:
  void FormCreate(QWidget* main, const std::string& catalogsFolder);

  QListWidget* lbcatalogs_ = nullptr;
  std::vector<std::string> names_;
  bool catalog_chosen_ = false;
  std::string chosen_catalog_name_;
};

}  // namespace app
