// Scaffolding of the memo tests: the engine with the memo files started, tables
// of a name and a memo field in each memo style, and file bytes to compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/memo_create.h"
#include "engine/records.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "engine/internal/work_areas.h"
#include "memo/memo_startup.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"

namespace memo_testing {

using Bytes = std::vector<unsigned char>;

// One memo style: the table's version byte, the memo file's extension and the
// block size it is created with.
struct Style {
  const char* name;
  uint8_t version;
  const char* extension;
  uint16_t block_size;
};

inline const Style kDbase3{"dBASE_III", 0x83, "dbt", 512};
inline const Style kDbase4{"dBASE_IV", 0x8B, "dbt", 512};
inline const Style kFoxPro{"FoxPro", 0xF5, "fpt", 64};

inline std::string StyleName(const testing::TestParamInfo<Style>& info) { return info.param.name; }

inline uint32_t LittleEndian32(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

inline uint32_t BigEndian32(const Bytes& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

inline Bytes Slice(const Bytes& bytes, size_t at, size_t count) {
  return Bytes(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count));
}

inline Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A text of `size` bytes that shows where it was cut: lines of digits.
inline std::string SampleText(size_t size, char seed = 'a') {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) {
    text += static_cast<char>(seed + i % 26);
    if (i % 60 == 59) text += "\r\n";
  }
  text.resize(size);
  if (!text.empty()) text.back() = 'z';  // never a trailing blank
  return text;
}

class MemoTest : public testing_support::QuietEngineTest {
 protected:
  void SetUp() override {
    QuietEngineTest::SetUp();
    support::Settings().AnsiTables = true;
    memo::MemoStartup();
  }

  // Writes a table NAME C 10, NOTES M 10 with `records` records (their memo
  // fields blank) and an empty memo file of the style; returns the table path.
  std::string MakeTable(const Style& style, int records = 0, const std::string& name = "notes") {
    testing_support::DbfBuilder builder(style.version);
    builder.Field("NAME", 'C', 10).Field("NOTES", 'M', 10);
    for (int r = 1; r <= records; ++r) builder.Record("r" + std::to_string(r));
    table_ = builder.WriteTo(temp_.File(name + ".dbf"));
    memo_ = temp_.File(name + "." + style.extension);
    engine::CreateEmptyMemoFile(memo_, style.version, style.block_size, "test");
    EXPECT_EQ(support::ErrorCode(), 0);
    return table_;
  }

  void Open(const std::string& options = " EXCLUSIVE") {
    engine::Use(table_ + options);
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  }

  // Appends a record whose memo field refers to `block`.
  void AppendRecord(const std::string& name, int32_t block) {
    engine::ClearRecord();
    engine::SetFieldText(1, name);
    engine::SetFieldInteger(2, block);
    engine::Append();
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  }

  Bytes MemoBytes() const { return testing_support::ReadAllBytes(memo_); }

  // The table of the current work area, for the routines that take their area.
  static engine::WorkArea& Area() { return *engine::CurrentWorkArea(); }

  std::string table_;
  std::string memo_;
};

}  // namespace memo_testing
