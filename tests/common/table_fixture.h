// The set-up most engine tests share: a table written byte by byte into the
// temporary folder, opened in the current work area, with today's date fixed
// so that what closing a table stamps on it is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/internal/work_areas.h"
#include "engine/tables.h"
#include "platform/clock.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/engine_tables.h"

namespace testing_support {

// The date every TableTest runs on unless it fixes another.
inline constexpr platform::CalendarDate kTestToday = {2026, 3, 9};

// How OpenTable opens the table.
struct OpenOptions {
  bool exclusive = false;
  // kSetting leaves the choice to support::Settings().AnsiTables.
  engine::TableText text = engine::TableText::kSetting;
};

// QuietEngineTest with today fixed at kTestToday, and the table the test
// writes: its path and the lengths its header was laid out with.
class TableTest : public QuietEngineTest {
 protected:
  void SetUp() override;
  // The engine shuts down (closing what is still open) before the date is
  // released, so every header written meanwhile carries the fixed date.
  void TearDown() override;

  // Fixes today at `date` in place of kTestToday for the rest of the test.
  static void FixToday(platform::CalendarDate date);

  // Writes the builder's table as `name` in the temporary folder and makes it
  // the table of the test; its path.
  const std::string& WriteTable(const std::string& name, const DbfBuilder& builder);
  // Writes bytes made by hand (a bent header, say) as the table of the test.
  // Their lengths are not known here: header_length_ and record_length_ are 0.
  const std::string& WriteTable(const std::string& name, const std::vector<unsigned char>& bytes);

  // Opens the table of the test in the current work area. An open that fails
  // or records an error fails the test.
  engine::WorkArea& OpenTable(const OpenOptions& options = {});
  // WriteTable and OpenTable in one.
  engine::WorkArea& OpenTable(const std::string& name, const DbfBuilder& builder, const OpenOptions& options = {});
  engine::WorkArea& OpenTable(const std::string& name, const std::vector<unsigned char>& bytes,
                              const OpenOptions& options = {});

  // The table open in the current work area; the test fails when there is none.
  static engine::WorkArea& Area();

  // The bytes of record r (its deletion flag first) as the file holds them
  // now; empty when the file ends before the record does.
  std::string StoredRecord(int32_t r) const;

  std::string path_;
  size_t header_length_ = 0;
  size_t record_length_ = 0;
};

}  // namespace testing_support
