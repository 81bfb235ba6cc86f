// Real second processes for tests of sharing and locking between programs.
#pragma once

#include <sys/types.h>

#include <functional>

#include "platform/files.h"

namespace testing_support {

// Runs `body` in a forked child and returns the value it returned (0-255) as
// the child's exit status; -1 when the child did not exit normally.
int RunInChild(const std::function<int()>& body);

// Waits for a child to end; its exit status, or -1 when it did not exit
// normally.
int WaitForExit(pid_t pid);

// A forked child that runs `setup` on a file object of its own and then keeps
// that file (and whatever it locked) open until Release() or destruction.
class SecondProcess {
 public:
  explicit SecondProcess(const std::function<int(platform::File& held)>& setup);
  ~SecondProcess();
  SecondProcess(const SecondProcess&) = delete;
  SecondProcess& operator=(const SecondProcess&) = delete;

  // What `setup` returned, or -1 when the child could not report it.
  int SetupResult() const { return setup_result_; }
  // Lets the child end (closing its file) and waits for it.
  void Release();

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  int setup_result_ = -1;
};

}  // namespace testing_support
