// Shared pieces of the dataset tests: a numbered sample dataset, an event
// recorder, a counting control link and a look at the buffer window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/db/datetime.h"
#include "platform/format_settings.h"
#include "tests/platform/db/memory_dataset.h"

namespace testing_db {

// Columns: id (integer), title (string 20), score (float), active (boolean),
// born (date), notes (memo). Row k (1-based) has id k, title "Title k",
// score k / 4, active for even k, born 2000-01-01 + k days, notes "note k".
inline std::unique_ptr<MemoryDataSet> MakeNumbered(int rows) {
  auto ds = std::make_unique<MemoryDataSet>(std::vector<Column>{{"id", db::ftInteger},
                                                                {"title", db::ftString, 20},
                                                                {"score", db::ftFloat},
                                                                {"active", db::ftBoolean},
                                                                {"born", db::ftDate},
                                                                {"notes", db::ftMemo}});
  ds->SetName("numbered");
  for (int k = 1; k <= rows; ++k) {
    ds->AddRow({k, "Title " + std::to_string(k), k / 4.0, k % 2 == 0, db::Variant::FromDate(36526.0 + k),
                "note " + std::to_string(k)});
  }
  return ds;
}

// Ids of the records in the buffer window, in window order.
inline std::vector<int> Window(MemoryDataSet& ds) {
  std::vector<int> ids;
  int active = ds.ActiveRecord();
  for (int i = 0; i < ds.BufferedRecordCount(); ++i) {
    ds.SetActiveRecord(i);
    ids.push_back(ds.FieldByName("id").AsInteger());
  }
  if (ds.BufferedRecordCount() > 0) ds.SetActiveRecord(active);
  return ids;
}

inline std::vector<int> Range(int from, int to) {
  std::vector<int> ids;
  for (int i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

// Records every dataset event by name, in order.
struct EventLog {
  std::vector<std::string> events;

  void Attach(db::TDataSet& ds) {
    auto record = [this](const char* name) { return [this, name](db::TDataSet&) { events.emplace_back(name); }; };
    ds.BeforeOpen = record("BeforeOpen");
    ds.AfterOpen = record("AfterOpen");
    ds.BeforeClose = record("BeforeClose");
    ds.AfterClose = record("AfterClose");
    ds.BeforeInsert = record("BeforeInsert");
    ds.AfterInsert = record("AfterInsert");
    ds.BeforeEdit = record("BeforeEdit");
    ds.AfterEdit = record("AfterEdit");
    ds.BeforePost = record("BeforePost");
    ds.AfterPost = record("AfterPost");
    ds.BeforeCancel = record("BeforeCancel");
    ds.AfterCancel = record("AfterCancel");
    ds.BeforeDelete = record("BeforeDelete");
    ds.AfterDelete = record("AfterDelete");
    ds.BeforeScroll = record("BeforeScroll");
    ds.AfterScroll = record("AfterScroll");
    ds.BeforeRefresh = record("BeforeRefresh");
    ds.AfterRefresh = record("AfterRefresh");
    ds.OnNewRecord = record("OnNewRecord");
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// A control link that shows `rows` records and counts what it is told.
class CountingLink : public db::TDataLink {
 public:
  explicit CountingLink(int rows = 1) { SetBufferCount(rows); }
  void DataEvent(db::TDataEvent event, const db::TDataEventInfo& info) override {
    events.push_back(event);
    if (event == db::deDataSetScroll) scrolled += info.distance;
    if (event == db::deFieldChange && info.field != nullptr) changed_fields.push_back(info.field->FieldName());
  }
  int Count(db::TDataEvent event) const {
    int n = 0;
    for (db::TDataEvent e : events) n += e == event;
    return n;
  }
  std::vector<db::TDataEvent> events;
  std::vector<std::string> changed_fields;
  int scrolled = 0;
};

// Every test starts from the default format settings and a fixed today.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetFormatSettings();
    platform::FixTodayForTests({2026, 5, 17});
  }
  void TearDown() override {
    platform::ResetFormatSettings();
    platform::ClearFixedToday();
  }
};

// The exact message of the db::Exception a statement raises, or "" when none.
#define EXPECT_DB_ERROR(statement, exception_type, text)                 \
  do {                                                                   \
    std::string caught_message;                                          \
    try {                                                                \
      statement;                                                         \
    } catch (const exception_type& e) {                                  \
      caught_message = e.what();                                         \
    }                                                                    \
    EXPECT_EQ(caught_message, std::string(text)) << #statement;          \
  } while (false)

}  // namespace testing_db
