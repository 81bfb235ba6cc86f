#include "tests/common/second_process.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace testing_support {

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  // The child leaves with _exit so that no test-framework state of the parent
  // (open files, output buffers, leak checks) runs twice. An exception that
  // leaves the body fails the child there: passed on, it would reach the test
  // framework, which would run the rest of the suite inside the child.
  if (pid == 0) {
    int result = 1;
    try {
      result = body();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "exception in the child process: %s\n", failure.what());
    } catch (...) {
      std::fprintf(stderr, "exception in the child process\n");
    }
    std::fflush(stderr);
    _exit(result & 0xFF);
  }
  return WaitForExit(pid);
}

SecondProcess::SecondProcess(const std::function<int(platform::File& held)>& setup) {
  int report[2];
  int release[2];  // a socket pair, so that signalling a dead child raises no SIGPIPE
  if (pipe(report) != 0) std::abort();
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, release) != 0) std::abort();
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    close(report[0]);
    close(release[1]);
    platform::File held;
    const unsigned char result = static_cast<unsigned char>(setup(held));
    if (write(report[1], &result, 1) != 1) _exit(1);
    // Another child forked later may hold a copy of the parent's end of the
    // release channel, so the signal is a byte, not the channel's end.
    char signal;
    while (read(release[0], &signal, 1) < 0 && errno == EINTR) {
    }
    _exit(0);
  }
  close(report[1]);
  close(release[0]);
  release_fd_ = release[1];
  unsigned char result = 0;
  if (read(report[0], &result, 1) == 1) setup_result_ = result;
  close(report[0]);
}

SecondProcess::~SecondProcess() { Release(); }

void SecondProcess::Release() {
  if (pid_ < 0) return;
  const char signal = 1;
  if (send(release_fd_, &signal, 1, MSG_NOSIGNAL) != 1) kill(pid_, SIGKILL);
  close(release_fd_);
  WaitForExit(pid_);
  pid_ = -1;
}

}  // namespace testing_support
