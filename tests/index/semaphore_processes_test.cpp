#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "engine/internal/work_areas.h"
#include "index/semaphore.h"
#include "tests/common/second_process.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

using mdx::SemaphoreAction;

// A forked second program and a channel to it; each side signals the other
// with one byte and waits for one.
class Partner {
 public:
  explicit Partner(const std::function<int(Partner&)>& body) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      close(ends[0]);
      fd_ = ends[1];
      _exit(body(*this) & 0xFF);
    }
    close(ends[1]);
    fd_ = ends[0];
  }
  ~Partner() { Finish(); }

  void Signal() {
    const char byte = 1;
    if (send(fd_, &byte, 1, MSG_NOSIGNAL) != 1) return;
  }
  bool Wait() {
    char byte;
    ssize_t got;
    while ((got = read(fd_, &byte, 1)) < 0 && errno == EINTR) {
    }
    return got == 1;
  }
  // The partner's exit status.
  int Finish() {
    if (pid_ <= 0) return status_;
    close(fd_);
    status_ = WaitForExit(pid_);
    pid_ = -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = -1;
};

class SemaphoreProcessesTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    platform::ClearFixedToday();
    DbfBuilder table;
    table.Field("TITLE", 'C', 10);
    table_path_ = table.WriteTo(temp_.File("T.DBF"));
  }

  // Opens the shared table in work area 1 of this program and logs in; 0 when
  // that worked.
  int OpenAndLogin() {
    engine::Use(table_path_);
    if (support::ErrorCode() != 0) return 10;
    mdx::HandleSemafore(1, SemaphoreAction::kLogin);
    return support::ErrorCode() == 0 ? 0 : 11;
  }

  std::vector<unsigned char> FileRecord() const { return ReadAllBytes(temp_.File("T.@S@")); }
};

TEST_F(SemaphoreProcessesTest, TwoProgramsAreTwoUsersAndTheFileGoesWhenBothLeave) {
  Partner partner([&](Partner& parent) {
    if (const int failed = OpenAndLogin(); failed != 0) return failed;
    parent.Signal();
    parent.Wait();
    mdx::HandleSemafore(1, SemaphoreAction::kLogout);
    engine::CloseDbf();
    return support::ErrorCode() == 0 ? 0 : 12;
  });
  ASSERT_TRUE(partner.Wait());
  ASSERT_EQ(OpenAndLogin(), 0) << support::TakeErrorDetail();
  EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{2, 0, 0, 0}));
  EXPECT_EQ(mdx::SemaphoreState(1).login_count, 2);
  partner.Signal();
  EXPECT_EQ(partner.Finish(), 0);
  EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{1, 0, 0, 0}));
  mdx::HandleSemafore(1, SemaphoreAction::kLogout);
  engine::CloseDbf();
  ExpectNoError();
  EXPECT_FALSE(std::filesystem::exists(temp_.File("T.@S@")));
}

TEST_F(SemaphoreProcessesTest, WriterWaitsWhileAReaderIsAnnouncedAndGoesOnWhenItLeaves) {
  const std::string left_marker = temp_.File("reader-left");
  Partner reader([&](Partner& parent) {
    if (const int failed = OpenAndLogin(); failed != 0) return failed;
    mdx::SetReadSemaphoreProc(true);
    parent.Signal();
    usleep(300 * 1000);
    WriteAllBytes(left_marker, {1});
    mdx::SetReadSemaphoreProc(false);
    parent.Wait();
    mdx::HandleSemafore(1, SemaphoreAction::kLogout);
    return support::ErrorCode() == 0 ? 0 : 12;
  });
  ASSERT_TRUE(reader.Wait());
  ASSERT_EQ(OpenAndLogin(), 0) << support::TakeErrorDetail();
  EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{2, 1, 0, 0}));

  mdx::SetLockSemaphoreProc(true);
  ExpectNoError();
  EXPECT_TRUE(std::filesystem::exists(left_marker));
  EXPECT_TRUE(mdx::SemaphoreState(1).holds_region);
  EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{2, 1, 0, 0}));
  mdx::SetLockSemaphoreProc(false);
  EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{2, 0, 1, 0}));

  reader.Signal();
  EXPECT_EQ(reader.Finish(), 0);
  mdx::HandleSemafore(1, SemaphoreAction::kLogout);
  ExpectNoError();
}

