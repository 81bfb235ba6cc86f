// Catalogs for the import and export tests: an empty catalog table made in
// the test's temporary folder, entries written and read back through the
// engine's outer handle, and the file's bytes for comparisons.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "catalog/import_entry.h"
#include "catalog/import_existing.h"
#include "engine/table.h"
#include "support/text.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/engine_tables.h"

namespace catalog_tests {

// One entry's seven values as the test writes and reads them: engine text
// (Windows-1252), the year as its decimal text.
using Values = std::array<std::string, catalog::kEntryFieldCount>;

class CatalogTest : public testing_support::QuietEngineTest {
 protected:
  // A new, empty catalog table with the seven fields; its path.
  std::string NewCatalog(const std::string& name = "books.dbf") {
    std::vector<engine::FieldEntry> fields = catalog::EntryFieldEntries();
    const std::string path = temp_.File(name);
    EXPECT_TRUE(engine::Table::Create(path, fields)) << engine::Table::TakeErrorMessage();
    return path;
  }

  // Appends entries the way the entry editor does: one at a time under the
  // append lock.
  static void AddEntries(const std::string& path, const std::vector<Values>& entries) {
    engine::Table table;
    ASSERT_TRUE(table.Open(path, Oem())) << engine::Table::TakeErrorMessage();
    ASSERT_TRUE(table.AppendLock());
    for (const Values& values : entries) {
      table.ClearRecord();
      for (int field = 0; field < catalog::kEntryFieldCount; ++field) {
        if (field == catalog::kYearField) {
          table.SetNumber(field + 1, values[field].empty() ? 0 : std::stoi(values[field]));
        } else {
          table.SetText(field + 1, values[field]);
        }
      }
      ASSERT_TRUE(table.Append()) << engine::Table::TakeErrorMessage();
    }
    table.Unlock();
    ASSERT_TRUE(table.Close());
  }

  // Every record's values, trailing blanks removed, the year as stored
  // without blanks.
  static std::vector<Values> ReadEntries(const std::string& path) {
    std::vector<Values> entries;
    engine::Table table;
    engine::TableOptions options = Oem();
    options.read_only = true;
    EXPECT_TRUE(table.Open(path, options)) << engine::Table::TakeErrorMessage();
    for (table.GoTop(); !table.AtEnd(); table.Skip()) {
      Values values;
      for (int field = 0; field < catalog::kEntryFieldCount; ++field) {
        values[field] = support::TrimBlanks(table.StoredText(field + 1));
        if (field != catalog::kYearField) values[field] = support::TrimTrailing(table.StoredText(field + 1));
      }
      entries.push_back(values);
    }
    return entries;
  }

  static engine::TableOptions Oem() {
    engine::TableOptions options;
    options.text = engine::TableText::kOem;
    return options;
  }

  static std::vector<unsigned char> Bytes(const std::string& path) { return testing_support::ReadAllBytes(path); }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    testing_support::WriteAllBytes(temp_.File(name), {bytes.begin(), bytes.end()});
  }
};

}  // namespace catalog_tests
