/*
 * Manages the one table a test works on. WriteTable creates the file and remembers its path and
 * lengths, OpenTable passes that path to the engine, and Area returns the resulting work area.
 * StoredRecord bypasses the engine and reads the file itself, using the remembered lengths, so it
 * depends on the latest WriteTable.
 */
#include "tests/common/table_fixture.h"

#include <stdexcept>

#include "support/errors.h"

namespace testing_support {

void TableTest::SetUp() {
  QuietEngineTest::SetUp();
  FixToday(kTestToday);
}

void TableTest::TearDown() {
  QuietEngineTest::TearDown();
  platform::ClearFixedToday();
}

void TableTest::FixToday(platform::CalendarDate date) { platform::FixTodayForTests(date); }

const std::string& TableTest::WriteTable(const std::string& name, const DbfBuilder& builder) {
  path_ = builder.WriteTo(temp_.File(name));
  header_length_ = builder.LaidOutHeaderLength();
  record_length_ = builder.LaidOutRecordLength();
  return path_;
}

const std::string& TableTest::WriteTable(const std::string& name, const std::vector<unsigned char>& bytes) {
  path_ = temp_.File(name);
  WriteAllBytes(path_, bytes);
  header_length_ = 0;
  record_length_ = 0;
  return path_;
}

engine::WorkArea& TableTest::OpenTable(const OpenOptions& options) {
  // Exclusive use is requested as a word after the path, as in "BOOKS.DBF exclusive".
  engine::Use(path_ + (options.exclusive ? " exclusive" : ""), nullptr, 0, options.text);
  // A recorded error fails the test without stopping it, so Area still runs and throws if nothing
  // was opened.
  ExpectNoError();
  return Area();
}

engine::WorkArea& TableTest::OpenTable(const std::string& name, const DbfBuilder& builder,
                                       const OpenOptions& options) {
  WriteTable(name, builder);
  return OpenTable(options);
}

engine::WorkArea& TableTest::OpenTable(const std::string& name, const std::vector<unsigned char>& bytes,
                                       const OpenOptions& options) {
  WriteTable(name, bytes);
  return OpenTable(options);
}

engine::WorkArea& TableTest::Area() {
  engine::WorkArea* area = engine::CurrentWorkArea();
  // Thrown rather than asserted so that callers may hold the reference;
  // GoogleTest reports the exception as the test's failure.
  if (area == nullptr) throw std::runtime_error("no table open in the current work area");
  return *area;
}

std::string TableTest::StoredRecord(int32_t r) const {
  const std::vector<unsigned char> bytes = ReadAllBytes(path_);
  // Records count from 1 and follow the header directly: with a header of 97 bytes and records of
  // 21, record 2 starts at 97 + 21 = 118. After a WriteTable from raw bytes both lengths are 0 and
  // the result is empty.
  const size_t at = header_length_ + static_cast<size_t>(r - 1) * record_length_;
  if (bytes.size() < at + record_length_) return {};
  return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + record_length_));
}

}  // namespace testing_support
