// A catalog over real tables in the test's own catalogs folder, without a
// window: what the program's window asks of it, asked directly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "dataset/dataset_startup.h"
#include "tests/common/catalog_bytes.h"
#include "tests/common/engine_fixture.h"

namespace catalog_testing {

using testing_support::TableBytes;
using enum testing_support::CatalogField;

class CatalogTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // US conventions whatever the machine's locale says.
    dataset::DatasetStartupWith({'.', ',', "M/d/yyyy", '/'});
    std::filesystem::create_directory(Folder());
    catalog_ = std::make_unique<catalog::Catalog>(Folder());
  }
  void TearDown() override {
    catalog_.reset();
    EngineTest::TearDown();
  }

  std::string Folder() const { return temp_.Path() + "/Catalogs"; }
  std::string File(const std::string& name) const { return Folder() + "/" + name; }
  catalog::Catalog& Core() { return *catalog_; }

  // Opens (or creates) the catalog; the test stops when that fails.
  catalog::Catalog& Open(const std::string& name) {
    Core().State.Name = name;
    const catalog::Outcome opened = Core().Open();
    EXPECT_TRUE(opened) << opened.failure->text;
    return Core();
  }
  void Add(const catalog::Entry& entry) {
    const catalog::Outcome added = Core().Add(entry);
    ASSERT_TRUE(added) << added.failure->text;
  }
  std::vector<int32_t> Records(const catalog::SearchResults& found) {
    std::vector<int32_t> records;
    for (size_t i = 0; i < found.Count(); ++i) records.push_back(found.Record(i));
    return records;
  }
  TableBytes Table(const std::string& name) { return TableBytes(File(name + ".dbf")); }
  std::string History(const std::string& name, const std::string& suffix) {
    const std::vector<unsigned char> bytes = testing_support::ReadAllBytes(File(name + suffix));
    return {bytes.begin(), bytes.end()};
  }

 private:
  std::unique_ptr<catalog::Catalog> catalog_;
};

// An entry with the given title (and author, year), the other fields empty.
inline catalog::Entry Titled(std::string title, std::string author = {}, int32_t year = 0) {
  catalog::Entry entry;
  entry.title = std::move(title);
  entry.author = std::move(author);
  entry.year = year;
  return entry;
}

inline std::string Pad(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

}  // namespace catalog_testing
