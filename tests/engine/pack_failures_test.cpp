// A pack that cannot finish - a write that fails at any point, a full disk, a
// name it cannot use or rename over - changes nothing on disk: the table's
// bytes stay as they were, no copy is left beside it, the table stays open and
// usable, another reader reads every record, and once the obstacle is gone
// the same pack succeeds. A pack that succeeds keeps the file's permissions
// and leaves nothing beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/navigation.h"
#include "engine/pack.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "platform/files.h"
#include "support/disk_space.h"
#include "support/errors.h"
#include "support/settings.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/private_mounts.h"
#include "tests/common/run_program.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::ReadAllBytes;

// The names of the records python3-dbfread reads (deleted ones left out), and
// how many it sees marked deleted.
constexpr char kReadWithDbfread[] = R"(
import sys
import dbfread
table = dbfread.DBF(sys.argv[1], load=True)
print('|'.join(record['NAME'] for record in table.records), len(table.deleted))
)";

constexpr int kRecords = 1000;

class PackFailureTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    support::Settings().AnsiTables = true;
  }

  // A table of kRecords records of 201 bytes, several blocks of them, with
  // every third record marked deleted; in `folder` of the temporary folder
  // when given.
  void BuildTable(const std::string& folder = "") {
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 200);
    for (int i = 1; i <= kRecords; ++i) {
      builder.Record(std::to_string(i), i % 3 == 0);
      if (i % 3 != 0) kept_.push_back(std::to_string(i));
    }
    WriteTable(folder.empty() ? "table.dbf" : folder + "/table.dbf", builder);
    before_ = ReadAllBytes(path_);
  }
  std::string CopyPath() const { return std::filesystem::path(path_).replace_extension(".$bf").string(); }
  uint64_t KeptSize() const { return header_length_ + kept_.size() * record_length_; }

  // What dbfread reads of the table: every record kept, and the deleted ones
  // still marked (before a pack) or gone (after one).
  std::string ReadWithDbfread() const {
    const testing_support::ProgramResult result = testing_support::RunPython(kReadWithDbfread, {path_});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }
  std::string DbfreadBeforeThePack() const { return Join() + " " + std::to_string(kRecords - kept_.size()) + "\n"; }
  std::string DbfreadAfterThePack() const { return Join() + " 0\n"; }
  std::string Join() const {
    std::string joined;
    for (const std::string& name : kept_) joined += (joined.empty() ? "" : "|") + name;
    return joined;
  }

  // After a pack that failed: the file as it was, no copy beside it, the
  // table open in its mode and usable, the file whole for dbfread.
  void ExpectTableAsBefore(bool exclusive) {
    EXPECT_EQ(ReadAllBytes(path_), before_);
    EXPECT_FALSE(std::filesystem::exists(CopyPath()));
    engine::WorkArea& area = Area();
    EXPECT_EQ(area.exclusive, exclusive);
    EXPECT_EQ(area.record_count, kRecords);
    EXPECT_EQ(area.header_state, engine::kHeaderClean);
    engine::GO(kRecords);
    ExpectNoError();
    EXPECT_EQ(engine::FieldText(1).substr(0, 4), "1000");
    EXPECT_EQ(ReadWithDbfread(), DbfreadBeforeThePack());
  }
  // The same pack without the obstacle: the records kept, in their order.
  void ExpectPackSucceeds() {
    EXPECT_TRUE(engine::Pack());
    ExpectNoError();
    EXPECT_EQ(engine::RecCount(), static_cast<int32_t>(kept_.size()));
    const std::vector<unsigned char> bytes = ReadAllBytes(path_);
    EXPECT_EQ(bytes.size(), KeptSize() + 1);
    EXPECT_EQ(ReadWithDbfread(), DbfreadAfterThePack());
    EXPECT_FALSE(std::filesystem::exists(CopyPath()));
  }

  std::vector<std::string> kept_;
  std::vector<unsigned char> before_;
};

// Writes that fail because the file may not grow past a limit (EFBIG, the
// engine's 101, as on a full disk), at each of the copy's writes.
TEST_F(PackFailureTest, AWriteThatFailsAnywhereLeavesTheTableAsItWas) {
  BuildTable();
  const std::string table = path_;
  struct Case {
    const char* where;
    uint64_t limit;
    std::string detail;
  };
  const Case cases[] = {
      {"the header", 10, "Error packing " + table},
      {"the first block of records", header_length_ + 10 * record_length_,
       "File:  " + table + " [Replace/Append/PutDbfRecord]"},
      {"a later block of records", header_length_ + 500 * record_length_,
       "File:  " + table + " [Replace/Append/PutDbfRecord]"},
      {"the end-of-file marker", KeptSize(), "Error packing " + table},
  };
  for (const bool exclusive : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + (exclusive ? ", exclusive" : ", shared"));
      OpenTable({.exclusive = exclusive});
      {
        testing_support::FileSizeLimit limit(c.limit);
        EXPECT_FALSE(engine::Pack());
      }
      ExpectError(101, c.detail);
      ExpectTableAsBefore(exclusive);
      engine::CloseDbf();
      ExpectNoError();
      EXPECT_EQ(ReadAllBytes(path_), before_);
    }
  }
  OpenTable();
  ExpectPackSucceeds();
}

