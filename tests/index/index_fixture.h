// Shared scaffolding of the index tests: a table opened from bytes, index
// builds with keys taken straight from fields, and the keys of a built tag
// read back by walking its tree.
#pragma once

#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <utility>
#include <vector>

#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "index/build_progress.h"
#include "index/make_index.h"
#include "index/semaphore.h"
#include "index/tag_open.h"
#include "platform/clock.h"
#include "platform/temp_folder.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"
#include "tests/index/field_key_source.h"

namespace testing_support {

struct TagEntry {
  std::string key;  // the key bytes
  uint32_t record;
  bool operator==(const TagEntry&) const = default;
};

class IndexTest : public QuietEngineTest {
 protected:
  void SetUp() override {
    QuietEngineTest::SetUp();
    platform::FixTodayForTests(platform::CalendarDate{2026, 12, 13});
    sort_folder_ = temp_.File("sorting");
    mkdir(sort_folder_.c_str(), 0700);
    platform::SetTemporaryFolderForTests(sort_folder_);
  }

  void TearDown() override {
    mdx::ResetSemaphores();
    mdx::ClearIndexProgress();
    platform::ClearTemporaryFolderForTests();
    platform::ClearFixedToday();
    QuietEngineTest::TearDown();
  }

  // Writes the table as T.DBF and opens it exclusively.
  void OpenTable(const DbfBuilder& table, const std::string& options = " exclusive") {
    table_path_ = table.WriteTo(temp_.File("T.DBF"));
    engine::Use(table_path_ + options);
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  }

  bool Build(const mdx::IndexTagDefs& definitions) { return mdx::MakeIndexWith(definitions, "", FieldKeys()); }

  std::string IndexPath() const { return temp_.File("T.MDX"); }

  // Opens the index of the current table; false (with the error left) when
  // it cannot be opened.
  bool OpenIndex(mdx::OpenIndex& index) {
    return mdx::OpenIndexFile(IndexPath(), platform::kModeReadOnlyShared, *engine::CurrentWorkArea(), FieldKeys(),
                              index);
  }

  // Every key of tag `n` (from 1) in tree order.
  std::vector<TagEntry> Keys(uint8_t n) {
    mdx::OpenIndex index;
    std::vector<TagEntry> entries;
    if (!OpenIndex(index)) {
      ADD_FAILURE() << support::TakeErrorDetail();
      return entries;
    }
    const mdx::TagView view = index.View(n - 1, 1);
    const bool walked = mdx::WalkTag(view, [&](const uint8_t* key, uint32_t record) {
      entries.push_back({std::string(reinterpret_cast<const char*>(key), view.order.length), record});
      return true;
    });
    EXPECT_TRUE(walked) << support::TakeErrorDetail();
    return entries;
  }

  // Files the sort left in the temporary folder.
  std::vector<std::string> SortFolderFiles() const;

  std::string table_path_;
  std::string sort_folder_;
};

inline std::vector<std::string> IndexTest::SortFolderFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(sort_folder_)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

inline mdx::IndexTagDef Tag(const std::string& name, const std::string& key, const std::string& for_expression = "",
                            bool descending = false, bool unique = false) {
  return mdx::IndexTagDef{name, key, for_expression, descending, unique};
}

inline std::vector<uint8_t> Slice(const std::vector<unsigned char>& bytes, size_t from, size_t count) {
  return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

inline uint32_t U32At(const std::vector<unsigned char>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace testing_support
