// Runs another program (no shell) and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not end normally
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

// argv[0] is a path, or a name looked up in PATH. The program runs in
// `working_folder` when one is given and reads `input` on its standard input.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& working_folder = "",
                         const std::string& input = "");

// Debian's own Python: the one the dBASE peer modules (python3-dbf,
// python3-dbfread) are installed for.
inline constexpr char kPeerPython[] = "/usr/bin/python3";

// Runs `python -X utf8 -c script args...` (texts in and out as UTF-8).
ProgramResult RunPython(const std::string& script, const std::vector<std::string>& args,
                        const std::string& working_folder = "", const std::string& python = kPeerPython);

}  // namespace testing_support

namespace testing_support {

// What a program run under strace did when it was killed at one system call.
struct KilledRun {
  bool killed = false;  // it was killed by SIGKILL at the chosen call
  ProgramResult result; // its output; exit_code is meaningful only when not killed
};

// Runs the program under strace and kills it with SIGKILL at the `nth` call
// (from 1) of the system calls `syscalls` ("rename" or "write,pwrite64"; strace
// counts each of them separately), as a power cut or `kill -9` would stop it
// there. A program that makes fewer such calls runs to its end (killed false).
KilledRun RunKilledAt(const std::vector<std::string>& argv, const std::string& syscalls, int nth,
                      const std::string& working_folder = "", const std::string& input = "");

}  // namespace testing_support