// A file or folder of the copy's name that is not the pack's to empty stays
// as it is.
TEST_F(PackFailureTest, TheCopysNameTakenLeavesTheTableAndWhatHasTheName) {
  BuildTable();
  const std::string detail = "Error packing " + path_;
  OpenTable();
  std::filesystem::create_directory(CopyPath());
  EXPECT_FALSE(engine::Pack());
  ExpectError(5, detail);
  EXPECT_TRUE(std::filesystem::is_directory(CopyPath()));
  std::filesystem::remove(CopyPath());
  ExpectTableAsBefore(false);
  engine::CloseDbf();
  // Another program holds a file of that name; the table is opened after it
  // started, so that it holds nothing of the table's open.
  testing_support::WriteAllBytes(CopyPath(), {'k', 'e', 'e', 'p'});
  const std::string copy = CopyPath();
  testing_support::SecondProcess other([&](platform::File& held) { return held.Open(copy, platform::kModeShared); });
  ASSERT_EQ(other.SetupResult(), 0);
  OpenTable();
  EXPECT_FALSE(engine::Pack());
  ExpectError(32, detail);
  EXPECT_EQ(ReadAllBytes(copy), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
  other.Release();
  std::filesystem::remove(copy);
  ExpectTableAsBefore(false);
  ExpectPackSucceeds();
}

// A table open for reading only is not rewritten.
TEST_F(PackFailureTest, ATableOpenForReadingOnlyIsNotPacked) {
  BuildTable();
  engine::OpeningSettings().OpenModeOverride = platform::kAccessRead | platform::kShareExclusive;
  OpenTable({.exclusive = true});
  EXPECT_FALSE(engine::Pack());
  ExpectError(5, "Error packing " + path_);
  ExpectTableAsBefore(true);
}

// The two failures below need mounts of their own, made in a child process;
// the child's test results come back as its exit status.
int ChildResult() {
  std::fflush(stdout);
  return ::testing::Test::HasFailure() ? 1 : 0;
}

TEST_F(PackFailureTest, ARenameThatIsRefusedLeavesTheTableAsItWas) {
  BuildTable();
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    EXPECT_EQ(testing_support::RunInChild([&] {
                const std::string refused = testing_support::EnterPrivateMounts();
                EXPECT_EQ(refused, "");
                EXPECT_EQ(testing_support::MountOverItself(path_), "");
                OpenTable({.exclusive = exclusive});
                EXPECT_FALSE(engine::Pack());
                ExpectError(5, "Error packing " + path_);
                ExpectTableAsBefore(exclusive);
                return ChildResult();
              }),
              0);
  }
  OpenTable();
  ExpectPackSucceeds();
}

// A disk without room for the copy: the pack is refused before anything is
// written. The disk, and the table on it, live as long as the child.
TEST_F(PackFailureTest, ADiskWithoutRoomForTheCopyRefusesThePack) {
  const std::string disk = temp_.File("disk");
  std::filesystem::create_directory(disk);
  EXPECT_EQ(testing_support::RunInChild([&] {
              EXPECT_EQ(testing_support::EnterPrivateMounts(), "");
              EXPECT_EQ(testing_support::MountSmallDisk(disk, 256), "");
              BuildTable("disk");  // about 197 KiB
              OpenTable();
              const uint32_t free_kb = support::DiskFreeKB(path_);
              const uint64_t needed_kb = (header_length_ + (kRecords - 1) * record_length_ + 1 + 1023) / 1024;
              EXPECT_LT(free_kb, needed_kb);
              EXPECT_FALSE(engine::Pack());
              ExpectError(227, "Available disk space: " + std::to_string(free_kb) + " KBytes;needed: " +
                                   std::to_string(needed_kb) + " KBytes [Pack]");
              ExpectTableAsBefore(false);
              return ChildResult();
            }),
            0);
}

TEST_F(PackFailureTest, APackKeepsTheFilesPermissionsAndLeavesNothingBesideIt) {
  BuildTable();
  // Not what a new file gets.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_read);
  const std::filesystem::perms before = std::filesystem::status(path_).permissions();
  OpenTable();
  ExpectPackSucceeds();
  EXPECT_EQ(std::filesystem::status(path_).permissions(), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.Path()), std::filesystem::directory_iterator()),
            1);
}

}  // namespace