// A program killed while it is counted - as the writer inside its update (it
// counts itself as the one reader), or as a reader - leaves its count behind.
// No living open holds a reader's presence lock behind it, so the next writer
// takes the count for stale and goes on at once instead of waiting for a
// reader that will never leave.
TEST_F(SemaphoreProcessesTest, CountsOfAKilledProgramDoNotHoldTheNextWriter) {
  struct Case {
    const char* what;
    void (*counted)();
  };
  const Case cases[] = {
      {"killed while writing", [] { mdx::SetLockSemaphoreProc(true); }},
      {"killed while reading", [] { mdx::SetReadSemaphoreProc(true); }},
  };
  mdx::SemaphoreWaitTimes().readers = std::chrono::milliseconds(1000);
  for (const Case& c : cases) {
    std::filesystem::remove(temp_.File("T.@S@"));
    Partner killed([&](Partner&) {
      if (const int failed = OpenAndLogin(); failed != 0) return failed;
      c.counted();
      if (support::ErrorCode() != 0) return 12;
      raise(SIGKILL);
      return 13;
    });
    EXPECT_EQ(killed.Finish(), -1) << c.what;
    ASSERT_EQ(FileRecord(), (std::vector<unsigned char>{1, 1, 0, 0})) << c.what;

    ASSERT_EQ(OpenAndLogin(), 0) << support::TakeErrorDetail();
    mdx::SetLockSemaphoreProc(true);
    ExpectNoError();
    EXPECT_TRUE(mdx::SemaphoreState(1).holds_region) << c.what;
    mdx::SetLockSemaphoreProc(false);
    // The dead program's login stays counted: only the count of users decides
    // when the file goes, and a file that another program may still hold is
    // never taken away on a guess.
    EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{2, 0, 1, 0})) << c.what;
    mdx::HandleSemafore(1, SemaphoreAction::kLogout);
    engine::CloseDbf();
    ExpectNoError();
  }
}

// A dead reader's count beside a living reader's: the writer waits for the
// living one, and then no longer for the dead one.
TEST_F(SemaphoreProcessesTest, WriterWaitsForTheLivingReaderOnlyBesideADeadOne) {
  mdx::SemaphoreWaitTimes().readers = std::chrono::milliseconds(5000);
  Partner killed([&](Partner&) {
    if (const int failed = OpenAndLogin(); failed != 0) return failed;
    mdx::SetReadSemaphoreProc(true);
    raise(SIGKILL);
    return 13;
  });
  ASSERT_EQ(killed.Finish(), -1);
  const std::string left_marker = temp_.File("reader-left");
  Partner reader([&](Partner& parent) {
    if (const int failed = OpenAndLogin(); failed != 0) return failed;
    mdx::SetReadSemaphoreProc(true);
    parent.Signal();
    usleep(300 * 1000);
    WriteAllBytes(left_marker, {1});
    mdx::SetReadSemaphoreProc(false);
    parent.Wait();
    mdx::HandleSemafore(1, SemaphoreAction::kLogout);
    return support::ErrorCode() == 0 ? 0 : 12;
  });
  ASSERT_TRUE(reader.Wait());
  ASSERT_EQ(OpenAndLogin(), 0) << support::TakeErrorDetail();
  EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{3, 2, 0, 0}));
  mdx::SetLockSemaphoreProc(true);
  ExpectNoError();
  EXPECT_TRUE(std::filesystem::exists(left_marker));
  mdx::SetLockSemaphoreProc(false);
  EXPECT_EQ(FileRecord(), (std::vector<unsigned char>{3, 0, 1, 0}));
  reader.Signal();
  EXPECT_EQ(reader.Finish(), 0);
  mdx::HandleSemafore(1, SemaphoreAction::kLogout);
  ExpectNoError();
}

}  // namespace
}  // namespace testing_support
