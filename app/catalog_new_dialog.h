// "Create a New Catalog": asks for the name of a new catalog.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace app {

class Tcatalognewfrm : public QDialog {
 public:
  // Centred over `main`.
  explicit Tcatalognewfrm(QWidget* main);

  // Whether the user confirmed a name, and the name as typed.
  bool NewCatalogConfirmed() const { return new_catalog_confirmed_; }
  QString CatalogName() const;

  void btnokClick();
  void btncancelClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate(QWidget* main);

  QLineEdit* catalogname_ = nullptr;
  QPushButton* btnok_ = nullptr;
  QPushButton* btncancel_ = nullptr;
  bool new_catalog_confirmed_ = false;
};

// The characters that cannot be typed into a catalog name.
inline constexpr char16_t kSwallowedNameCharacters[] = u"\"*/:<>?\\|";

// Whether a name can be a catalog's file name in the catalogs folder: not
// "." or "..", no '/', '\' or control character, and only characters
// Windows-1252 can spell (the engine names files in that page).
bool IsUsableCatalogName(const QString& name);

}  // namespace app
