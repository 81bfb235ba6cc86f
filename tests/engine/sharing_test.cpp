// A table open in several work areas and in several processes: the share
// modes decide which opens may coexist.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/table_fixture.h"

namespace {

using testing_support::EnginePath;

// A second process that opens a table with Use and holds it until released.
class HoldingProcess {
 public:
  explicit HoldingProcess(const std::string& command) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      // The child only adds its own open; it leaves what it inherited alone
      // and ends without any clean-up of the parent's state.
      engine::Select(0);
      engine::Use(command);
      const uint16_t code = support::ErrorCode();
      char done = 0;
      if (write(ready[1], &code, sizeof code) != sizeof code || read(release[0], &done, 1) < 0) _exit(3);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    if (read(ready[0], &open_result_, sizeof open_result_) != sizeof open_result_) open_result_ = 0xFFFF;
    close(ready[0]);
  }

  ~HoldingProcess() { Release(); }

  // The error code the child's Use left.
  uint16_t OpenResult() const { return open_result_; }

  // Lets the child close the table and end, and waits for it.
  void Release() {
    if (pid_ <= 0) return;
    const char go = 1;
    if (write(release_, &go, 1) != 1) ADD_FAILURE() << "release";
    close(release_);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  uint16_t open_result_ = 0;
};

class SharingTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 8).Record("Ada");
    WriteTable("people.dbf", builder);
  }

  void ExpectSharingViolation() {
    ExpectError(32, "Failure to open " + path_ + " [USE/OpenDbf]");
    EXPECT_EQ(engine::CurrentWorkArea(), nullptr);
  }
};

TEST_F(SharingTest, TwoSharedOpensWithAliasesWorkInOneProcess) {
  engine::Use(path_ + " alias first");
  engine::Select(2);
  engine::Use(path_ + " alias second");
  ExpectNoError();
  EXPECT_EQ(engine::AreaInSlot(1)->alias, "FIRST");
  EXPECT_EQ(engine::AreaInSlot(2)->alias, "SECOND");
}

TEST_F(SharingTest, ExclusiveOpenConflictsWithAnyOtherOpenInOneProcess) {
  engine::Use(path_ + " exclusive alias first");
  engine::Select(2);
  engine::Use(path_ + " alias second");
  ExpectSharingViolation();

  engine::Select(1);
  engine::Use(path_ + " alias first");
  engine::Select(2);
  engine::Use(path_ + " exclusive alias second");
  ExpectSharingViolation();
}

TEST_F(SharingTest, AnotherProcessSharingTheTableBlocksOnlyExclusiveOpens) {
  HoldingProcess other(path_);
  ASSERT_EQ(other.OpenResult(), 0);
  engine::Use(path_ + " exclusive");
  ExpectSharingViolation();
  engine::Use(path_);  // the alias is per process
  ExpectNoError();
  engine::CloseDbf();

  other.Release();
  engine::Use(path_ + " exclusive");
  ExpectNoError();
}

TEST_F(SharingTest, AnotherProcessHoldingTheTableExclusivelyBlocksEveryOpen) {
  HoldingProcess other(path_ + " exclusive");
  ASSERT_EQ(other.OpenResult(), 0);
  engine::Use(path_);
  ExpectSharingViolation();
  other.Release();
  engine::Use(path_);
  ExpectNoError();
}

TEST_F(SharingTest, ExclusiveOpenHereKeepsAnotherProcessOut) {
  engine::Use(path_ + " exclusive");
  ExpectNoError();
  HoldingProcess other(path_ + " alias other");
  EXPECT_EQ(other.OpenResult(), 32);
}

}  // namespace
