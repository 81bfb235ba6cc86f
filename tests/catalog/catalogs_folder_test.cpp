/*
 * Checks how catalogs are found in a folder by their table files, and how file paths are formed
 * from a catalog's name, using real files in a temporary folder.
 */
#include "catalog/catalogs_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/common/engine_fixture.h"

namespace catalog {
namespace {

class CatalogsFolderTest : public testing_support::EngineTest {
 protected:
  // The content is no table, as listing goes by names alone.
  void Touch(const std::string& name) { std::ofstream(temp_.File(name)) << "x"; }
};

TEST_F(CatalogsFolderTest, ListsTableFilesWithoutExtensionsFoldersOrDotNames) {
  Touch("Books.dbf");
  Touch("music.DBF");
  Touch(".hidden.dbf");
  Touch("notes.txt");
  Touch("Books.author");
  Touch("old.dbf.bak");
  Touch("two.parts.dbf");
  std::filesystem::create_directory(temp_.File("folder.dbf"));
  std::vector<std::string> names = CatalogsFolder(temp_.Path()).Names();
  // Sorted first, so the test does not depend on the order in which the folder is read.
  std::sort(names.begin(), names.end());
  // Only the last extension counts, in any case: "two.parts.dbf" keeps its inner dot, and
  // "old.dbf.bak" is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Books", "music", "two.parts"}));
}

TEST_F(CatalogsFolderTest, HoldsACatalogWhateverTheCaseOfItsName) {
  Touch("Books.dbf");
  const CatalogsFolder folder(temp_.Path());
  EXPECT_TRUE(folder.Holds("Books"));
  EXPECT_TRUE(folder.Holds("BOOKS"));
  EXPECT_FALSE(folder.Holds("Music"));
  EXPECT_EQ(folder.FileOf("Vol.2", ".author"), temp_.Path() + "/Vol.2.author");
}

TEST_F(CatalogsFolderTest, MakeCreatesMissingParentsAndAnEmptyFolderHasNoCatalogs) {
  const CatalogsFolder folder(temp_.Path() + "/a/b/Catalogs");
  folder.Make();
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace catalog
